/*
 * Runs the setup sheet as a modal property sheet and carries values between its controls and one
 * ostleSetup::sheet. runOstleSetup opens the values from the mask and hands each page a pointer to
 * the same sheetRun; the page procedures turn clicks into calls on the values and redraw what
 * those calls changed, on another page too if its window exists. OK makes the start-up and data
 * pages read their controls once more. Afterwards the data and checkpoint values are put back if
 * their page was never made, and the result is filled. The layouts at the end supply the page
 * templates.
 */
#include "editor/dialogs/ostlesetupdlg.h"

#include "editor/foundation/gui/appshell.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace {

// Win32 reads a resource name made of # and decimal digits as an integer identifier, so "#154"
// names dialog 154.
constexpr const char* startupTemplate = "#154";
constexpr const char* dataTemplate = "#155";
constexpr const char* checkpointTemplate = "#156";

// What the three pages share for one run of the sheet: the values, the pages' windows once made,
// and whether the data page was accepted.
struct sheetRun {
    // Points at the caller's object; the run does not own it.
    ostleSetup::sheet* values = nullptr;
    int helpContext = 0;
    // Zero until the page gets WM_INITDIALOG. Other pages test the handle before touching its
    // controls, and runOstleSetup tests it to tell whether the page was ever shown.
    HWND start = 0, data = 0, checkpoint = 0;
    bool dataAccepted = false;
    // Starts as the mask the caller gave and is replaced when the data page is accepted.
    unsigned mask = 0;
};

// Null for messages that arrive before WM_INITDIALOG has stored the pointer, which is why the page
// procedures test it and return FALSE.
sheetRun* runOf(HWND page) { return reinterpret_cast<sheetRun*>(GetWindowLongPtr(page, DWLP_USER)); }

sheetRun* bindPage(HWND page, LPARAM lParam, HWND sheetRun::*slot) {
    // For a property page, the lParam of WM_INITDIALOG is the address of its PROPSHEETPAGE, whose
    // own lParam field carries the sheetRun. The slot argument picks which of the three window
    // handles to record.
    auto* run = reinterpret_cast<sheetRun*>(reinterpret_cast<const PROPSHEETPAGE*>(lParam)->lParam);
    SetWindowLongPtr(page, DWLP_USER, reinterpret_cast<LONG_PTR>(run));
    if (run) run->*slot = page;
    return run;
}

void enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE); }
bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void setCheck(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The sheet's notices to a page: Help shows the sheet's topic, OK (PSN_APPLY) runs the page's
// exchange; every notice is answered with 0 (accepted).
template <class Apply>
INT_PTR pageNotice(HWND page, const sheetRun& run, LPARAM lParam, Apply apply) {
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
    if (n->hdr.code == PSN_HELP && run.helpContext && appHelpAvailable()) appShowHelpTopic(run.helpContext);
    if (n->hdr.code == PSN_APPLY) apply();
    // A dialog procedure returns only whether it handled the message, so the answer to a notice
    // goes through DWLP_MSGRESULT, and TRUE makes the system use it.
    SetWindowLongPtr(page, DWLP_MSGRESULT, 0);
    return TRUE;
}

}  // namespace

