/*
 * Asks for a checkpoint's description in a modal dialog. runDescriptionDialog hands the address of
 * the caller's string to the dialog procedure, which fills the edit field from it and writes the
 * field back on OK alone.
 */
#include <cstring>

#include "workspace/checkpoint/options.h"
#include "workspace/checkpoint/resources.h"

namespace markstone {

namespace {

struct DescriptionData {
    std::string* text;
};

INT_PTR descriptionProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<DescriptionData*>(GetWindowLongPtr(h, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        d = reinterpret_cast<DescriptionData*>(lParam);
        SetWindowLongPtr(h, DWLP_USER, lParam);
        SendDlgItemMessage(h, IDC_DESCRIPTION, EM_LIMITTEXT, 5000, 0);
        SetDlgItemText(h, IDC_DESCRIPTION, d->text->c_str());
        return TRUE;
    case WM_COMMAND:
        if (!d || HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            *d->text = controlText(h, IDC_DESCRIPTION);
            EndDialog(h, IDOK);
            return TRUE;
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case IDC_DESC_HELP: showHelpTopic(h, HELP_DESCRIPTION); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

}  // namespace

// False only when the dialog cannot be made. OK and Cancel both give true, and after Cancel text
// still holds what the caller passed in, so the suggested text stands.
bool runDescriptionDialog(HWND owner, std::string& text) {
    DescriptionData data{&text};
    return DialogBoxParam(moduleInstance(), MAKEINTRESOURCE(IDD_DESCRIPTION), owner, descriptionProc,
                          reinterpret_cast<LPARAM>(&data)) != -1;
}

}  // namespace markstone
