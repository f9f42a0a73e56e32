// The property dialogs for the sample's show program (see propshow.h).
#include "editor/dialogs/tests/propshow.h"

#include "editor/dialogs/displaypages.h"
#include "editor/dialogs/propdlg.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/ui/comctl.h"
#include "platform/ui/resources.h"

#include <vector>

namespace {

// The display properties dialog with two text layers selected and the Text page shown.
class textPageShown : public mgrDefaultDisplayProperties {
public:
    // The base class goes first, because the code below reads the layer list and the tabs that it
    // sets up. Setting a selection by message does not notify the parent window in Win32, so the
    // two notifications a user's click would cause are sent by hand. The layers come before the
    // tab, so the page is brought up with both text layers already selected.
    int initDialog() override {
        const int r = mgrDefaultDisplayProperties::initDialog();
        const int n = listCount(idLayerList);
        for (int i = 0; i < n; ++i) {
            // Layers are found by the item data of each entry, not by position, so the order of
            // the list does not matter.
            const auto layer = SendDlgItemMessage(window, idLayerList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
            if (layer == LAYER_TEXT1 || layer == LAYER_TEXT2)
                SendDlgItemMessage(window, idLayerList, LB_SETSEL, TRUE, i);
        }
        SendMessage(window, WM_COMMAND, MAKEWPARAM(idLayerList, LBN_SELCHANGE),
                    static_cast<LPARAM>(GetDlgItem(window, idLayerList)));
        HWND tabs = GetDlgItem(window, idLayerTabs);
        SendMessage(tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
        NMHDR hdr;
        hdr.hwndFrom = tabs;
        hdr.idFrom = idLayerTabs;
        hdr.code = TCN_SELCHANGE;
        SendMessage(window, WM_NOTIFY, idLayerTabs, reinterpret_cast<LPARAM>(&hdr));
        return r;
    }
    // Tab index to show: 0 is the general page, 1 the lines page and 2 the text page. It must be
    // set before the dialog runs, as initDialog reads it once.
    int page = 2;
};

// The four line combos with their lists always open (simple combos), every entry drawn.
class lineSamples : public dlgMgr {
public:
    // The template is found by name, so registerTemplate has to run before the dialog is opened.
    lineSamples() : dlgMgr(0) { setTemplate("DLGLINESAMPLES"); }
    static void registerTemplate() {
        using namespace ui;
        // CBS_OWNERDRAWFIXED passes the drawing of the entries to onDrawItem, and CBS_SIMPLE keeps
        // the lists open without a click.
        const DWORD simple = CBS_SIMPLE | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP;
        registerDialog({"DLGLINESAMPLES",
                        "Line Samples",
                        {0, 0, 330, 128},
                        {ltext("Width:", -1, 7, 7, 70, 8), comboBox(1011, 7, 18, 70, 84, simple),
                         ltext("Style:", -1, 84, 7, 70, 8), comboBox(1012, 84, 18, 70, 84, simple),
                         ltext("Arrowhead type:", -1, 161, 7, 75, 8), comboBox(1015, 161, 18, 75, 84, simple),
                         ltext("Arrowhead ends:", -1, 243, 7, 80, 8), comboBox(1014, 243, 18, 80, 84, simple),
                         defPushButton("OK", IDOK, 273, 107, 50, 14, WS_TABSTOP)}});
    }
    // Each combo object is tied to its control before being filled, and the width is selected last
    // because the entry has to exist by then.
    int initDialog() override {
        for (lineSampleCombo* c : combos()) {
            c->attach(GetDlgItem(window, id(c)));
            if (c == &width_) width_.fill();
            if (c == &style_) style_.fill();
            if (c == &type_) type_.fill();
            if (c == &ends_) ends_.fill();
        }
        width_.selectValue(cfg_THICKLINESIZE.value);
        return 1;
    }
    // The draw request goes to the combo whose control id matches; an id that belongs to none of
    // the four draws nothing.
    int onDrawItem(int controlId, DRAWITEMSTRUCT* item) override {
        for (lineSampleCombo* c : combos())
            if (id(c) == controlId) c->drawItem(item);
        return 1;
    }
    // Win32 asks for the item height of a fixed owner-drawn combo while the control is being
    // created, before initDialog has attached anything. The fallback gives such a request a usable
    // height if it is still 0 after the combos have been asked.
    int onMeasureItem(int controlId, MEASUREITEMSTRUCT* item) override {
        for (lineSampleCombo* c : combos())
            if (id(c) == controlId) c->measureItem(item);
        if (item && item->itemHeight == 0) item->itemHeight = lineSampleCombo::kItemHeight;
        return 1;
    }

private:
    std::vector<lineSampleCombo*> combos() { return {&width_, &style_, &type_, &ends_}; }
    // The ids must agree with those in registerTemplate. Combos are told apart by address, and
    // whatever is not one of the first three is taken as the arrowhead ends, 1014.
    int id(const lineSampleCombo* c) const {
        return c == &width_ ? 1011 : c == &style_ ? 1012 : c == &type_ ? 1015 : 1014;
    }
    CWidthCombo width_;
    CLineStyleCombo style_;
    CArrowHeadTypeCbo type_;
    CArrowHeadStyleCbo ends_;
};

// Takes ownership of the dialog and deletes it after the modal run; the button that closed it is
// ignored. Being a template, it deletes through the dialog's own type.
template <class D>
void runAndDelete(D* d) {
    d->runModalHwnd(0);
    delete d;
}

}  // namespace

bool showPropertyDialogs(const std::string& which,
                         const std::function<void(const std::string&, const std::function<void()>&)>& show) {
    // Both records are copies, so the sample values set here do not alter the layers themselves.
    displayInfo text = theLayers().layer(LAYER_TEXT1).info;
    text.Frame = 1;
    text.FrameColor = 0x0000FF;
    text.FrameWidth = cfg_MEDIUMLINESIZE.value;
    text.Fill = 1;
    text.FillColor = 0x00FFFF;
    displayInfo graphic = theLayers().layer(LAYER_ANN_GRAPHICS).info;
    graphic.LineWidth = cfg_THICKLINESIZE.value;
    graphic.LineColor = 0x008000;
    graphic.ArrowEnds = 3;
    graphic.ArrowStyle = 2;
    graphic.ArrowWidth = cfg_MEDIUM_ARROW_WIDTH.value;
    graphic.ArrowLength = cfg_MEDIUM_ARROW_LENGTH.value;
    // Stays empty for an unknown name, which is what makes the function answer false without
    // calling show. The lambdas capture the local records and `which` by reference, so show must
    // call run before it returns and must not keep it.
    std::function<void()> run;
    if (which == "text-properties")
        run = [&] { runAndDelete(new mgrTextProperties(text, DM_ALL, {LAYER_TEXT1, LAYER_TEXT2})); };
    else if (which == "graphic-properties")
        run = [&] { runAndDelete(new mgrGraphicProperties(graphic, DM_ALL, {LAYER_ANN_GRAPHICS}, true, true)); };
    else if (which == "display-text-page" || which == "display-lines-page" || which == "display-general-page")
        run = [&] {
            auto* d = new textPageShown;
            d->page = which == "display-text-page" ? 2 : which == "display-lines-page" ? 1 : 0;
            runAndDelete(d);
        };
    else if (which == "line-combos")
        run = [&] {
            lineSamples::registerTemplate();
            runAndDelete(new lineSamples);
        };
    if (run) show(which, run);
    return static_cast<bool>(run);
}
