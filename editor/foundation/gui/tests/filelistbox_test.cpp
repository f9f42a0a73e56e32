/*
 * Drives a list box with a CFileListBox attached by sending it the messages a user's clicks and
 * keys would cause, then compares the row texts, the row colours and the state of the in-place
 * editor. The fixture puts the list in a host window whose procedure hands messages back to the
 * control through a file-level pointer, so that pointer has to follow the control's lifetime.
 * Tests usually fill the list, which also paints it, open the editor, type, and end the edit by
 * moving the focus, Enter or Escape. One test calls the drawing method directly and compares
 * pixels.
 */
#include "editor/foundation/gui/filelistbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/gui/utilresources.h"
#include "editor/foundation/gui/tests/dlgtest.h"
#include "platform/gfx/device.h"
#include "platform/ui/paint.h"

namespace {

// Given to the list as its child id at creation and again as CtlID in the hand-made draw request,
// so that the two agree.
constexpr int kListId = 410;

// A window procedure is a plain function and cannot reach the fixture, hence this pointer. It is
// null outside the span between the end of SetUp and the start of TearDown.
CFileListBox* theList = nullptr;

// The window that holds the list box hands it the list's notifications, as the netlist settings
// dialog does.
LRESULT hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    // The control answers through r when reflect returns true. The null test matters because
    // Windows sends messages to the host while it is being created and destroyed, when there is no
    // control to ask.
    if (theList && theList->reflect(msg, wParam, lParam, &r)) return r;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Owns the host window, its list child and the control attached to that child, made in this order
// and released in reverse.
class FileListBoxTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        registerUtilityResources();
        // Window classes have to be registered before CreateWindowEx names them, so this precedes
        // the creation of the list.
        ui::registerControlClasses();
        WNDCLASS wc;
        wc.lpfnWndProc = hostProc;
        wc.lpszClassName = "FileListHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "FileListHost", "Netlist", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0,
                              nullptr);
        // Owner drawing, LBS_NOTIFY and LBS_WANTKEYBOARDINPUT make the list send its draw
        // requests, clicks and keys to the parent, which is how they reach the control through
        // hostProc. LBS_HASSTRINGS keeps the texts in the list, where they can be read back.
        list = CreateWindowEx(0, WC_LISTBOX, "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                  LBS_NOTIFY | LBS_WANTKEYBOARDINPUT,
                              10, 10, 300, 200, host, static_cast<HMENU>(kListId), 0, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so no test uses the control
        // without a list.
        ASSERT_NE(list, 0u);
        files = std::make_unique<CFileListBox>();
        files->attach(list);
        // Set after attach, so that hostProc does not call a control that has no list yet.
        theList = files.get();
    }
    void TearDown() override {
        // Cleared first: DestroyWindow below still sends messages through hostProc, and by then
        // the control is gone. Destroying the host destroys the child list too.
        theList = nullptr;
        files.reset();
        DestroyWindow(host);
        DialogTest::TearDown();
    }

    // The placeholder counts as a row with an empty text, so a list that holds it ends in "" here.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < files->rowCount(); ++i) out.push_back(files->rowText(i));
        return out;
    }
    // Draws every row, as a paint does.
    void paint() {
        // WM_PRINTCLIENT draws at once into the memory device, so no message loop or visible
        // screen area is needed.
        HDC dc = plat::gfx::createMemoryDevice(300, 200);
        SendMessage(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        DeleteDC(dc);
    }
    // The editor must be open, as the characters go straight to its edit field. The cast keeps a
    // char above 127 from being sign-extended into a huge WPARAM.
    void type(const std::string& text) {
        for (char c : text) SendMessage(files->editor.edit(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    // Appends to the rows already there and then paints; the tests expect the placeholder at the
    // end afterwards.
    void fill(const std::vector<std::string>& names) {
        for (const std::string& n : names) files->AddString(n.c_str());
        paint();
    }
    // Asks the list where the row is, so the point holds for whatever row height is in use. The
    // row must exist, or the rectangle is not filled in.
    void click(int row) {
        RECT r;
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 4), static_cast<WORD>(r.top + 2));
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(list, WM_LBUTTONUP, 0, at);
    }
    // The colour of a row is kept in its item data, next to the text.
    COLORREF colourOf(int row) const {
        return static_cast<COLORREF>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    }

    HWND host = 0;
    HWND list = 0;
    std::unique_ptr<CFileListBox> files;
};

TEST_F(FileListBoxTest, PlaceholderStaysLastAndEditingInsertsAboveIt) {
    fill({"a.tpl", "b.tpl"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", ""}));

    // New, a name, and the field loses the focus: the entry goes in above the placeholder.
    EXPECT_EQ(files->newEntry(), 2);
    EXPECT_EQ(files->editor.shown, 1);
    EXPECT_EQ(GetFocus(), files->editor.edit());
    type("c.tpl");
    SetFocus(list);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", "c.tpl", ""}));
    EXPECT_EQ(files->editor.shown, 0);
    // Holds whether the window is hidden or gone. After Enter, further down, the handle itself has
    // to be 0.
    EXPECT_FALSE(IsWindowVisible(files->editor.window()));

    // Enter commits and closes the editor.
    EXPECT_EQ(files->newEntry(), 3);
    type("d.tpl");
    SendMessage(files->editor.edit(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", "c.tpl", "d.tpl", ""}));
    EXPECT_EQ(files->editor.window(), 0u);
    // The focus returns to the list, so that the keyboard goes on working there.
    EXPECT_EQ(GetFocus(), list);

    // Escape leaves the list as it was.
    files->newEntry();
    type("e.tpl");
    SendMessage(files->editor.edit(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", "c.tpl", "d.tpl", ""}));
    EXPECT_EQ(files->editor.shown, 0);
}

TEST_F(FileListBoxTest, NewOnAnEmptyListAddsThePlaceholder) {
    paint();  // an empty list shows the placeholder without holding a row
    EXPECT_EQ(files->rowCount(), 0);
    // With no row to edit, newEntry first adds the placeholder as a real row, so the count goes
    // from 0 to 1 before a name is typed.
    EXPECT_EQ(files->newEntry(), 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{""}));
    EXPECT_EQ(files->editor.shown, 1);
    EXPECT_EQ(files->newEntry(), 0);  // already editing
    type("first.tpl");
    SetFocus(list);
    paint();
    EXPECT_EQ(rows(), (std::vector<std::string>{"first.tpl", ""}));
}

TEST_F(FileListBoxTest, EditingAnEntryReplacesIt) {
    // Differs from the default text colour, so that a kept colour can be told from a reset one.
    const COLORREF red = RGB(200, 0, 0);
    files->AddString("a.tpl", &red);
    fill({"b.tpl"});
    // editSelected works on the current selection, which has to be set first. The later calls rely
    // on row 0 still being selected after a commit.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    files->editSelected();
    char text[64];
    GetWindowText(files->editor.edit(), text, sizeof text);
    EXPECT_STREQ(text, "a.tpl");

    SetWindowText(files->editor.edit(), "A.TPL");  // the same name in other letter case
    SetFocus(list);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", ""}));
    EXPECT_EQ(colourOf(0), red);

    files->editSelected();
    SetWindowText(files->editor.edit(), "");  // an empty text changes nothing
    SetFocus(list);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", ""}));

    files->editSelected();
    SetWindowText(files->editor.edit(), "x.tpl");
    SendMessage(files->editor.edit(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"x.tpl", "b.tpl", ""}));
    // A really new name drops the red of the old entry, whereas the change of letter case above
    // kept both text and colour.
    EXPECT_EQ(colourOf(0), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(FileListBoxTest, SecondClickOrDoubleClickEdits) {
    fill({"a.tpl", "b.tpl"});
    click(1);
    // The first click selects and is remembered in clickedIndex. A second click on that same row
    // opens the editor and puts the memory back to -1.
    EXPECT_EQ(files->clickedIndex, 1);
    EXPECT_EQ(files->editor.shown, 0);
    click(1);
    EXPECT_EQ(files->editor.shown, 1);
    EXPECT_EQ(files->editIndex, 1);
    EXPECT_EQ(files->clickedIndex, -1);
    // Closes the editor, so that the next part starts from a plain list.
    SendMessage(files->editor.edit(), WM_KEYDOWN, VK_ESCAPE, 0);

    click(0);
    // The click before supplies the first press and release of a double click. The point (4, 2)
    // lies in row 0, at the top of the unscrolled list.
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 2));
    EXPECT_EQ(files->editor.shown, 1);
    EXPECT_EQ(files->editIndex, 0);
}

TEST_F(FileListBoxTest, DeleteAndMove) {
    fill({"a.tpl", "b.tpl", "c.tpl"});
    // Three names take rows 0 to 2, so row 3 is the placeholder; -1 reports a refused deletion.
    EXPECT_EQ(files->deleteRow(3), -1);  // the placeholder stays
    EXPECT_EQ(files->deleteRow(-1), -1);

    SendMessage(list, LB_SETCURSEL, 0, 0);
    files->moveUp();  // the first row cannot go up
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", "b.tpl", "c.tpl", ""}));
    const COLORREF blue = RGB(0, 0, 200);
    files->setRowColour(0, &blue);
    files->moveDown();
    EXPECT_EQ(rows(), (std::vector<std::string>{"b.tpl", "a.tpl", "c.tpl", ""}));
    // The selection follows the moved row from 0 to 1, so repeated moves carry the same entry
    // along.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(colourOf(1), GetSysColor(COLOR_WINDOWTEXT));  // a moved row has the default colour
    SendMessage(list, LB_SETCURSEL, 2, 0);
    files->moveDown();  // the row above the placeholder stays
    EXPECT_EQ(rows(), (std::vector<std::string>{"b.tpl", "a.tpl", "c.tpl", ""}));
    // Row 2 is still selected after the refused move, so c.tpl changes places with a.tpl.
    files->moveUp();
    EXPECT_EQ(rows(), (std::vector<std::string>{"b.tpl", "c.tpl", "a.tpl", ""}));

    SendMessage(list, LB_SETCURSEL, 3, 0);
    files->moveUp();  // nor does the placeholder move
    EXPECT_EQ(rows(), (std::vector<std::string>{"b.tpl", "c.tpl", "a.tpl", ""}));

    // The Delete key deletes the selected row; the row now there is selected.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    // The caret is set as well as the selection, because the key notification a list sends to its
    // parent carries the caret's row.
    SendMessage(list, LB_SETCARETINDEX, 0, 0);
    SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"c.tpl", "a.tpl", ""}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    // Deleting a.tpl leaves c.tpl and the placeholder, and the result equals that count of 2.
    EXPECT_EQ(files->deleteRow(1), 2);

    // While the editor is open the buttons leave the rows alone.
    files->newEntry();
    EXPECT_EQ(files->deleteRow(0), -1);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    files->moveDown();
    EXPECT_EQ(rows(), (std::vector<std::string>{"c.tpl", ""}));
}

TEST_F(FileListBoxTest, CommaRestoresTheTextAndWarns) {
    fill({"a.tpl"});
    // The answer is scripted before the typing, since the box appears while the comma is being
    // handled.
    responder->onMessageBox(IDOK, "Comma is a reserved character!");
    SendMessage(list, LB_SETCURSEL, 0, 0);
    files->editSelected();
    type("b,");
    char text[64];
    GetWindowText(files->editor.edit(), text, sizeof text);
    // The comma discards the b typed before it as well: the field is back at the text it had when
    // the editor opened.
    EXPECT_STREQ(text, "a.tpl");
    EXPECT_EQ(responder->boxes().size(), 1u);
    SetFocus(list);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.tpl", ""}));
}

TEST_F(FileListBoxTest, LongPathsShowTheirEnd) {
    const std::string path = "/home/designer/projects/amplifier/netlists/templates/board.tpl";
    fill({path, "short.tpl"});
    constexpr int height = 16;
    // Builds the draw request the list would send and calls DrawItem itself, so that a row can
    // have a width other than the list's. The caller deletes the returned device.
    auto draw = [&](int row, int width) {
        HDC dc = plat::gfx::createMemoryDevice(width, height);
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_LISTBOX;
        item.CtlID = kListId;
        item.itemID = static_cast<UINT>(row);
        item.itemAction = ODA_DRAWENTIRE;
        item.hwndItem = list;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, width, height};
        files->DrawItem(&item);
        return dc;
    };
    // Tells whether column x holds a pixel that is not white, taking white as the row's
    // background.
    auto inked = [](HDC dc, int x) {
        plat::gfx::PixelView px;
        plat::gfx::devicePixels(dc, px);
        for (int y = 0; y < px.height; ++y) {
            if (px.colorAt(x, y) != RGB(255, 255, 255)) return true;
        }
        return false;
    };
    SIZE size{};
    // The size of this device does not matter, as it serves to measure the text and nothing is
    // drawn on it.
    HDC measure = plat::gfx::createMemoryDevice(10, 10);
    GetTextExtentPoint32(measure, path.c_str(), static_cast<int>(path.size()), &size);
    DeleteDC(measure);
    // Makes sure that a row 100 wide cuts off more than 20 columns; otherwise the comparison below
    // would show nothing.
    ASSERT_GT(size.cx, 120);

    // Wide enough: drawn from the left. Too narrow: the same pixels, moved so that the end shows.
    HDC wide = draw(0, size.cx + 20);
    HDC narrow = draw(0, 100);
    plat::gfx::PixelView w, n;
    plat::gfx::devicePixels(wide, w);
    plat::gfx::devicePixels(narrow, n);
    // For a text 300 wide the shift is 200: column 0 of the narrow row must equal column 200 of
    // the wide one, and column 99 must equal column 299, the last of the text.
    const int shift = size.cx - 100;
    int same = 0;
    for (int x = 0; x < 100; ++x) {
        bool column = true;
        for (int y = 0; y < height; ++y) column = column && n.at(x, y) == w.at(x + shift, y);
        // Adds 1 for a column whose 16 pixels match, so a failure shows how many of the 100 did.
        same += column;
    }
    EXPECT_EQ(same, 100);
    DeleteDC(wide);
    DeleteDC(narrow);

    // A name that fits stays at the left: ink in the first 10 columns and none in the last 20.
    HDC shortRow = draw(1, 100);
    bool left = false, right = false;
    for (int x = 0; x < 10; ++x) left = left || inked(shortRow, x);
    for (int x = 80; x < 100; ++x) right = right || inked(shortRow, x);
    EXPECT_TRUE(left);
    EXPECT_FALSE(right);
    DeleteDC(shortRow);
}

}  // namespace
