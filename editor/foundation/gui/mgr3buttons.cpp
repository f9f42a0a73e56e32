// The three-button question (see mgr3buttons.h).
#include "editor/foundation/gui/mgr3buttons.h"

#include "runtime/textutil.h"

mgr3Buttons::mgr3Buttons(const char* caption, const char* message, int defaultButton, const char* label1,
                         const char* label2, const char* label3)
    : dlgMgr(0),
      caption_(strDup(caption ? caption : "")),
      message_(strDup(message ? message : "")),
      labels_{strDup(label1 ? label1 : ""), strDup(label2 ? label2 : ""), strDup(label3 ? label3 : "")},
      defaultButton_(defaultButton >= 1 && defaultButton <= 3 ? defaultButton : 1) {
    setTemplate("DLG3BUT");
}

mgr3Buttons::~mgr3Buttons() {
    delete[] caption_;
    delete[] message_;
    for (char* label : labels_) delete[] label;
}

int mgr3Buttons::initDialog() {
    setTitle(caption_);
    setItemText(messageId, message_);
    for (int i = 0; i < 3; ++i) setItemText(firstButton + i, labels_[i]);
    const int defaultId = firstButton + defaultButton_ - 1;
    setDefaultButton(defaultId);
    focusItem(defaultId);  // Enter presses the focused push button: make it the default one
    return 0;
}

int mgr3Buttons::apply(int id) {
    if (id >= firstButton && id < firstButton + 3) {
        result = id;
        return -1;  // close with the button's id
    }
    return 0;  // other commands leave the question open
}
