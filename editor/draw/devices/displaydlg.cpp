/*
 * Runs the tabbed dialog that edits how layers are displayed and printed. On opening, the frame
 * copies the layer table into working_. The list selection fills selected_, and the pages read and
 * change the working copies of those layers through the frame. Only applyLayers, run by Apply and
 * OK, writes to the real table and then tells the refresh receiver. The dialog templates must be
 * registered before a dialog is opened, and a page maker must be set before the frame is
 * constructed.
 */
#include "editor/draw/devices/displaydlg.h"

#include "editor/draw/devices/printer.h"
#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/comctl.h"
#include "platform/ui/help.h"
#include "platform/ui/resources.h"

namespace {
// Both hooks are optional. The page maker is asked while a frame is constructed, the refresh
// receiver is called at the end of each apply.
displayRefreshReceiver refreshReceiver = nullptr;
displayPageMaker pageMaker = nullptr;
// Placed in a hidden label of the frame's template and read back from there when the user asks for
// the defaults.
const char* const restoreQuestion =
    "You are about to change the settings for all layers to the\noriginally installed values. Do you want to "
    "continue?";
}  // namespace

// Hands back the previous maker so that a caller can restore it. A frame already constructed keeps
// its pages.
displayPageMaker setDisplayPageMaker(displayPageMaker maker) {
    displayPageMaker previous = pageMaker;
    pageMaker = maker;
    return previous;
}

// Takes effect with the next apply, even for a dialog already open. Null switches the notice off.
displayRefreshReceiver setDisplayRefreshReceiver(displayRefreshReceiver receiver) {
    displayRefreshReceiver previous = refreshReceiver;
    refreshReceiver = receiver;
    return previous;
}

