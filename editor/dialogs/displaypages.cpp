// The pages of the default display properties dialog (see displaypages.h).
#include "editor/dialogs/displaypages.h"

#include <cstdio>

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/nocase.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/paint.h"

using namespace dlglayout;

// Compares the switches first and the colours only when they are all on, so layers that are all
// switched off agree on kind 1 even if their stored colours differ. A default choice means the
// selection is mixed, in the switch or in the colour. A null flag marks a colour without a switch,
// which skips straight to the colour comparison. For example, two layers switched on with the same
// red give {2, red}, while one on and one off give {}.
colourChoice commonSwitchedColour(mgrDefaultDisplayProperties* frame, int displayInfo::*flag,
                                  COLORREF displayInfo::*colour) {
    int on = 0;
    if (flag && !commonLayerValue<int>(
                    frame, [&](const layerProps& r) { return r.info.*flag ? 1 : 0; }, &on))
        return {};
    if (flag && !on) return {1, 0};
    COLORREF c = 0;
    if (!commonLayerValue<COLORREF>(
            frame, [&](const layerProps& r) { return r.info.*colour; }, &c))
        return {};
    return {2, c};
}

// Counts the selected layers whose field is nonzero: of three layers, 0 gives unchecked, 2
// indeterminate and 3 checked. Zero is tested first, so an empty selection reads as unchecked
// rather than as "all on", which 0 == size would otherwise give.
UINT commonCheckState(mgrDefaultDisplayProperties* frame, int layerProps::*field) {
    const std::vector<int>& sel = frame->selectedLayers();
    int on = 0;
    for (int i : sel)
        if (frame->working(i).*field) ++on;
    if (on == 0) return BST_UNCHECKED;
    return on == static_cast<int>(sel.size()) ? BST_CHECKED : BST_INDETERMINATE;
}

// Keeps the size within 1 to 2275: 0 becomes 1 and 3000 becomes 2275, both reported through
// clamped. A caller that needs no report passes null.
int clampFontSize(int size, bool* clamped) {
    const int kept = size < 1 ? 1 : size > 2275 ? 2275 : size;
    if (clamped) *clamped = kept != size;
    return kept;
}

// ---- Shared ---------------------------------------------------------------------------------------

displayPageBase::displayPageBase(mgrDefaultDisplayProperties* frame, const char* name)
    : displayPropertiesPage(frame, name) {}

// Runs in the page constructors, before there is a window; the combo is attached later in
// initDialog. Slots are held by pointer, so the addresses slot() hands out stay valid when
// colours_ grows. A null flag declares a colour that cannot be switched off.
void displayPageBase::addColour(int id, COLORREF displayInfo::*colour, int displayInfo::*flag) {
    auto s = std::make_unique<colourSlot>();
    s->id = id;
    s->colour = colour;
    s->flag = flag;
    colours_.push_back(std::move(s));
}

// Null for an id that is not one of this page's colours, which the message handlers use to tell
// colour combos from other controls. The loadValues methods dereference the result untested, so
// each id they ask for must have been added in that page's constructor.
displayPageBase::colourSlot* displayPageBase::slot(int id) {
    for (auto& s : colours_)
        if (s->id == id) return s.get();
    return nullptr;
}

// Attaches the wrappers to the controls the template created. The width and style combos are
// touched only under lines_, since the General template has neither control.
int displayPageBase::initDialog() {
    for (auto& s : colours_) {
        s->combo.attach(GetDlgItem(window, s->id));
        s->combo.fillStandard();
        // A colour without an on/off switch cannot be "None".
        if (!s->flag) s->combo.removeNone();
    }
    if (lines_) {
        width_.attach(GetDlgItem(window, idPageWidth));
        width_.fill();
        style_.attach(GetDlgItem(window, idPageStyle));
        style_.fill();
    }
    return 1;
}

int displayPageBase::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (colourSlot* s = slot(id)) s->combo.drawItem(item);
    else if (lines_ && id == idPageWidth) width_.drawItem(item);
    else if (lines_ && id == idPageStyle) style_.drawItem(item);
    else return 0;
    return 1;
}

// Windows sends this for a fixed owner-drawn combo while the dialog's controls are being created,
// before initDialog has attached the wrappers. The lookup still works because the slots exist from
// construction on.
int displayPageBase::onMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    if (colourSlot* s = slot(id)) s->combo.measureItem(item);
    else if (lines_ && id == idPageWidth) width_.measureItem(item);
    else if (lines_ && id == idPageStyle) style_.measureItem(item);
    else if (item) item->itemHeight = lineSampleCombo::kItemHeight;
    return 1;
}

