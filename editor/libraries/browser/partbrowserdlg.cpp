// The part browser dialog (partbrowserdlg.h).
#include "editor/libraries/browser/partbrowserdlg.h"

#include <algorithm>

#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/libraries/symlib.h"
#include "platform/ui/resources.h"

namespace {

// The position of each string is the mode number given to descriptionSearch, because the combo box
// reports its selection by index: 0 creates, 1 adds, 2 searches within. Reordering the strings
// changes what a search does.
const char* const kSearchModes[] = {"Create New Part List", "Add to Part List", "Search within Part List"};

// Builds the controls both forms share, afresh for each call since each template takes its list by
// move. The form-switching button is left to the caller because its label differs. In button texts
// "&&" shows one ampersand and a single "&" marks the access key.
std::vector<ui::ControlTemplate> commonControls() {
    using namespace ui;
    return {ltext("&Part Name:", -1, 7, 7, 60, 8), editText(idPbName, 7, 17, 150, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            ltext("Description:", -1, 7, 33, 60, 8),
            editText(idPbDescription, 7, 43, 150, 12, ES_AUTOHSCROLL | ES_READONLY),
            // The list of every part of every library holds only the rows on screen.
            control("", idPbList, vlistClassName, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 60, 150, 100),
            ltext("", idPbStatusEmpty, 7, 163, 1, 8), ltext("Search Message", idPbStatus, 7, 165, 150, 8),
            pushButton("Close", IDCANCEL, 165, 7, 60, 14, WS_TABSTOP),
            defPushButton("&Place", idPbPlace, 165, 25, 60, 14, WS_TABSTOP),
            pushButton("Place && &Close", idPbPlaceClose, 165, 43, 60, 14, WS_TABSTOP),
            pushButton("&Libraries...", idPbLibraries, 165, 61, 60, 14, WS_TABSTOP),
            pushButton("&Help", idPbHelp, 165, 97, 60, 14, WS_TABSTOP)};
}

}  // namespace

// The two template names registered here are the ones the mgrPBrowse constructor chooses between,
// so this must run before a dialog is opened.
void registerPartBrowserResources(HINSTANCE instance) {
    using namespace ui;
    auto basic = commonControls();
    basic.push_back(pushButton("&Advanced >>", idPbSwitchForm, 165, 79, 60, 14, WS_TABSTOP));
    registerDialog(
        {"DLGPBROWBAS", "Part Browser Basic", {0, 0, 232, 180}, std::move(basic), WS_POPUP | WS_CAPTION | WS_SYSMENU},
        instance);
    // The advanced form keeps the basic layout and puts its extra controls from x 232 on, which is
    // the full width of the basic form; hence the wider 400 unit box.
    auto adv = commonControls();
    adv.push_back(pushButton("<< &Basic", idPbSwitchForm, 165, 79, 60, 14, WS_TABSTOP));
    adv.push_back(groupBox("&Description Search", -1, 232, 7, 160, 60));
    adv.push_back(editText(idPbSearchText, 238, 19, 100, 12, ES_AUTOHSCROLL | WS_TABSTOP));
    adv.push_back(comboBox(idPbSearchMode, 238, 35, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP));
    adv.push_back(pushButton("&Search", idPbSearch, 342, 19, 45, 14, WS_TABSTOP));
    adv.push_back(editText(idPbLibrary, 232, 75, 160, 12, ES_AUTOHSCROLL | ES_READONLY));
    // Owner-drawn, so its content comes from onDrawItem.
    adv.push_back(ltext("", idPbPreview, 232, 92, 160, 68, SS_OWNERDRAW));
    adv.push_back(pushButton("&Edit Symbol", idPbEditSymbol, 232, 163, 60, 14, WS_TABSTOP));
    registerDialog(
        {"DLGPBROWADV", "Part Browser Advanced", {0, 0, 400, 185}, std::move(adv), WS_POPUP | WS_CAPTION | WS_SYSMENU},
        instance);
}

// host_ is declared ahead of browser_ in the class, so the adapter exists when the browser
// receives it. That order has to stay. Through the adapter a close request from the browser only
// sets closeAsked, and the command handlers act on it afterwards.
mgrPBrowse::mgrPBrowse(partBrowserHost& host, bool advanced, const std::string& commandName, int modeless)
    : dlgMgr(modeless), host_(host), browser_(host_, commandName), advanced_(advanced) {
    setTemplate(advanced ? "DLGPBROWADV" : "DLGPBROWBAS");
}

// Sizes the buffer from the control's own length plus one for the terminator, then cuts the string
// at the first null. "RES" reads 3, uses a buffer of 4 and returns 3 characters; an empty or
// absent control gives an empty string.
std::string mgrPBrowse::itemText(int id) {
    const int n = GetWindowTextLength(GetDlgItem(window, id));
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    getItemText(id, text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

void mgrPBrowse::fillList() {
    // Maps list rows to record numbers, leaving out records that are not visible: with records 0
    // and 2 visible and 1 not, the map is {0, 2} and row 1 means record 2. It has to be rebuilt
    // whenever the records or their visibility change.
    rowToRecord_.clear();
    const auto& records = browser_.records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].visible) rowToRecord_.push_back(static_cast<int>(i));
    // The control asks for the rows it shows.
    SendDlgItemMessage(window, idPbList, vlmReload, 0, 0);
}

LRESULT mgrPBrowse::onListNotify(UINT msg, WPARAM wParam, LPARAM lParam) {
    // These two notifications carry the control id in wParam; the others point to a vlistReq in
    // lParam that holds it. With neither, the id becomes 0 and the message is answered with -2,
    // like one for another control.
    const bool rowsGone = msg == vlnRowGone || msg == vlnAllRowsGone;
    const int id = rowsGone ? static_cast<int>(wParam)
                   : lParam ? reinterpret_cast<const vlistReq*>(lParam)->controlId
                            : 0;
    if (id != idPbList) return -2;
    const auto& records = browser_.records();
    return vlistAnswerByPosition(msg, lParam, static_cast<int>(rowToRecord_.size()), [&](int row) {
        // The map dates from the last fillList, so the record number is checked against the
        // present list; one out of range gives an empty text instead of a read past the end.
        const int at = rowToRecord_[static_cast<std::size_t>(row)];
        return at >= 0 && at < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(at)].name.c_str()
                                                                : "";
    });
}