void registerDisplayDialogResources(HINSTANCE instance) {
    using namespace ui;
    // The three disabled labels of size 1 by 1 are not meant to be seen. They carry texts that the
    // code reads at run time, and initDialog hides them.
    registerDialog(
        {"#106",
         "Display Preferences",
         {0, 0, 330, 200},
         {listBox(idLayerList, 7, 7, 110, 170, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
          control("", idLayerTabs, WC_TABCONTROL, WS_TABSTOP, 124, 7, 199, 170),
          ltext("Custom Color...", idCustomColourText, 0, 0, 1, 1, WS_DISABLED),
          ltext("None", idNoneText, 0, 0, 1, 1, WS_DISABLED),
          ltext(restoreQuestion, idPageCaption, 0, 0, 1, 1, WS_DISABLED),
          defPushButton("OK", idDisplayOk, 7, 181, 45, 14, WS_TABSTOP),
          pushButton("Cancel", idDisplayCancel, 56, 181, 45, 14, WS_TABSTOP),
          pushButton("&Apply", idDisplayApply, 105, 181, 45, 14, WS_TABSTOP),
          pushButton("&Help", idDisplayHelp, 154, 181, 45, 14, WS_TABSTOP),
          pushButton("Restore All Defaults", idRestoreDefaults, 223, 181, 100, 14, WS_TABSTOP)},
         kDialogStyle | DS_CENTER},
        instance);
    registerDialog(
        {"#153",
         "Marker Color",
         {0, 0, 160, 60},
         {comboBox(1068, 7, 7, 146, 14, CBS_DROPDOWNLIST), defPushButton("OK", IDOK, 50, 40, 50, 14, WS_TABSTOP),
          pushButton("Cancel", IDCANCEL, 104, 40, 50, 14, WS_TABSTOP)},
         kDialogStyle | DS_CENTER},
        instance);
    // Each page is a child dialog whose hidden label holds its tab caption. Only "#147" gets
    // controls here; the other two hold nothing but that label.
    for (auto& [name, caption] :
         {std::pair{"#147", "General"}, std::pair{"#148", "Graphics"}, std::pair{"#149", "Text"}}) {
        std::vector<ControlTemplate> controls{ltext(caption, idPageCaption, 0, 0, 1, 1, WS_DISABLED)};
        // name is a plain character pointer, so it is made a string to compare the text and not
        // the address.
        if (std::string(name) == "#147") {
            controls.push_back(autoCheckBox("&Display", idLayerDisplay, 8, 20, 80, 10, WS_TABSTOP));
            controls.push_back(autoCheckBox("&Print", idLayerPrint, 8, 34, 80, 10, WS_TABSTOP));
        }
        registerDialog({name, "", {2, 16, 194, 150}, std::move(controls), WS_CHILD | DS_CONTROL}, instance);
    }
}

// ---- Pages --------------------------------------------------------------------------------------

displayPropertiesPage::displayPropertiesPage(mgrDefaultDisplayProperties* frame, const char* name)
    : dialog(1), frame_(frame) {
    setTemplate(name);
}

// A plain page ignores its commands. The second and third pages are of this kind unless the page
// maker supplies others.
int displayPropertiesPage::onCommand(int, WPARAM, LPARAM) { return 0; }

void generalDisplayPage::loadValues() {
    const auto& sel = frame_->selectedLayers();
    // Gives the common state of one field over the selected layers. Values 1, 1, 0 show as
    // indeterminate, 1, 1, 1 as checked, and no selection as unchecked. Any non-zero value counts
    // as on, so 1 and 2 agree.
    auto state = [&](int layerProps::*field) {
        if (sel.empty()) return BST_UNCHECKED;
        const int first = frame_->working(sel.front()).*field;
        for (int i : sel)
            if ((frame_->working(i).*field != 0) != (first != 0)) return BST_INDETERMINATE;
        return first ? BST_CHECKED : BST_UNCHECKED;
    };
    CheckDlgButton(window, idLayerDisplay, state(&layerProps::display));
    CheckDlgButton(window, idLayerPrint, state(&layerProps::print));
    // A box is greyed only when nothing is selected or every selected layer is fixed. In a mixed
    // selection it stays usable, and onCommand passes over the fixed layers.
    EnableWindow(GetDlgItem(window, idLayerDisplay), !sel.empty() && !frame_->allDisplayFixed());
    EnableWindow(GetDlgItem(window, idLayerPrint), !sel.empty() && !frame_->allPrintFixed());
}

int generalDisplayPage::onCommand(int id, WPARAM, LPARAM) {
    if (id != idLayerDisplay && id != idLayerPrint) return 0;
    // Anything but a plain check mark, the indeterminate state included, is stored as 0. The
    // change goes to the working copies, so the layer table is not touched yet.
    const int on = IsDlgButtonChecked(window, id) == BST_CHECKED ? 1 : 0;
    for (int i : frame_->selectedLayers()) {
        layerProps& r = frame_->working(i);
        if (id == idLayerDisplay && !isDisplayFixed(i)) r.display = on;
        if (id == idLayerPrint && !isPrintFixed(i)) r.print = on;
    }
    return 0;
}

// ---- The frame ----------------------------------------------------------------------------------

mgrDefaultDisplayProperties::mgrDefaultDisplayProperties() : dlgMgr(0) {
    setTemplate("#106");
    // The order here is the order of the tabs, and showPage uses the same index.
    pages_[0] = std::make_unique<generalDisplayPage>(this);
    pages_[1] = std::make_unique<displayPropertiesPage>(this, "#148");
    pages_[2] = std::make_unique<displayPropertiesPage>(this, "#149");
    // A null answer from the maker keeps the built-in page for that tab.
    for (int i = 0; i < 3 && pageMaker; ++i)
        if (auto page = pageMaker(this, i)) pages_[i] = std::move(page);
}

mgrDefaultDisplayProperties::~mgrDefaultDisplayProperties() = default;

// Takes the tab control's notifications and leaves all other messages to the common dialogProc.
INT_PTR mgrDefaultDisplayProperties::frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        auto* self = dynamic_cast<mgrDefaultDisplayProperties*>(dialogOfWindow(hwnd));
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (self && hdr && static_cast<int>(hdr->idFrom) == idLayerTabs) {
            // This notice comes before the tab changes and hides the old page. TCN_SELCHANGE comes
            // after, when the control can be asked for the new tab.
            if (hdr->code == TCN_SELCHANGING) self->showPage(-1);
            if (hdr->code == TCN_SELCHANGE)
                self->showPage(static_cast<int>(SendDlgItemMessage(hwnd, idLayerTabs, TCM_GETCURSEL, 0, 0)));
            return TRUE;
        }
    }
    return dialogProc(hwnd, msg, wParam, lParam);
}

