// The do-not-show-again box: a modal dialog (template 60020, dnstemplate.cpp) with the message
// text, an icon, one to three buttons and, on request, the check box with which the user asks not
// to be shown the message again. A click on a button remembers the answer in the application
// profile (reporters.h: section "Donot Show Dialog", key "<module>-<id>") — the button's id when
// the box is ticked, "0" when not — and ends the dialog with that id.
//
// Buttons by type (the Windows message-box button values):
//     0  one button: the template's "OK"
//     1  two: the template's "OK", "Cancel"        4  "Yes", "No"
//     2  "Abort", "Retry", "Ignore"    3  "Yes", "No", "Cancel"    6  "Cancel", "Try", "Continue"
// answering 6, 7 and 3 from left to right, whatever the captions; other types leave the buttons
// as the template has them. The caller's captions (dnsButtonLabels) replace those of types 1 to 4
// and 6; a null caption keeps the type's. Buttons with captions are all as wide as the widest
// caption needs (measured in the buttons' font), and the row of buttons is centred; a row wider
// than the dialog widens the dialog, so that no button starts left of its margin.
//
// Icons by style: 0x10 the error icon (control 60027), 0x20 the question icon (60028), any other
// value the information icon (60026).
#pragma once

#include "messages/reporters.h"
#include "platform/base/types.h"

#include <cstdint>
#include <string>

// The control ids of template 60020.
constexpr int dnsTemplateId = 60020;
constexpr int dnsTextId = 60021;
constexpr int dnsCheckBoxId = 60022;
constexpr int dnsInfoIconId = 60026;
constexpr int dnsErrorIconId = 60027;
constexpr int dnsQuestionIconId = 60028;

class CSMIDnsDialog {
public:
    CSMIDnsDialog(std::string text, std::string module, int id, UINT buttons, UINT icon, UINT helpId,
                  BOOL showCheckBox);
    CSMIDnsDialog(std::string text, std::string module, int id, UINT buttons, UINT icon, UINT helpId, BOOL showCheckBox,
                  const dnsButtonLabels* labels);
    virtual ~CSMIDnsDialog();
    CSMIDnsDialog(const CSMIDnsDialog&) = delete;
    CSMIDnsDialog& operator=(const CSMIDnsDialog&) = delete;

    // Runs the dialog, owned by the program's main window (application.h): 6, 7 or 3 for its
    // buttons; 2 when closed with Escape or the close box (nothing remembered); -1 when it cannot
    // be made.
    std::intptr_t DoModal();

    // Remembers the answer for a click on button `buttonId` (see above).
    void storeAnswer(int buttonId);

protected:
    virtual void DoDataExchange();
    virtual BOOL OnInitDialog();
    void OnPaint();
    void OnFirstButton();
    void OnSecondButton();
    void OnThirdButton();

private:
    static std::intptr_t dialogProc(HWND dialog, UINT msg, std::uintptr_t wParam, std::intptr_t lParam);
    void onButton(int buttonId);
    void layOutButtons(int top);

    HWND hwnd_ = 0;

    int ticked = 0;
    std::string text;
    std::string module;
    UINT buttons;
    UINT icon;
    int id;
    UINT helpId;
    BOOL showCheckBox;
    const dnsButtonLabels* labels;
    RECT windowRect;
    RECT textRect;
    int singleLine = 0;
};

// Registers template 60020 with the subsystem's own resources when it is not there (the
// dialog does so itself before it runs); returns the resources' instance.
HINSTANCE dnsDialogResources();
