// Tree views as the workspace manager uses them, and the image lists they draw from: a multiple
// selection kept by the program in the item states, lazy children asked again after the reset of
// the expanded-once state, images with overlays and state images, bold and cut items, hit tests,
// redraw locks, item data given back on deletion.
#include "platform/gfx/device.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/uitest.h"

#include <cstring>

using uitest::UiTest;

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0), kBlue = RGB(0, 0, 200), kGreen = RGB(0, 160, 0), kKey = RGB(255, 0, 255);

// A strip of 16x16 images: solid squares of the colours given; a colour of kGreen is a 6x6 dot in
// the bottom-left corner over the transparent key colour (an overlay).
HBITMAP makeStrip(const std::vector<COLORREF>& colors) {
    HDC screen = plat::gfx::createScreenDC();
    HBITMAP bmp = CreateCompatibleBitmap(screen, 16 * static_cast<int>(colors.size()), 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const int x = static_cast<int>(i) * 16;
        HBRUSH key = CreateSolidBrush(kKey);
        RECT all{x, 0, x + 16, 16};
        FillRect(dc, &all, key);
        DeleteObject(key);
        HBRUSH b = CreateSolidBrush(colors[i]);
        RECT r = colors[i] == kGreen ? RECT{x, 10, x + 6, 16} : RECT{x + 2, 2, x + 14, 14};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteDC(screen);
    return bmp;
}

class TreeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        uitest::log().handler = [this](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<INT_PTR> {
            if (m != WM_NOTIFY) return std::nullopt;
            const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lp);
            if (tv->hdr.code == TVN_ITEMEXPANDING && tv->action == TVE_EXPAND) {
                ++asked;
                if (fill) fill(tv->itemNew.hItem);
            }
            if (tv->hdr.code == TVN_DELETEITEM) freed.push_back(tv->itemOld.lParam);
            return std::nullopt;
        };
        dlg = makeDialog({ui::control(
            "", 1012, WC_TREEVIEW, WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0, 200, 150)});
        tree = GetDlgItem(dlg, 1012);
    }
    HTREEITEM add(HTREEITEM parent, const char* text, LPARAM data, UINT state = 0, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT ins;
        ins.hParent = parent;
        ins.hInsertAfter = after;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        ins.item.pszText = const_cast<char*>(text);
        ins.item.lParam = data;
        ins.item.state = state;
        ins.item.stateMask = 0xFFFF;
        return static_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    void setState(HTREEITEM h, UINT state, UINT mask) {
        TVITEM it;
        it.mask = TVIF_STATE;
        it.hItem = h;
        it.state = state;
        it.stateMask = mask;
        SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    bool selected(HTREEITEM h) {
        return SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(h), TVIS_SELECTED) != 0;
    }
    RECT labelRect(HTREEITEM h) {
        RECT r{};
        std::memcpy(static_cast<void*>(&r), &h, sizeof h);
        SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    HTREEITEM next(UINT flag, HTREEITEM h = 0) {
        return static_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, flag, static_cast<LPARAM>(h)));
    }
    HTREEITEM hit(POINT pt, UINT& flags) {
        TVHITTESTINFO info;
        info.pt = pt;
        const auto h = static_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        flags = info.flags;
        return h;
    }

    // The workspace manager's click rule, on the item under a point: plain click selects only it;
    // Ctrl toggles it; Shift selects the visible range from the focus item to it.
    void click(POINT pt, bool ctrl, bool shift) {
        UINT flags = 0;
        const HTREEITEM h = hit(pt, flags);
        if (!h || !(flags & TVHT_ONITEM)) return;
        auto clearAll = [&] {
            for (HTREEITEM x = next(TVGN_ROOT); x; x = next(TVGN_NEXTVISIBLE, x)) setState(x, 0, TVIS_SELECTED);
        };
        if (ctrl && !shift) {
            if (selected(h)) {
                setState(h, 0, TVIS_SELECTED);
            } else {
                setState(h, TVIS_SELECTED, TVIS_SELECTED);
                focus = h;
            }
            return;
        }
        clearAll();
        if (shift && focus) {
            bool inRange = false;
            for (HTREEITEM x = next(TVGN_ROOT); x; x = next(TVGN_NEXTVISIBLE, x)) {
                const bool end = x == focus || x == h;
                if (end || inRange) setState(x, TVIS_SELECTED, TVIS_SELECTED);
                if (end && focus != h) inRange = !inRange;
            }
            return;
        }
        SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(h));
        setState(h, TVIS_SELECTED, TVIS_SELECTED);
        focus = h;
    }
    POINT on(HTREEITEM h) {
        const RECT r = labelRect(h);
        return POINT{r.left + 3, r.top + 2};
    }
    plat::gfx::PixelView paint(HDC& mem) {
        RECT client;
        GetClientRect(tree, &client);
        mem = plat::gfx::createMemoryDevice(client.right, client.bottom);
        SendMessage(tree, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
        plat::gfx::PixelView px;
        EXPECT_TRUE(plat::gfx::devicePixels(mem, px));
        return px;
    }

    HWND dlg = 0, tree = 0;
    HTREEITEM focus = 0;
    int asked = 0;
    std::function<void(HTREEITEM)> fill;
    std::vector<LPARAM> freed;
};