// Edits a copy of each layer's record and hands the whole of it back through setDisplayInfo, so
// fields that change leaves alone keep each layer's own value even when the selection is mixed.
// The reload then shows what the records now hold.
void displayPageBase::writeLayers(const std::function<void(displayInfo&)>& change) {
    for (int i : frame_->selectedLayers()) {
        layerProps& r = frame_->working(i);
        displayInfo d = r.info;
        change(d);
        r.setDisplayInfo(d);
    }
    loadValues();
}

// A disabled combo gets the same default choice as a mixed selection, so no colour of a layer it
// does not apply to is shown.
void displayPageBase::showColourSlot(colourSlot& s, bool enabled) {
    const colourChoice c = enabled ? commonSwitchedColour(frame_, s.flag, s.colour) : colourChoice{};
    s.combo.select(c.kind, c.colour);
    EnableWindow(s.combo.handle(), enabled ? TRUE : FALSE);
}

// Width and style are judged separately: layers may share one and differ in the other. The width
// combo picks the closest entry, so a stored width missing from its list still shows something;
// that choice is not written back here. An index of -1 clears the combo.
void displayPageBase::showWidthStyle(int displayInfo::*width, int displayInfo::*style, bool enabled) {
    int w = 0, st = 0;
    if (enabled && commonLayerValue<int>(
                       frame_, [&](const layerProps& r) { return r.info.*width; }, &w))
        width_.selectNearest(w);
    else SendMessage(width_.handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const bool common = enabled && commonLayerValue<int>(
                                       frame_, [&](const layerProps& r) { return r.info.*style; }, &st);
    style_.selectValue(common ? st : -1);
    EnableWindow(width_.handle(), enabled ? TRUE : FALSE);
    EnableWindow(style_.handle(), enabled ? TRUE : FALSE);
}

// An entry is either a colour or a text. The custom text opens the colour dialog, and any other
// text leaves on at 0, which switches the colour off.
void displayPageBase::colourChosen(colourSlot& s) {
    const int at = static_cast<int>(SendMessage(s.combo.handle(), CB_GETCURSEL, 0, 0));
    const COwnColorCbo::entry* e = s.combo.entryAt(at);
    if (!e) return;
    COLORREF colour = 0xFFFFFF;
    int on = 0;
    if (e->isText && plat::equalNoCase(e->text, COwnColorCbo::customText())) {
        CHOOSECOLOR cc;
        cc.hwndOwner = window;
        cc.lpCustColors = frame_->customColours;
        cc.Flags = CC_FULLOPEN;
        if (!ChooseColor(&cc)) {
            // The combo already shows the custom entry, so cancelling must put back the choice
            // that matches the unchanged records.
            loadValues();
            return;
        }
        colour = cc.rgbResult;
        on = 1;
    } else if (!e->isText) {
        colour = e->colour;
        on = 1;
    }
    // Stores the colour the screen can really show when that setting is on. Without a device
    // context the chosen colour is kept as it is.
    if (on && nearestScreenColour()) {
        HDC dc = GetDC(0);
        if (dc) {
            colour = GetNearestColor(dc, colour);
            ReleaseDC(0, dc);
        }
    }
    writeLayers([&](displayInfo& d) {
        // Switching off clears just the flag and leaves the stored colour untouched. A slot
        // without a flag takes the colour in either case.
        if (on || !s.flag) d.*(s.colour) = colour;
        if (s.flag) d.*(s.flag) = on;
    });
}

// Handles what the pages have in common; the Text and General pages deal with their own controls
// first and pass the rest here.
int displayPageBase::onCommand(int id, WPARAM code, LPARAM) {
    if (colourSlot* s = slot(id)) {
        if (code == CBN_SELCHANGE) colourChosen(*s);
        return 0;
    }
    if (lines_ && (id == idPageWidth || id == idPageStyle) && code == CBN_SELCHANGE) {
        // Both pages with lines use the same two control ids, but on the Text page they mean the
        // frame around the text, so the page's type decides whether the Frame or the Line fields
        // are written.
        const bool text = dynamic_cast<mgrDefaultDisplayPropertiesText*>(this) != nullptr;
        const int v = id == idPageWidth ? width_.selectedValue() : style_.selectedValue();
        // A negative value means there is no usable selection, and writing it would overwrite
        // every selected layer.
        if (v < 0) return 0;
        writeLayers([&](displayInfo& d) {
            if (id == idPageWidth) (text ? d.FrameWidth : d.LineWidth) = v;
            else (text ? d.FrameStyle : d.LineStyle) = v;
        });
        return 0;
    }
    if (id == IDOK) {  // Enter in a page: the frame's OK
        SendMessage(frame_->window, WM_COMMAND, idDisplayOk, 0);
        return 0;
    }
    return 0;
}

// ---- Text ---------------------------------------------------------------------------------------

mgrDefaultDisplayPropertiesText::mgrDefaultDisplayPropertiesText(mgrDefaultDisplayProperties* frame)
    : displayPageBase(frame, "#149") {
    // For text layers LineColor is the colour of the text itself and has no switch. The frame has
    // its own colour, with Frame as its switch, so idPageColour is bound to other fields here than
    // on the other two pages.
    addColour(idPageTextColour, &displayInfo::LineColor, nullptr);
    addColour(idPageColour, &displayInfo::FrameColor, &displayInfo::Frame);
    addColour(idPageFill, &displayInfo::FillColor, &displayInfo::Fill);
    lines_ = true;
}

void mgrDefaultDisplayPropertiesText::loadValues() {
    // The frame may ask for a refresh before the page's window has been created.
    if (!window) return;
    const bool text = frame_->anyUsesFont() != 0;
    const bool fill = frame_->anyUsesFontOrShape() != 0;
    EnableWindow(GetDlgItem(window, idPageBrowse), text ? TRUE : FALSE);
    std::string name;
    int size = 0;
    const bool commonName = text && commonLayerValue<std::string>(
                                        frame_, [](const layerProps& r) { return r.info.FontName; }, &name);
    const bool commonSize = text && commonLayerValue<int>(
                                        frame_, [](const layerProps& r) { return r.info.FontHeight; }, &size);
    // Setting an edit field's text sends EN_CHANGE at once. Without this guard sizeTyped would
    // take the formatted, possibly rounded text as typing and write it back to the layers.
    rewriting_ = true;
    setItemText(idPageFontName, commonName ? name.c_str() : "");
    setItemText(idPageInches, commonSize ? inchText(size).c_str() : "");
    setItemText(idPageMillimetres, commonSize ? millimetreText(size).c_str() : "");
    rewriting_ = false;
    for (int id : {idPageFontName, idPageInches, idPageMillimetres, idPageRounded})
        EnableWindow(GetDlgItem(window, id), text ? TRUE : FALSE);
    showColourSlot(*slot(idPageTextColour), text);
    showColourSlot(*slot(idPageColour), text);
    showColourSlot(*slot(idPageFill), fill);
    showWidthStyle(&displayInfo::FrameWidth, &displayInfo::FrameStyle, text);
    int rounded = 0;
    const bool commonRounded =
        text && commonLayerValue<int>(
                    frame_, [](const layerProps& r) { return r.info.FrameRounded ? 1 : 0; }, &rounded);
    // Indeterminate is kept for text layers that disagree; when no selected layer uses a font the
    // box is simply unchecked, and disabled above.
    CheckDlgButton(window, idPageRounded,
                   !commonRounded ? (text ? BST_INDETERMINATE : BST_UNCHECKED)
                   : rounded      ? BST_CHECKED
                                  : BST_UNCHECKED);
}

// Called on each change of a size field and again when the focus leaves it. Text that does not
// read as one number changes nothing, so the last readable size stays in the records. The range is
// applied on leaving only, since a number half typed may be out of range for a moment.
void mgrDefaultDisplayPropertiesText::sizeTyped(int id, bool leaving) {
    if (rewriting_) return;
    char buffer[128];
    double v = 0;
    if (!readOneNumber(getItemText(id, buffer, sizeof buffer), &v)) return;
    int size = id == idPageInches ? sizeFromInches(v) : sizeFromMillimetres(v);
    bool clamped = false;
    if (leaving) size = clampFontSize(size, &clamped);
    // Writes the records directly instead of through writeLayers, whose reload would reformat the
    // field while the user is typing in it.
    for (int i : frame_->selectedLayers()) {
        layerProps& r = frame_->working(i);
        displayInfo d = r.info;
        d.FontHeight = size;
        r.setDisplayInfo(d);
    }
    rewriting_ = true;
    // While typing only the other field follows; leaving a clamped field rewrites it too.
    if (id != idPageInches || clamped) setItemText(idPageInches, inchText(size).c_str());
    if (id != idPageMillimetres || clamped) setItemText(idPageMillimetres, millimetreText(size).c_str());
    rewriting_ = false;
    // Comes last, when the records and both fields already hold the clamped size, because the box
    // takes the focus and runs its own message loop.
    if (clamped) errorBox(fontSizeMessage(msgFontSizeRange).c_str(), window);
}

void mgrDefaultDisplayPropertiesText::browse() {
    char face[128], inches[64];
    std::string chosen;
    int size = 0;
    if (!chooseTextFont(window, getItemText(idPageFontName, face, sizeof face),
                        getItemText(idPageInches, inches, sizeof inches), &chosen, &size))
        return;
    // A size picked in the font dialog is brought into range without a message, unlike a typed
    // one.
    size = clampFontSize(size, nullptr);
    // Face and size go in together, so the page reloads once and never shows the new face with the
    // old size.
    writeLayers([&](displayInfo& d) {
        d.FontName = chosen;
        d.FontHeight = size;
    });
}

int mgrDefaultDisplayPropertiesText::onCommand(int id, WPARAM code, LPARAM lParam) {
    switch (id) {
    case idPageInches:
    case idPageMillimetres:
        if (code == EN_CHANGE) sizeTyped(id, false);
        if (code == EN_KILLFOCUS) sizeTyped(id, true);
        return 0;
    case idPageBrowse:
        if (code == BN_CLICKED) browse();
        return 0;
    case idPageRounded: {
        if (code != BN_CLICKED) return 0;
        // The template makes this a BS_3STATE button, which does not change by itself on a click,
        // so the state read here is the one before it. Checked turns off; unchecked and
        // indeterminate both turn on, so one click makes a mixed selection uniform.
        const int on = IsDlgButtonChecked(window, id) == BST_CHECKED ? 0 : 1;
        writeLayers([on](displayInfo& d) { d.FrameRounded = on; });
        return 0;
    }
    default: return displayPageBase::onCommand(id, code, lParam);
    }
}

// ---- Lines ----------------------------------------------------------------------------------------

mgrDefaultDisplayPropertiesLines::mgrDefaultDisplayPropertiesLines(mgrDefaultDisplayProperties* frame)
    : displayPageBase(frame, "#148") {
    addColour(idPageColour, &displayInfo::LineColor, nullptr);
    addColour(idPageFill, &displayInfo::FillColor, &displayInfo::Fill);
    lines_ = true;
}

void mgrDefaultDisplayPropertiesLines::loadValues() {
    if (!window) return;
    const bool fill = frame_->anyUsesFontOrShape() != 0;
    const bool line = frame_->anyUsesLineStyle() != 0;
    showColourSlot(*slot(idPageColour), fill);
    showColourSlot(*slot(idPageFill), line);
    // These are the same two fields the base onCommand writes for a page that is not the Text
    // page; the two places must stay in step.
    showWidthStyle(&displayInfo::LineWidth, &displayInfo::LineStyle, line);
}

// ---- General --------------------------------------------------------------------------------------

mgrDefaultDisplayPropertiesGeneral::mgrDefaultDisplayPropertiesGeneral(mgrDefaultDisplayProperties* frame)
    : displayPageBase(frame, "#147") {
    // The same LineColor as on the Graphics page, but here with LineOn as its switch, so this
    // combo keeps its "None" entry.
    addColour(idPageColour, &displayInfo::LineColor, &displayInfo::LineOn);
}

void mgrDefaultDisplayPropertiesGeneral::loadValues() {
    if (!window) return;
    const bool any = !frame_->selectedLayers().empty();
    CheckDlgButton(window, idPageDisplay, any ? commonCheckState(frame_, &layerProps::display) : BST_UNCHECKED);
    CheckDlgButton(window, idPagePrint, any ? commonCheckState(frame_, &layerProps::print) : BST_UNCHECKED);
    // The box is disabled only when the switch is fixed for all selected layers. With one free
    // layer among them it stays usable, and onCommand skips the fixed ones.
    EnableWindow(GetDlgItem(window, idPageDisplay), any && !frame_->allDisplayFixed() ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window, idPagePrint), any && !frame_->allPrintFixed() ? TRUE : FALSE);
    showColourSlot(*slot(idPageColour), any);
}

