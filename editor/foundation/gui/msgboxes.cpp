// The editor's message boxes.
#include "editor/foundation/gui/msgboxes.h"

#include "editor/foundation/gui/appshell.h"
#include "messages/emitters.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <cstring>
#include <string>

namespace {

// Shows the editor's message boxes and turns their answers into the program's own codes. The
// public forms differ in where their texts come from: string ids are first resolved by stringText
// and captionText, and then all forms with an owner meet in showBox, which adds the beep, the
// owner and the modal flags. The Yes/No answers pass through yesNoAnswer on the way back. The
// boxes for the program's own failures go through ownerlessError instead and bypass showBox. The
// state kept here is the default caption's pointer.
const char* captionDefault = "Quaro";

// A missing string gives an empty text rather than a failure, so callers can use c_str() on the
// result without a test.
std::string stringText(unsigned id) {
    const std::string* s = ui::findString(resourceModule(), id);
    return s ? *s : std::string();
}

// The default caption stands in for id 0 alone: a non-zero id without a string gives an empty
// caption.
std::string captionText(unsigned captionId) {
    return captionId ? stringText(captionId) : std::string(defaultCaption());
}

// The beep, then the box: always brought to the front and modal to the whole program; a box
// without owner belongs to the main window.
int showBox(UINT sound, const char* caption, const char* text, HWND owner, UINT type) {
    MessageBeep(sound);
    if (!owner) owner = appMainWindow();
    // A null text is replaced, but a null caption is passed on deliberately: MessageBox then shows
    // the system's own title, which errorBox relies on.
    return MessageBox(owner, text ? text : "", caption, type | MB_SETFOREGROUND | MB_TASKMODAL);
}

// `buttons` is the number of buttons in the box. A default of 3 in a two-button box falls back to
// the first button: (3, 2) gives MB_DEFBUTTON1 and (3, 3) gives MB_DEFBUTTON3. Values outside 1 to
// 3 also give the first.
UINT defaultButtonFlag(int defaultButton, int buttons) {
    if (defaultButton == 2) return MB_DEFBUTTON2;
    if (defaultButton == 3 && buttons >= 3) return MB_DEFBUTTON3;
    return MB_DEFBUTTON1;
}

// IDYES (6) becomes 701 and IDNO (7) becomes 702. Cancel (2) is non-zero too, so callers must
// compare with answerYes and not just test the result for truth.
int yesNoAnswer(int answer) {
    if (answer == IDYES) return answerYes;
    if (answer == IDNO) return answerNo;
    return answer;
}

// Icon and sound are separate parameters because warnOkCancel pairs the exclamation icon with the
// question sound.
int okCancel(UINT icon, UINT sound, const char* caption, const char* text, HWND owner, int def) {
    return showBox(sound, caption, text, owner, MB_OKCANCEL | icon | defaultButtonFlag(def, 2));
}

int yesNo(const char* caption, const char* text, HWND owner, int def) {
    return yesNoAnswer(
        showBox(MB_ICONQUESTION, caption, text, owner, MB_YESNO | MB_ICONQUESTION | defaultButtonFlag(def, 2)));
}

int yesNoCancel(const char* caption, const char* text, HWND owner, int def) {
    return yesNoAnswer(
        showBox(MB_ICONQUESTION, caption, text, owner, MB_YESNOCANCEL | MB_ICONQUESTION | defaultButtonFlag(def, 3)));
}

int ownerlessError(const std::string& text, const char* append) {
    std::string all = text;
    if (append) all += append;
    return MessageBox(0, all.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

}  // namespace

const char* defaultCaption() { return captionDefault; }
// Null brings back the built-in caption, so defaultCaption never returns null and captionText can
// build a string from it.
void setDefaultCaption(const char* caption) { captionDefault = caption ? caption : "Quaro"; }

char* loadResString(unsigned id, char* buffer, int size) {
    // Without a buffer or room in it nothing is loaded, and the pointer comes back as it was
    // given, null included.
    if (buffer && size > 0) LoadString(resourceModule(), id, buffer, size);
    return buffer;
}

int confirmOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) {
    return okCancel(MB_ICONQUESTION, MB_ICONQUESTION, caption, text, owner, defaultButton);
}
int confirmOkCancelId(unsigned textId, unsigned captionId, HWND owner, int defaultButton) {
    // The temporary strings live until the end of the full expression, so their c_str() pointers
    // stay valid while the modal box is open.
    return confirmOkCancel(captionText(captionId).c_str(), stringText(textId).c_str(), owner, defaultButton);
}
int confirmOkCancelText(const char* text, unsigned captionId, HWND owner, int defaultButton) {
    return confirmOkCancel(captionText(captionId).c_str(), text, owner, defaultButton);
}

int warnOkCancel(const char* caption, const char* text, HWND owner, int defaultButton) {
    return okCancel(MB_ICONEXCLAMATION, MB_ICONQUESTION, caption, text, owner, defaultButton);
}
int warnOkCancelId(unsigned textId, unsigned captionId, HWND owner, int defaultButton) {
    return warnOkCancel(captionText(captionId).c_str(), stringText(textId).c_str(), owner, defaultButton);
}

int infoBox(const char* caption, const char* text, HWND owner) {
    return showBox(MB_ICONASTERISK, caption, text, owner, MB_OK | MB_ICONINFORMATION);
}
int infoBoxId(unsigned textId, unsigned captionId, HWND owner) {
    return infoBox(captionText(captionId).c_str(), stringText(textId).c_str(), owner);
}
int infoBoxText(const char* text, unsigned captionId, HWND owner) {
    return infoBox(captionText(captionId).c_str(), text, owner);
}

int errorBox(const char* text, HWND owner) {
    return showBox(MB_ICONEXCLAMATION, nullptr, text, owner, MB_OK | MB_ICONEXCLAMATION);
}
int errorBoxId(unsigned textId, HWND owner) { return errorBox(stringText(textId).c_str(), owner); }

int askYesNo(const char* caption, const char* text, HWND owner, int defaultButton) {
    return yesNo(caption, text, owner, defaultButton);
}
int askYesNoId(unsigned textId, unsigned captionId, HWND owner, int defaultButton) {
    return yesNo(captionText(captionId).c_str(), stringText(textId).c_str(), owner, defaultButton);
}
int askYesNoText(const char* text, unsigned captionId, HWND owner, int defaultButton) {
    return yesNo(captionText(captionId).c_str(), text, owner, defaultButton);
}

int askYesNoCancel(const char* caption, const char* text, HWND owner, int defaultButton) {
    return yesNoCancel(caption, text, owner, defaultButton);
}
int askYesNoCancelId(unsigned textId, unsigned captionId, HWND owner, int defaultButton) {
    return yesNoCancel(captionText(captionId).c_str(), stringText(textId).c_str(), owner, defaultButton);
}
int askYesNoCancelText(const char* text, unsigned captionId, HWND owner, int defaultButton) {
    return yesNoCancel(captionText(captionId).c_str(), text, owner, defaultButton);
}

int errorBoxIdAppend(unsigned id, const char* append) { return ownerlessError(stringText(id), append); }

int catalogueErrorBox(const char* module, unsigned long id, const char* append) {
    std::string text;
    msgText(&text, module, id);  // no such message: only the appended text is shown
    return ownerlessError(text, append);
}