TEST_F(TreeTest, MultipleSelectionByCtrlShiftAndRangeIsKeptAndDrawn) {
    HTREEITEM root = add(TVI_ROOT, "Workspace", 1);
    std::vector<HTREEITEM> files;
    for (int i = 0; i < 5; ++i) files.push_back(add(root, ("file" + std::to_string(i) + ".sch").c_str(), 10 + i));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
    auto selection = [&] {
        std::string s;
        for (HTREEITEM f : files) s += selected(f) ? '1' : '0';
        return s;
    };
    click(on(files[1]), false, false);
    EXPECT_EQ("01000", selection());
    click(on(files[3]), true, false);
    EXPECT_EQ("01010", selection());
    click(on(files[1]), true, false);  // Ctrl on a selected item deselects it
    EXPECT_EQ("00010", selection());
    click(on(files[0]), false, true);  // range from the focus (file3) up to file0
    EXPECT_EQ("11110", selection());
    click(on(files[4]), false, true);
    EXPECT_EQ("00011", selection());
    // Every selected item is drawn selected, not only the caret.
    HDC mem = 0;
    const auto px = paint(mem);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const RECT r = labelRect(files[i]);
        const bool highlighted = px.colorAt(r.left + 1, r.top + 1) == GetSysColor(COLOR_HIGHLIGHT);
        EXPECT_EQ(i >= 3, highlighted) << i;
    }
    DeleteDC(mem);
    DestroyWindow(dlg);
}

TEST_F(TreeTest, LazyChildrenAreAskedAgainAfterTheReset) {
    HTREEITEM folder = add(TVI_ROOT, "Libraries", 1);
    TVITEM it;
    it.mask = TVIF_CHILDREN;
    it.hItem = folder;
    it.cChildren = 1;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
    int made = 0;
    fill = [&](HTREEITEM h) {
        add(h, "part.lib", 100 + made);
        ++made;
    };
    auto children = [&] {
        int n = 0;
        for (HTREEITEM c = next(TVGN_CHILD, folder); c; c = next(TVGN_NEXT, c)) ++n;
        return n;
    };
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder)));
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(folder));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder));
    EXPECT_EQ(1, asked);  // once only, while the expanded-once state holds
    EXPECT_EQ(1, children());
    // Collapse with reset: the children go, with their data, and the next expansion asks again.
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, static_cast<LPARAM>(folder));
    EXPECT_EQ(0, children());
    EXPECT_EQ((std::vector<LPARAM>{100}), freed);
    EXPECT_EQ(0, SendMessage(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(folder), TVIS_EXPANDEDONCE));
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder));
    EXPECT_EQ(2, asked);
    // The program may reset the state itself, keeping the children.
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(folder));
    setState(folder, 0, TVIS_EXPANDEDONCE);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder));
    EXPECT_EQ(3, asked);
    EXPECT_EQ(2, children());
    DestroyWindow(dlg);
    EXPECT_EQ((std::vector<LPARAM>{100, 1, 101, 102}), freed);  // every item's data once
}

