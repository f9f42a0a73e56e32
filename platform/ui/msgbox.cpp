// Message boxes and beeps, through the presentation backend.
#include "platform/ui/ui_internal.h"

#include <algorithm>

namespace ui {

// Runs a modal box from request to checked answer. MessageBox packs its arguments for the backend,
// holds a ModalGuard while the backend waits, then tests the answer against the button list for
// the type. That same list supplies the default button, so both follow one table.
std::vector<int> messageBoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

// MB_YESNO with MB_DEFBUTTON2 gives 0x100 >> 8 = 1, so IDNO; MB_DEFBUTTON3 gives 2, past the two
// buttons, so IDYES.
int messageBoxDefault(UINT type) {
    const std::vector<int> buttons = messageBoxButtons(type);
    const std::size_t n = (type & MB_DEFMASK) >> 8;
    return n < buttons.size() ? buttons[n] : buttons.front();
}

namespace detail {

ModalGuard::ModalGuard(HWND owner, bool wholeProgram) {
    if (wholeProgram) {
        EnumWindows(
            [](HWND h, LPARAM self) -> BOOL {
                // Windows already disabled are not recorded, so the destructor leaves them
                // disabled, which also keeps nested guards correct.
                if (!plat::isRemoteHandle(h) && IsWindowEnabled(h)) reinterpret_cast<ModalGuard*>(self)->disable(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
    } else if (owner) {
        // Climbs from a child control to its top-level window, since disabling only the child
        // would leave the rest of the frame usable.
        HWND root = owner;
        while (root && (GetWindowLongPtr(root, GWL_STYLE) & WS_CHILD)) {
            HWND p = GetParent(root);
            if (!p) break;
            root = p;
        }
        if (IsWindowEnabled(root)) disable(root);
    }
}

ModalGuard::~ModalGuard() {
    for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it) {
        // A window may have been destroyed while the box was up.
        if (IsWindow(*it)) EnableWindow(*it, TRUE);
    }
}

void ModalGuard::disable(HWND h) {
    EnableWindow(h, FALSE);
    disabled_.push_back(h);
}

}  // namespace detail

}  // namespace ui

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // A dead owner counts as none, so the whole program is disabled.
    if (owner && !IsWindow(owner)) owner = 0;
    ui::MessageBoxRequest request;
    request.owner = owner;
    request.text = text ? text : "";
    request.caption = caption ? caption : "Error";
    request.type = type;
    const bool wholeProgram = (type & (MB_TASKMODAL | MB_SYSTEMMODAL)) != 0 || !owner;
    int answer;
    {
        // The inner block ends the guard, enabling the windows before any failure is reported.
        ui::detail::ModalGuard guard(owner, wholeProgram);
        answer = ui::backend().messageBox(request);
    }
    const std::vector<int> buttons = ui::messageBoxButtons(type);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
        ui::reportFailure("message box \"" + request.caption + "\" answered with " + std::to_string(answer) +
                          ", which is not one of its buttons");
        answer = ui::messageBoxDefault(type);
    }
    return answer;
}

BOOL MessageBeep(UINT type) {
    ui::backend().beep(type);
    return TRUE;
}