int mgrDefaultDisplayProperties::initDialog() {
    // Until this point the window has the common procedure, and tab notifications would not reach
    // frameProc.
    SetWindowLongPtr(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&frameProc));
    char buffer[512];
    customColourText = getItemText(idCustomColourText, buffer, sizeof buffer);
    noneText = getItemText(idNoneText, buffer, sizeof buffer);
    ShowWindow(GetDlgItem(window, idCustomColourText), SW_HIDE);
    ShowWindow(GetDlgItem(window, idNoneText), SW_HIDE);
    ShowWindow(GetDlgItem(window, idPageCaption), SW_HIDE);
    working_.clear();
    // All layers are copied, including those left out of the list below, so that a layer number is
    // directly an index into working_.
    for (int i = 0; i < LAYER_COUNT; ++i) working_.push_back(theLayers().layer(i));
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (!isProfileLayer(i)) continue;
        const layerProps& r = working_[static_cast<std::size_t>(i)];
        const std::string& text = r.description.empty() ? r.name : r.description;
        const int at = listAddString(idLayerList, text.c_str());
        // The row is not the layer number, because some layers are skipped, so the number is kept
        // as item data for selectionChanged to read back.
        SendDlgItemMessage(window, idLayerList, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
    HWND tabs = GetDlgItem(window, idLayerTabs);
    for (int p = 0; p < 3; ++p) {
        displayPropertiesPage* pg = pages_[p].get();
        CreateDialogParam(resourceModule(), pg->templateName, tabs, dialogProc, reinterpret_cast<LPARAM>(pg));
        char caption[64] = "";
        // If a page's window could not be created its tab is still added, with an empty caption,
        // so that tab and page numbers stay in step.
        if (pg->window) GetDlgItemText(pg->window, idPageCaption, caption, sizeof caption);
        if (pg->window) ShowWindow(GetDlgItem(pg->window, idPageCaption), SW_HIDE);
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(p), reinterpret_cast<LPARAM>(&item));
        if (pg->window) ShowWindow(pg->window, SW_HIDE);
    }
    showPage(0);
    return 1;
}

// An index of -1 only hides the current page. The values are loaded before the page is shown, so
// old ones do not appear first.
void mgrDefaultDisplayProperties::showPage(int i) {
    if (shownPage_ >= 0 && pages_[shownPage_]->window) ShowWindow(pages_[shownPage_]->window, SW_HIDE);
    shownPage_ = i;
    if (i >= 0 && pages_[i]->window) {
        pages_[i]->loadValues();
        ShowWindow(pages_[i]->window, SW_SHOW);
    }
}

void mgrDefaultDisplayProperties::selectionChanged() {
    // The selection is rebuilt from the list each time. A count of 0, or the negative answer of a
    // list that fails, leaves it empty.
    selected_.clear();
    const int n = listSelCount(idLayerList);
    if (n > 0) {
        std::vector<int> rows(static_cast<std::size_t>(n));
        const int got = listGetSelIndices(idLayerList, n, rows.data());
        for (int k = 0; k < got; ++k) {
            const auto layer = static_cast<int>(
                SendDlgItemMessage(window, idLayerList, LB_GETITEMDATA, static_cast<WPARAM>(rows[k]), 0));
            if (layer >= 0 && layer < LAYER_COUNT) selected_.push_back(layer);
        }
    }
    // Hidden pages are reloaded as well, so each page with a window shows the new selection's
    // state.
    for (auto& p : pages_)
        if (p->window) p->loadValues();
}