// The start-up page: the auto-run radios (monitoring excludes the data page's text format) and
// what the viewer shows when it starts.
class COslStrt {
public:
    static INT_PTR proc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_INITDIALOG) {
            sheetRun* run = bindPage(page, lParam, &sheetRun::start);
            if (!run) return TRUE;
            const ostleSetup::startPage& s = run->values->start;
            // The radio is found by adding the value to the first identifier: autoRun 2 gives 105
            // + 2 = 107, noAutoRun. The identifiers of a group must therefore stay consecutive and
            // in the order of the values.
            CheckRadioButton(page, ostleIds::autoRun, ostleIds::noAutoRun, ostleIds::autoRun + s.autoRun);
            CheckRadioButton(page, ostleIds::restore, ostleIds::noMarkers, ostleIds::restore + s.atStartup);
            enable(page, ostleIds::monitor, s.monitorEnabled);
            return TRUE;
        }
        sheetRun* run = runOf(page);
        if (!run) return FALSE;
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            const int id = LOWORD(wParam);
            if (id >= ostleIds::autoRun && id <= ostleIds::noAutoRun) {
                run->values->chooseAutoRun(id - ostleIds::autoRun);
                // The data page's box follows when that page exists; its value changed either way.
                if (run->data) {
                    const ostleSetup::dataPage& d = run->values->data;
                    // A text format of -1 shows as an unchecked box, which the next call disables.
                    setCheck(run->data, ostleIds::textFormat, d.textFormat == 1);
                    enable(run->data, ostleIds::textFormat, d.textFormatEnabled);
                }
                return TRUE;
            }
            if (id >= ostleIds::restore && id <= ostleIds::noMarkers) {
                run->values->start.atStartup = id - ostleIds::restore;
                return TRUE;
            }
            return FALSE;
        }
        if (msg != WM_NOTIFY) return FALSE;
        // Stores the checked radios straight into the fields. Going through chooseAutoRun here
        // would reset the text format, and with it a box the user had ticked on the data page.
        return pageNotice(page, *run, lParam, [&] {
            for (int k = 0; k < 3; ++k)
                if (checked(page, ostleIds::autoRun + k)) run->values->start.autoRun = k;
            for (int k = 0; k < 4; ++k)
                if (checked(page, ostleIds::restore + k)) run->values->start.atStartup = k;
        });
    }
};

// The data-collection page: the text format box and a combo per class of output.
class COslDColl {
public:
    // Redraws all five combos from the stored choices, since one selection can affect another
    // class: taking Voltages off markers-only enables Digital again and sets it to All.
    static void showChoices(HWND page, const ostleSetup::dataPage& d) {
        for (int c = 0; c < 5; ++c) {
            // Power, Digital and Noise have no markers-only row: None is their third.
            const int choice = d.choice[c];
            const int row = c >= 2 && choice == ostleSetup::none ? 2 : choice;
            SendDlgItemMessage(page, ostleIds::collectCombos[c], CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        }
        enable(page, ostleIds::collectCombos[3], d.digitalEnabled);
    }
    // The inverse of the row mapping in showChoices. Row 2 means atMarkers (2) for Voltages but
    // none (3) for Power; a combo without a selection reports a negative row, which becomes -1 and
    // is ignored by the caller.
    static int choiceOf(int cls, int row) {
        if (row < 0) return -1;
        return cls >= 2 && row == 2 ? ostleSetup::none : row;
    }
    static INT_PTR proc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_INITDIALOG) {
            sheetRun* run = bindPage(page, lParam, &sheetRun::data);
            if (!run) return TRUE;
            const ostleSetup::dataPage& d = run->values->data;
            setCheck(page, ostleIds::textFormat, d.textFormat == 1);
            enable(page, ostleIds::textFormat, d.textFormat != -1);
            for (int c = 0; c < 5; ++c) {
                const int id = ostleIds::collectCombos[c];
                SendDlgItemMessage(page, id, CB_RESETCONTENT, 0, 0);
                // Strings are added by rising choice, and the mapping between rows and choices
                // depends on that order.
                for (int k = 0; k < 4; ++k)
                    if (ostleSetup::offers(c, k))
                        SendDlgItemMessage(page, id, CB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(ostleSetup::collectNames[k]));
            }
            showChoices(page, d);
            return TRUE;
        }
        sheetRun* run = runOf(page);
        if (!run) return FALSE;
        if (msg == WM_COMMAND) {
            const int id = LOWORD(wParam);
            const WORD code = HIWORD(wParam);
            if (id == ostleIds::textFormat && code == BN_CLICKED) {
                run->values->setTextFormat(checked(page, id));
                // If the start-up page has not been made yet, nothing is lost: its WM_INITDIALOG
                // reads monitorEnabled.
                if (run->start) enable(run->start, ostleIds::monitor, run->values->start.monitorEnabled);
                return TRUE;
            }
            for (int c = 0; c < 5; ++c) {
                // Both notices are taken because arrow keys change the selection without opening
                // the list. A pick that sends both just stores the same choice twice.
                if (id != ostleIds::collectCombos[c] || (code != CBN_CLOSEUP && code != CBN_SELCHANGE)) continue;
                const int row = static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
                const int choice = choiceOf(c, row);
                if (choice >= 0) run->values->chooseCollect(c, choice);
                // Also undoes a selection that chooseCollect refused, as the combos are set from
                // the stored choices.
                showChoices(page, run->values->data);
                return TRUE;
            }
            return FALSE;
        }
        if (msg != WM_NOTIFY) return FALSE;
        return pageNotice(page, *run, lParam, [&] {
            run->values->data.textFormat = checked(page, ostleIds::textFormat) ? 1 : 0;
            // Encoded only when this page is accepted. Otherwise the caller gets its own mask back
            // bit for bit, even one with several bits set for a class, which decoding and encoding
            // would reduce to one.
            run->mask = run->values->mask();
            run->dataAccepted = true;
        });
    }
};

