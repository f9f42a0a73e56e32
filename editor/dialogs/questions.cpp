// The question dialogs (see questions.h).
#include "editor/dialogs/questions.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/cursor.h"
#include "runtime/textutil.h"

#include <cstring>
#include <string>

// Asks the editor's short questions in two ways. Yes/no, yes/no/cancel and OK/cancel go to the
// message-box helpers, while the warning with a check box runs as a modal dialog whose template is
// picked from the size of its text. The three-button builders turn string ids into text and end in
// one overload that allocates the dialog. askUnlessTurnedOff joins the check-box dialog to a
// configuration item: it reads the item first, runs the question and then stores the opposite of
// the box.
int yesNoQuestion::ask(HWND parent) const { return askYesNo(caption_, message_, parent, 1); }

mgrYN::mgrYN(const char* message, const char* caption) : dlgMgr(0), yesNoQuestion(message, caption) {
    setTemplate("DLGYN");
}

// Both pointers are stored without copying the text, so the strings must stay valid until ask has
// run.
mgrYNC::mgrYNC(const char* message, const char* caption) : dlgMgr(0), message_(message), caption_(caption) {
    setTemplate("DLGYNC");
}

int mgrYNC::ask(HWND parent) const { return askYesNoCancel(caption_, message_, parent, 1); }

mgrOKCancel::mgrOKCancel(unsigned captionId, unsigned messageId) : dlgMgr(0) {
    setTemplate("DLGOKCAN");
    char buffer[256];
    // Caption and message are loaded through the same buffer, so each is copied before the next
    // load overwrites it. The destructor frees the copies.
    caption_ = strDup(loadResString(captionId, buffer, sizeof buffer));
    message_ = strDup(loadResString(messageId, buffer, sizeof buffer));
}

mgrOKCancel::~mgrOKCancel() {
    delete[] caption_;
    delete[] message_;
}

int mgrOKCancel::ask(HWND parent) {
    result = confirmOkCancel(caption_, message_, parent, 1);
    return result;
}

namespace {
std::string idText(unsigned id) {
    char buffer[100];
    return loadResString(id, buffer, sizeof buffer);
}
}  // namespace

mgr3Buttons* newThreeButtons(unsigned captionId, unsigned messageId, int defaultButton, unsigned label1,
                             unsigned label2, unsigned label3) {
    // The temporary strings live until this whole expression ends, which covers the nested call
    // that reads them.
    return newThreeButtons(idText(captionId).c_str(), idText(messageId).c_str(), defaultButton, label1, label2, label3);
}

mgr3Buttons* newThreeButtons(const char* caption, const char* message, int defaultButton, unsigned label1,
                             unsigned label2, unsigned label3) {
    return new mgr3Buttons(caption, message, defaultButton, idText(label1).c_str(), idText(label2).c_str(),
                           idText(label3).c_str());
}

mgr3Buttons* newThreeButtons(unsigned captionId, const char* message, int defaultButton, unsigned label1,
                             unsigned label2, unsigned label3) {
    return newThreeButtons(idText(captionId).c_str(), message, defaultButton, label1, label2, label3);
}

const char* checkTemplateFor(const char* message, int withCancel) {
    const std::size_t length = message ? std::strlen(message) : 0;
    int breaks = 0;
    // Stopping one short leaves out a final line break, and writing it as i + 1 keeps an empty
    // message from wrapping the unsigned length.
    for (std::size_t i = 0; i + 1 < length; ++i)
        if (message[i] == '\n') ++breaks;
    // Both limits must hold for a size: 50 characters with 3 breaks fail the first test and get 4
    // lines, and with 5 breaks they get 6.
    const int lines = length < 121 && breaks < 3 ? 2 : length < 241 && breaks < 5 ? 4 : 6;
    static const char* const withCancelNames[] = {"DLGCHECK_2_LINE", "DLGCHECK_4_LINE", "DLGCHECK_6_LINE"};
    static const char* const okOnlyNames[] = {"DLGCHECKOK_2_LINE", "DLGCHECKOK_4_LINE", "DLGCHECKOK_6_LINE"};
    // Line counts 2, 4 and 6 become indexes 0, 1 and 2.
    return (withCancel ? withCancelNames : okOnlyNames)[lines / 2 - 1];
}

mgrCheck::mgrCheck(unsigned messageTextId, unsigned captionId, int withCancel) : dlgMgr(0), captionId_(captionId) {
    char buffer[1024];
    message_ = strDup(loadResString(messageTextId, buffer, sizeof buffer));
    icon_ = LoadIcon(0, IDI_EXCLAMATION);
    setTemplate(checkTemplateFor(message_, withCancel));
}

mgrCheck::~mgrCheck() {
    if (icon_) DestroyIcon(icon_);
    delete[] message_;
}

int mgrCheck::initDialog() {
    char caption[256];
    setTitle(captionId_ ? loadResString(captionId_, caption, sizeof caption) : defaultCaption());
    setItemText(messageId, message_);
    setIcon(iconId, icon_);
    return 1;
}

int mgrCheck::preCommand(int id, WPARAM) {
    if (id == IDOK || id == IDCANCEL) {
        // The box counts whichever button closes the question.
        checkState = isItemChecked(checkId) ? 1 : 0;
        result = id;
        EndDialog(window, id);
    }
    return 0;  // nothing else does anything
}

int askUnlessTurnedOff(cfgbool& item, unsigned messageTextId, unsigned captionId, int withCancel, HWND parent) {
    if (!item.value) return 1;
    auto* question = new mgrCheck(messageTextId, captionId, withCancel);
    const int answer = question->runModalHwnd(parent);
    // Read before the delete, because the tick lives in the dialog object.
    const int ticked = question->checkState;
    delete question;
    item.setValue(ticked ? 0 : 1);  // marks the item changed when that changed it
    return answer == IDCANCEL ? 0 : 1;
}

bool confirmLibraryEditing(HWND parent) {
    // Cancel has to be offered here, since it is the one answer that makes this return false.
    return askUnlessTurnedOff(cfg_WarnUndoRedoSymlib, msgLibraryChangeLosesUndo, 0, 1, parent) != 0;
}