// The tests that look for one matching layer give 0 for an empty selection, since the loop finds
// nothing.
int mgrDefaultDisplayProperties::anyUsesFontOrShape() const {
    for (int i : selected_)
        if (usesFontOrShape(i)) return 1;
    return 0;
}
int mgrDefaultDisplayProperties::anyUsesFont() const {
    for (int i : selected_)
        if (usesFont(i)) return 1;
    return 0;
}
int mgrDefaultDisplayProperties::anyUsesLineStyle() const {
    for (int i : selected_)
        if (usesLineStyle(i)) return 1;
    return 0;
}
int mgrDefaultDisplayProperties::allDisplayFixed() const {
    // Without this line the loop would pass over an empty selection and answer that all of its
    // layers are fixed.
    if (selected_.empty()) return 0;
    for (int i : selected_)
        if (!isDisplayFixed(i)) return 0;
    return 1;
}
int mgrDefaultDisplayProperties::allPrintFixed() const {
    if (selected_.empty()) return 0;
    for (int i : selected_)
        if (!isPrintFixed(i)) return 0;
    return 1;
}
int mgrDefaultDisplayProperties::anyBackground() const {
    for (int i : selected_)
        if (isBackground(i)) return 1;
    return 0;
}

void mgrDefaultDisplayProperties::applyLayers() {
    layerTable& table = theLayers();
    for (int i = 0; i < LAYER_COUNT && static_cast<std::size_t>(i) < working_.size(); ++i) {
        if (!isProfileLayer(i)) continue;
        // Layers left as they were are not set again, so setLayer runs only for real changes.
        if (!(working_[static_cast<std::size_t>(i)] == table.layer(i)))
            table.setLayer(i, working_[static_cast<std::size_t>(i)]);
    }
    bool warn = false;
    for (int i = 0; i < LAYER_COUNT && !warn; ++i) {
        const layerProps& r = table.layer(i);
        // The mask drops the top byte and compares the three colour bytes alone, so 0x01FFFFFF
        // counts as white too. A printed line or a frame in white raises the warning, except on
        // the background layer and on filled layers that use a font.
        const bool white = (r.print && (r.info.LineColor & 0xFFFFFF) == 0xFFFFFF) ||
                           (r.info.Frame && (r.info.FrameColor & 0xFFFFFF) == 0xFFFFFF);
        if (white && !(r.info.Fill && usesFont(i)) && i != LAYER_BACKGROUND) warn = true;
    }
    // The loop stops at the first such layer, so there is one message however many there are. The
    // layers have been written by then; the message does not hold them back.
    if (warn) reportDeviceMessage(msgWhiteOutlines);
    // Called after the table is complete, and also when no layer differed.
    if (refreshReceiver) refreshReceiver();
}

int mgrDefaultDisplayProperties::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case idLayerList:
        if (code == LBN_SELCHANGE) selectionChanged();
        return 0;
    // The dialog stays open and keeps its working copies, so editing can go on from here.
    case idDisplayApply: applyLayers(); return 0;
    case idDisplayOk:
        applyLayers();
        result = 1;
        EndDialog(window, 1);
        return 0;
    case idDisplayCancel:
    // The dialog manager sends IDCANCEL for the Escape key, so it ends the dialog like the button.
    // Changes already written by Apply stay in the table.
    case IDCANCEL:
        result = 0;
        EndDialog(window, 0);
        return 0;
    case idDisplayHelp:
        if (ui::HelpProvider* help = ui::helpProvider()) help->showTopic(window, displayHelpTopic);
        return 0;
    case idRestoreDefaults: {
        char question[512], caption[128];
        getItemText(idPageCaption, question, sizeof question);
        getItemText(idRestoreDefaults, caption, sizeof caption);
        if (askYesNo(caption, question, window) == 701) {  // Yes
            // Only the working copies are reset, and the pages then reload them. The table changes
            // with the next Apply or OK, and Cancel drops the defaults again.
            setDefaults(working_.data());
            for (auto& p : pages_)
                if (p->window) p->loadValues();
        }
        return 0;
    }
    default: return 0;
    }
}

void mgrDefaultDisplayProperties::onDestroy() {
    selected_.clear();
    for (auto& p : pages_)
        if (p->window) {
            // The page objects live on in pages_, so the handle is cleared to keep the tests on
            // window from using a destroyed one.
            DestroyWindow(p->window);
            p->window = 0;
        }
    // Emptied after the page windows are gone, because the pages reach these copies through the
    // frame. initDialog fills them afresh.
    working_.clear();
}