// The checkpoint page: loading open checkpoints' data and where their results show.
class COslChkPt {
public:
    // Maps windowMode to its radio by offset, so mode 2 checks 1078 + 2 = 1080, perSchematic.
    static void showModes(HWND page, const ostleSetup::checkpointPage& c) {
        CheckRadioButton(page, ostleIds::sameWindow, ostleIds::perSchematic, ostleIds::sameWindow + c.windowMode);
        enable(page, ostleIds::perWorking, c.perWorkingEnabled);
    }
    static INT_PTR proc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_INITDIALOG) {
            sheetRun* run = bindPage(page, lParam, &sheetRun::checkpoint);
            if (!run) return TRUE;
            const ostleSetup::checkpointPage& c = run->values->checkpoint;
            setCheck(page, ostleIds::autoLoad, c.autoLoad == 1);
            enable(page, ostleIds::autoLoad, c.autoLoadEnabled);
            showModes(page, c);
            return TRUE;
        }
        sheetRun* run = runOf(page);
        if (!run) return FALSE;
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            const int id = LOWORD(wParam);
            if (id == ostleIds::autoLoad) {
                run->values->setAutoLoad(checked(page, id));
                // Turning auto-load off can move the window mode from 1 to 2, so the radios are
                // redrawn along with the enabled state.
                showModes(page, run->values->checkpoint);
                return TRUE;
            }
            if (id >= ostleIds::sameWindow && id <= ostleIds::perSchematic) {
                run->values->chooseWindowMode(id - ostleIds::sameWindow);
                return TRUE;
            }
            return FALSE;
        }
        if (msg != WM_NOTIFY) return FALSE;
        // Nothing to read back on OK, because each click has already been stored in the values.
        return pageNotice(page, *run, lParam, [] {});
    }
};

int CHelpPropSheet::runOstleSetup(ostleSetup::sheet& values, unsigned mask, ostleSheetResult* out) {
    // Registers the templates only when the first of them cannot be found, so later runs reuse
    // them.
    if (!ui::findDialog(0, startupTemplate)) registerOstleSetupPages();
    // A page never shown keeps what it was given: its values are put back after the run.
    const ostleSetup::dataPage dataGiven = values.data;
    const ostleSetup::checkpointPage checkpointGiven = values.checkpoint;
    // Must follow the two copies above, because open() rewrites choices and may change the window
    // mode.
    values.open(mask);
    sheetRun run;
    run.values = &values;
    run.helpContext = helpContext;
    run.mask = mask;
    PROPSHEETPAGE pages[3];
    const char* names[3] = {startupTemplate, dataTemplate, checkpointTemplate};
    // Templates and procedures are paired by index, and that index is also the tab order
    // firstPage_ refers to.
    DLGPROC procs[3] = {COslStrt::proc, COslDColl::proc, COslChkPt::proc};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwFlags = PSP_HASHELP;
        pages[i].pszTemplate = names[i];
        pages[i].pfnDlgProc = procs[i];
        // All pages share the local run. That holds because the sheet is modal: PropertySheet
        // returns only after the pages are gone.
        pages[i].lParam = reinterpret_cast<LPARAM>(&run);
    }
    PROPSHEETHEADER header;
    // PSH_PROPSHEETPAGE says that ppsp is an array of page structures rather than handles.
    // PSH_NOAPPLYNOW removes the Apply button, leaving OK as the way to accept.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
    header.hwndParent = parent_;
    header.pszCaption = caption_.empty() ? ostlemsg::sheetCaption : caption_.c_str();
    header.nPages = 3;
    // A first page outside 0 to 2 falls back to the start-up page.
    header.nStartPage = static_cast<UINT>(firstPage_ >= 0 && firstPage_ < 3 ? firstPage_ : 0);
    header.ppsp = pages;
    const INT_PTR r = PropertySheet(&header);
    // A negative result means the sheet could not be made; whatever else differs from 1 counts as
    // Cancel.
    if (r != 1) return r < 0 ? -1 : 0;
    if (!run.data) values.data = dataGiven;
    // Has to happen before *out is filled. Given auto-load 0 and window mode 1, open() makes the
    // mode 2; if the page was never shown, the caller still gets 1 back.
    if (!run.checkpoint) values.checkpoint = checkpointGiven;
    if (out) {
        out->start = values.start;
        out->textFormat = values.data.textFormat;
        out->mask = run.dataAccepted ? run.mask : mask;
        out->autoLoad = values.checkpoint.autoLoad;
        out->windowMode = values.checkpoint.windowMode;
    }
    return 1;
}