int mgrDefaultDisplayPropertiesGeneral::onCommand(int id, WPARAM code, LPARAM lParam) {
    if ((id != idPageDisplay && id != idPagePrint) || code != BN_CLICKED)
        return displayPageBase::onCommand(id, code, lParam);
    // The user never makes a switch indeterminate: a click turns it on, or off when it was on.
    const int on = IsDlgButtonChecked(window, id) == BST_CHECKED ? 0 : 1;
    for (int i : frame_->selectedLayers()) {
        layerProps& r = frame_->working(i);
        if (id == idPageDisplay && !isDisplayFixed(i)) r.display = on;
        if (id == idPagePrint && !isPrintFixed(i)) r.print = on;
    }
    // Fixed layers kept their value, so the boxes are set from the records again rather than from
    // the value just chosen.
    loadValues();
    return 0;
}

// ---- Templates ------------------------------------------------------------------------------------

namespace {

// Owner drawing is what makes Windows send the draw and measure messages that displayPageBase
// passes on to the colour, width and style combos.
cell drawnCombo(int id) { return combo(id, 14, 9).with(CBS_OWNERDRAWFIXED); }
cell smallCombo(int id) { return combo(id, 8, 9).with(CBS_OWNERDRAWFIXED); }

// The index is the page's place in the dialog: General, Graphics, Text. That is not the order of
// displayPageLayouts; a page finds its template by the name its constructor passes, not by
// position. Any other index gives null.
std::unique_ptr<displayPropertiesPage> makePage(mgrDefaultDisplayProperties* frame, int index) {
    switch (index) {
    case 0: return std::make_unique<mgrDefaultDisplayPropertiesGeneral>(frame);
    case 1: return std::make_unique<mgrDefaultDisplayPropertiesLines>(frame);
    case 2: return std::make_unique<mgrDefaultDisplayPropertiesText>(frame);
    default: return nullptr;
    }
}

}  // namespace