TEST_F(TreeTest, ImagesOverlaysStateImagesBoldCutAndHitTests) {
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    HBITMAP strip = makeStrip({kRed, kBlue, kGreen});
    EXPECT_EQ(0, ImageList_AddMasked(images, strip, kKey));
    EXPECT_EQ(3, ImageList_GetImageCount(images));
    EXPECT_TRUE(ImageList_SetOverlayImage(images, 2, 1));
    HIMAGELIST states = ImageList_Create(16, 16, ILC_MASK, 2, 2);
    HBITMAP stateStrip = makeStrip({kKey, kBlue});
    EXPECT_EQ(0, ImageList_AddMasked(states, stateStrip, kKey));
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(images));
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_STATE, static_cast<LPARAM>(states));

    HTREEITEM plain = add(TVI_ROOT, "design", 1);
    HTREEITEM over = add(TVI_ROOT, "design", 2, INDEXTOOVERLAYMASK(1));
    HTREEITEM withState = add(TVI_ROOT, "design", 3, INDEXTOSTATEIMAGEMASK(1));
    HTREEITEM bold = add(TVI_ROOT, "design", 4, TVIS_BOLD);
    HTREEITEM cut = add(TVI_ROOT, "design", 5, TVIS_CUT);

    HDC mem = 0;
    const auto px = paint(mem);
    auto iconAt = [&](HTREEITEM h) {
        const RECT label = labelRect(h);
        return POINT{label.left - 3 - 16, label.top + (label.bottom - label.top - 16) / 2};
    };
    const POINT p0 = iconAt(plain), p1 = iconAt(over), p2 = iconAt(withState), p4 = iconAt(cut);
    EXPECT_EQ(kRed, px.colorAt(p0.x + 8, p0.y + 8));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), px.colorAt(p0.x, p0.y));  // the key colour left alone
    EXPECT_EQ(kGreen, px.colorAt(p1.x + 3, p1.y + 13));            // overlay 1 over the image
    EXPECT_EQ(kRed, px.colorAt(p1.x + 8, p1.y + 8));
    EXPECT_EQ(kBlue, px.colorAt(p2.x - 16 + 8, p2.y + 8));  // state image before the image
    EXPECT_EQ(kRed, px.colorAt(p2.x + 8, p2.y + 8));
    const COLORREF ghost = px.colorAt(p4.x + 8, p4.y + 8);  // the cut look: blended
    EXPECT_NE(kRed, ghost);
    EXPECT_GT(GetGValue(ghost), 0);
    DeleteDC(mem);

    // A bold label is wider than the same text in the normal weight.
    const RECT normalLabel = labelRect(plain), boldLabel = labelRect(bold);
    EXPECT_GT(boldLabel.right - boldLabel.left, normalLabel.right - normalLabel.left);

    UINT flags = 0;
    EXPECT_EQ(withState, hit(POINT{p2.x - 8, p2.y + 8}, flags));
    EXPECT_EQ(TVHT_ONITEMSTATEICON, flags);
    EXPECT_EQ(withState, hit(POINT{p2.x + 8, p2.y + 8}, flags));
    EXPECT_EQ(TVHT_ONITEMICON, flags);
    EXPECT_EQ(withState, hit(POINT{labelRect(withState).left + 4, p2.y + 8}, flags));
    EXPECT_EQ(TVHT_ONITEMLABEL, flags);
    EXPECT_EQ(withState, hit(POINT{labelRect(withState).right + 4, p2.y + 8}, flags));
    EXPECT_EQ(TVHT_ONITEMRIGHT, flags);

    DestroyWindow(dlg);
    DeleteObject(strip);
    DeleteObject(stateStrip);
    EXPECT_TRUE(ImageList_Destroy(images));
    EXPECT_TRUE(ImageList_Destroy(states));
    EXPECT_FALSE(ImageList_Destroy(images));
}

int compareData(LPARAM a, LPARAM b, LPARAM descending) {
    return descending ? static_cast<int>(b - a) : static_cast<int>(a - b);
}

TEST_F(TreeTest, RedrawLockSortedChildrenAndItemData) {
    RECT dirty;
    UpdateWindow(tree);
    SendMessage(tree, WM_SETREDRAW, FALSE, 0);
    HTREEITEM root = add(TVI_ROOT, "root", 1);
    for (LPARAM d : {5, 3, 9}) {
        HTREEITEM h = add(root, ("n" + std::to_string(d)).c_str(), d);
        add(h, "leaf-b", d * 10 + 2);
        add(h, "leaf-a", d * 10 + 1);
    }
    EXPECT_FALSE(GetUpdateRect(tree, &dirty, FALSE));  // nothing drawn while locked
    SendMessage(tree, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(GetUpdateRect(tree, &dirty, FALSE));

    TVSORTCB cb;
    cb.hParent = root;
    cb.lpfnCompare = compareData;
    cb.lParam = 1;
    SendMessage(tree, TVM_SORTCHILDRENCB, TRUE, reinterpret_cast<LPARAM>(&cb));
    std::vector<LPARAM> order;
    for (HTREEITEM c = next(TVGN_CHILD, root); c; c = next(TVGN_NEXT, c)) {
        TVITEM it;
        it.mask = TVIF_PARAM;
        it.hItem = c;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        order.push_back(it.lParam);
        it.hItem = next(TVGN_CHILD, c);
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        order.push_back(it.lParam);
    }
    EXPECT_EQ((std::vector<LPARAM>{9, 92, 5, 52, 3, 32}), order);  // descending, children too

    HTREEITEM sorted = add(TVI_ROOT, "m", 7, 0, TVI_SORT);
    add(TVI_ROOT, "a", 8, 0, TVI_SORT);
    EXPECT_EQ(sorted, next(TVGN_NEXT, next(TVGN_ROOT)));  // a, m, root

    SendMessage(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(root));
    EXPECT_EQ(10u, freed.size());  // the item, its three children and their six leaves
    DestroyWindow(dlg);
    EXPECT_EQ(12u, freed.size());
}

}  // namespace

// On the screen, a tree without a font of its own writes in the desktop's dialog font at the
// desktop's size: its rows grow with the text scale (GDK_DPI_SCALE), as the dialogs do.
TEST_F(TreeTest, RowsGrowWithTheDesktopsTextScale) {
    SendMessage(tree, WM_SETFONT, 0, FALSE);  // as a view's tree has: no font of its own
    add(TVI_ROOT, "row", 1);
    const int plain = static_cast<int>(SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0));
    ui::setScreenDialogFont("DejaVu Sans", 20);  // a text scale of about 1.5
    const int scaled = static_cast<int>(SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0));
    ui::setScreenDialogFont("", 0);
    EXPECT_GE(scaled, plain * 3 / 2) << plain;
    EXPECT_EQ(static_cast<int>(SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0)), plain);
}