using namespace dlglayout;

const dialogLayout& ostleStartupLayout() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The same holds for the other layouts.
    static const dialogLayout layout{
        startupTemplate,
        "Ostle Startup",
        {{radio("Automatically run &Ostle after simulation", ostleIds::autoRun, true)},
         {radio("Monitor waveforms (auto-&update)", ostleIds::monitor)},
         {radio("Do &not auto-run Ostle", ostleIds::noAutoRun)},
         {group("At Ostle Startup", {{radio("&Restore last Ostle session", ostleIds::restore, true)},
                                     {radio("S&how all markers", ostleIds::allMarkers)},
                                     {radio("Show &selected markers", ostleIds::selectedMarkers)},
                                     {radio("N&one", ostleIds::noMarkers)}})}},
        {},
        buttonPlace::below};
    return layout;
}

const dialogLayout& ostleDataLayout() {
    // The rows follow the class numbers that index collectCombos. The last figure of each combo, 4
    // or 3, equals the number of choices offers() grants that class.
    static const dialogLayout layout{dataTemplate,
                                     "Data Collection",
                                     {{check("&Text data file format (CSDF)", ostleIds::textFormat).over(2)},
                                      {label("&Voltages:"), combo(ostleIds::collectCombos[0], 26, 4)},
                                      {label("&Currents:"), combo(ostleIds::collectCombos[1], 26, 4)},
                                      {label("&Power:"), combo(ostleIds::collectCombos[2], 26, 3)},
                                      {label("&Digital:"), combo(ostleIds::collectCombos[3], 26, 3)},
                                      {label("&Noise:"), combo(ostleIds::collectCombos[4], 26, 3)}},
                                     {},
                                     buttonPlace::below};
    return layout;
}

const dialogLayout& ostleCheckpointLayout() {
    // The three window radios stand in the order of windowMode, 0 to 2.
    static const dialogLayout layout{
        checkpointTemplate,
        "Checkpoint",
        {{check("&Automatically load data for open checkpoints", ostleIds::autoLoad)},
         {group(
             "Show Results In",
             {{radio("The same window for all schematics (working and checkpoint)", ostleIds::sameWindow, true)},
              {radio("A separate window for each working schematic including its checkpoints", ostleIds::perWorking)},
              {radio("A separate window for each schematic (working or checkpoint)", ostleIds::perSchematic)}})}},
        {},
        buttonPlace::below};
    return layout;
}

// Registers each layout under the template name that runOstleSetup puts into its page structures.
void registerOstleSetupPages(HINSTANCE instance) {
    registerLayout(ostleStartupLayout(), instance);
    registerLayout(ostleDataLayout(), instance);
    registerLayout(ostleCheckpointLayout(), instance);
}