// The names here must match those the page constructors pass, or a page would not find its
// template. Control ids are shared between pages, which works because each page looks them up in
// its own window.
std::vector<dialogLayout> displayPageLayouts() {
    // The Text page is the tallest: the frame's four combos stand two by two to fit the tab.
    return {{"#149",
             "Text",
             {{label("Name:"), field(idPageFontName, 16).with(ES_READONLY).over(2), button("Browse", idPageBrowse)},
              {label("Size:"), number(idPageInches, 6), label("in"), number(idPageMillimetres, 6), label("mm")},
              {label("Color:"), smallCombo(idPageTextColour).over(2)},
              {group("Frame", {{label("Color:"), smallCombo(idPageColour), label("Width:"), smallCombo(idPageWidth)},
                               {label("Fill:"), smallCombo(idPageFill), label("Style:"), smallCombo(idPageStyle)},
                               {check("Rounded Corners", idPageRounded).over(4)}})
                   .over(5)}},
             {}},
            {"#148",
             "Graphics",
             {{label("Color:"), drawnCombo(idPageColour)},
              {label("Width:"), drawnCombo(idPageWidth)},
              {label("Style:"), drawnCombo(idPageStyle)},
              {label("Fill:"), drawnCombo(idPageFill)}},
             {}},
            {"#147",
             "General",
             {{check("Display", idPageDisplay).over(2)},
              {check("Print", idPagePrint).over(2)},
              {label("Color:"), drawnCombo(idPageColour)}},
             {}}};
}

