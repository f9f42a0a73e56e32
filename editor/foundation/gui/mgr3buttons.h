// mgr3Buttons: a question with three buttons whose labels the caller chooses (template
// "DLG3BUT": buttons 101, 102, 103 and the message in static 601). Run modally
// (dlgMgr::runModalHwnd), it answers the id of the button pressed, or 2 when it is closed with
// Escape or the close box. The template is registered with the program's resources
// (utilresources.h).
#pragma once

#include "editor/foundation/gui/dlgmgr.h"

class mgr3Buttons : public dlgMgr {
public:
    static constexpr int firstButton = 101;  // 101, 102, 103 in label order
    static constexpr int messageId = 601;

    // Caption, message and labels are copied; defaultButton 1 to 3 names the default push button
    // (any other value: the first).
    mgr3Buttons(const char* caption, const char* message, int defaultButton, const char* label1, const char* label2,
                const char* label3);
    ~mgr3Buttons() override;

    int initDialog() override;
    int apply(int id) override;

private:
    char* caption_ = nullptr;
    char* message_ = nullptr;
    char* labels_[3] = {};
    int defaultButton_ = 1;
};