int mgrPBrowse::listRows() const { return static_cast<int>(SendDlgItemMessage(window, idPbList, LB_GETCOUNT, 0, 0)); }

void mgrPBrowse::refreshFields() {
    // Setting the texts below raises the same EN_CHANGE as typing does. While this flag is up
    // onCommand ignores it; otherwise the refresh would be taken for an edit and call back into
    // itself.
    filling_ = true;
    // Written only when different, because setting an edit control's text moves the caret to the
    // start, which would disturb somebody typing.
    if (itemText(idPbName) != browser_.nameField()) setItemText(idPbName, browser_.nameField().c_str());
    setItemText(idPbDescription, browser_.description().c_str());
    setItemText(idPbStatus, browser_.status().c_str());
    if (advanced_) setItemText(idPbLibrary, browser_.libraryName().c_str());
    // Stays -1 when the selected record has no row, for instance because the filter hides it.
    int row = -1;
    for (std::size_t r = 0; r < rowToRecord_.size(); ++r)
        if (rowToRecord_[r] == browser_.selection()) row = static_cast<int>(r);
    SendDlgItemMessage(window, idPbList, vlmSelect, vlnAt, row);
    const bool place = host_.canPlace();
    EnableWindow(GetDlgItem(window, idPbPlace), place);
    EnableWindow(GetDlgItem(window, idPbPlaceClose), place);
    filling_ = false;
}

