/*
 * Puts the public CheckPointDialog in front of the internal dialog class: it keeps its own copy of
 * the design path and the editor's callback, and builds a fresh CCheckPointDialog for each run.
 */
#include "workspace/checkpoint/markstone.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/ui/msgbox.h"
#include "workspace/checkpoint/checkpointdialog.h"
#include "workspace/checkpoint/resources.h"

namespace {

// Gives null when text is null or memory runs out, without throwing; the caller frees the copy
// with delete[].
char* copyText(const char* text) {
    if (!text) return nullptr;
    const std::size_t n = std::strlen(text);
    char* copy = new (std::nothrow) char[n + 1];
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace

CheckPointDialog::CheckPointDialog() = default;

CheckPointDialog::CheckPointDialog(const char* design, editorCallback cb) : path(copyText(design)), callback(cb) {}

CheckPointDialog::~CheckPointDialog() { delete[] path; }

void CheckPointDialog::SetCallBack(editorCallback cb) { callback = cb; }

void CheckPointDialog::DoModal(const char* design) {
    if (!design || !*design) return;
    delete[] path;
    path = copyText(design);
    DoModal();
}

void CheckPointDialog::DoModal() {
    using namespace markstone;
    if (!path) return;
    CCheckPointDialog dialog;
    dialog.designPath = path;
    dialog.callback = callback;
    // A zero answer ends the call before any window is made.
    if (!dialog.prepareDesignPath()) return;
    // The editor's active window owns the dialog.
    if (dialog.runModal(GetActiveWindow()) == -1) {
        const std::string text = format(loadText(16), static_cast<int>(errno));
        MessageBox(0, text.c_str(), "Checkpoint", MB_OK | MB_ICONEXCLAMATION);
    }
}