ui::DialogTemplate displayPageTemplate(const dialogLayout& page) {
    ui::DialogTemplate t = resolve(page);
    t.caption.clear();
    // Replaces the whole style of a laid-out dialog: the page is a child without a title bar, and
    // DS_CONTROL lets the Tab key move between its controls and the frame's.
    t.style = WS_CHILD | DS_CONTROL;
    t.rect.x = 2;
    t.rect.y = 16;
    // Rounded corners, Display and Print show a mixed selection as indeterminate.
    for (ui::ControlTemplate& c : t.controls)
        if (c.id == idPageRounded || c.id == idPagePrint) c.style = (c.style & ~0xFu) | BS_3STATE;
    // The template's own caption was cleared above, so the page's title travels in a disabled 1 by
    // 1 text control, where it can still be read by its id.
    t.controls.push_back(ui::ltext(page.caption, idPageCaption, 0, 0, 1, 1, WS_DISABLED));
    return t;
}

void registerDisplayPages(HINSTANCE instance) {
    // Laid out when a dialog first shows them, as the other laid-out dialogs are: the program's
    // start does not measure the pages' texts it may never show.
    for (dialogLayout& page : displayPageLayouts()) {
        // Copied before the call because the lambda's capture moves page, and the order in which
        // arguments are evaluated is unspecified; passing page.name directly could hand over an
        // emptied string. The lambda then owns the layout, which outlives the temporary vector.
        const std::string name = page.name;
        ui::registerDialogMaker(
            name, [page = std::move(page)] { return displayPageTemplate(page); }, instance);
    }
    setDisplayPageMaker(&makePage);
}