int mgrPBrowse::initDialog() {
    // The part list and its filter come first, since fillList reads the visible flags they leave
    // behind.
    browser_.ensurePartList();
    browser_.applyNameFilter();
    if (advanced_)
        for (const char* mode : kSearchModes)
            SendDlgItemMessage(window, idPbSearchMode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
    SendDlgItemMessage(window, idPbSearchMode, CB_SETCURSEL, 0, 0);
    SendDlgItemMessage(window, idPbList, vlmStart, 0, 0);
    fillList();
    filling_ = true;
    setItemText(idPbName, browser_.nameField().empty() ? browser_.filter().c_str() : browser_.nameField().c_str());
    filling_ = false;
    refreshFields();
    return 1;
}

// Ensures the part list again each time the dialog is activated. The rows are then rebuilt, as the
// row map would be out of step if the records had been renewed.
int mgrPBrowse::onActivate() {
    browser_.ensurePartList();
    fillList();
    refreshFields();
    return 0;
}

int mgrPBrowse::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == idPbName && code == EN_CHANGE) {
        if (filling_) return 0;
        // The list is refilled only if the edit changed the filter. A pattern such as "R*" does,
        // while a plain name only moves the selection, which refreshFields shows.
        const std::string before = browser_.filter();
        browser_.nameEdited(itemText(idPbName));
        if (browser_.filter() != before) fillList();
        refreshFields();
        return 0;
    }
    if (id == idPbList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const int row = static_cast<int>(SendDlgItemMessage(window, idPbList, vlmGetCurSel, 0, 0));
        // Covers the no-selection result of -1 as well as a row beyond the map.
        if (row < 0 || row >= static_cast<int>(rowToRecord_.size())) return 0;
        if (code == LBN_SELCHANGE) browser_.selectionChanged(rowToRecord_[static_cast<std::size_t>(row)]);
        else browser_.doubleClick(rowToRecord_[static_cast<std::size_t>(row)]);
        refreshFields();
        // A double click can run the configured command, which may ask to close. The flag is
        // cleared before the cancel is sent so that the request is used once.
        if (host_.closeAsked) {
            host_.closeAsked = false;
            return dlgMgr::onCommand(IDCANCEL, 0, 0);
        }
        return 0;
    }
    // Enter reaches the dialog as the default button's command; in the name field holding a
    // pattern it takes the selected entry into the field instead of placing.
    if ((id == idPbPlace || id == idPbPlaceClose) && GetFocus() == GetDlgItem(window, idPbName) &&
        browser_.nameField().find_first_of("?*") != std::string::npos) {
        browser_.defaultButton();
        refreshFields();
        return 0;
    }
    if (id == IDOK) {
        // Enter: the default button's command (Enter on a pattern takes the selected entry).
        if (GetFocus() == GetDlgItem(window, idPbSearchText)) return dlgMgr::onCommand(idPbSearch, BN_CLICKED, 0);
        browser_.defaultButton();
        refreshFields();
        if (host_.closeAsked) {
            host_.closeAsked = false;
            return dlgMgr::onCommand(IDCANCEL, 0, 0);
        }
        return 0;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

// Carries out a button's work and returns -1 when the dialog is to close, 0 when it stays open.
int mgrPBrowse::apply(int id) {
    switch (id) {
    case idPbPlace:
    case idPbPlaceClose: {
        // The id goes along so that the browser can tell Place from Place & Close; the latter's
        // close request comes back through closeAsked.
        browser_.place(id);
        refreshFields();
        const bool close = host_.closeAsked;
        host_.closeAsked = false;
        return close ? -1 : 0;
    }
    case idPbEditSymbol: {
        const bool opened = browser_.editSymbol();
        // The return value already decides about closing here, so a request left in the flag is
        // dropped; it would otherwise end the dialog at some later command.
        host_.closeAsked = false;
        return opened ? -1 : 0;
    }
    case idPbSwitchForm:
        // This form closes; the host shows the other one in its place.
        return host_.switchForm() ? -1 : 0;
    case idPbSearch: {
        const int mode = static_cast<int>(SendDlgItemMessage(window, idPbSearchMode, CB_GETCURSEL, 0, 0));
        // The combo box reports -1 when nothing is selected, which is taken as mode 0.
        browser_.descriptionSearch(itemText(idPbSearchText), mode < 0 ? 0 : mode);
        // Rows before fields: refreshFields looks the selection up in the map that fillList makes.
        fillList();
        refreshFields();
        return 0;
    }
    default: return 0;
    }
}

int mgrPBrowse::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id != idPbPreview || !item) return 0;
    // The preview draws with its own view and no grid: the editor's grid settings ("GRIDON",
    // "GRIDSIZE") are neither read nor changed here.
    grODWin device(0);
    device.attachDC(item->hDC);
    device.beginDraw(1, nullptr, nullptr);
    const int pixelsWide = item->rcItem.right - item->rcItem.left;
    const int pixelsHigh = item->rcItem.bottom - item->rcItem.top;
    const libsymdef* symbol = browser_.previewSymbol();
    // With no symbol, or a box without area, drawing is skipped but beginDraw and endDraw still
    // pair up.
    if (symbol && symbol->body && pixelsWide > 0 && pixelsHigh > 0) {
        const partPreviewView v = browser_.previewView();
        device.viewOrigin = point{v.left, v.top};
        // At least 1 each way, so that a view without width or height cannot give the mapping a
        // zero extent.
        device.viewWidth = std::max(1, v.right - v.left);
        device.viewHeight = std::max(1, v.bottom - v.top);
        device.viewportX = item->rcItem.left;
        device.viewportY = item->rcItem.top;
        device.viewportWidth = pixelsWide;
        device.viewportHeight = pixelsHigh;
        // Comes after the view and viewport are set, as it works from them: the view's top left
        // corner lands on the top left corner of the control's box.
        device.applyMapping();
        currentDeviceScope scope(&device);
        // The view is in symbol coordinates: the symbol's origin stands where it is.
        symbol->drawPlaced(&device, symbol->origin(), 0, 0, symdef::drawNormal, 0);
    }
    device.endDraw(0, nullptr);
    return 1;
}
