// A set of items of one symbol definition: graphics (shapes, texts, pictures and the name texts of
// pins), pins, and attributes (of the symbol or of its pins). Each symbol-editor state holds three
// (the selection, the last placed items, the deleted items); the editor's clipboard is one more,
// made for no window. Besides holding the items the set draws them as selected, shows the handle
// marks of a single selected graphic, keeps the selection rectangle, moves its items as a floating
// image while they are dragged or placed, and performs the edits the commands apply to the
// selection: delete, copy, rotate, mirror, align, change pin type.
//
// Rules the set keeps:
// - an item is selected while it is in the set (membership is its selection flag), at most once;
// - each graphic and attribute has an owner entry: the pin whose name text or attribute it is, or
//   null;
// - a selected pin carries its name text and its attributes: while a pin is in the set, none of
//   them is (adding the pin, or adding an item whose owner is a selected pin, drops them);
// - handle marks exist only while exactly one graphic is selected and the symbol is not a kind of
//   another symbol.
//
// The items belong to the symbol (or, while floating, to the placing mode), never to the set;
// `discardFloating` is the one operation that deletes items. Window coordinates: anchor,
// displacement and rectangle; symbol coordinates: the items.
#pragma once

#include <vector>

#include "editor/foundation/geometry.h"

class attribute;
class drawenv;
class gprim;
class libsymdef;
class pindef;
class schWnd;
class symState;

// A handle mark of the single selected graphic: its window point and its handle kind.
struct symHandleMark {
    point at;
    int kind = 0;
};

class symSelection {
public:
    explicit symSelection(schWnd* window);
    ~symSelection();
    symSelection(const symSelection&) = delete;
    symSelection& operator=(const symSelection&) = delete;

    std::vector<gprim*> graphics;
    std::vector<pindef*> graphicOwners;  // parallel to graphics
    std::vector<attribute*> attributes;
    std::vector<pindef*> attributeOwners;  // parallel to attributes
    std::vector<pindef*> pins;
    int rectangleShown = 0;  // a selection rectangle is shown
    int originDrag = 0;      // the drag moves the drawing origin
    point anchor;
    point displacement;
    box rectangle;
    schWnd* window = nullptr;
    std::vector<symHandleMark> marks;  // the handles of the single selected graphic
    int marksShown = 0;

    int count() const { return static_cast<int>(pins.size() + graphics.size() + attributes.size()); }
    bool empty() const { return count() == 0; }
    int hasGraphic(const gprim* g) const;
    int hasAttribute(const attribute* a) const;
    int hasPin(const pindef* p) const;
    // Empties the set: marks erased, rectangle erased when redraw is asked, anchor and
    // displacement (0, 0). The items are not redrawn.
    void clear(int redraw, symState* st = nullptr);
    // Add once, with an owner pin or null, and apply the rule that a selected pin carries its
    // name text and attributes.
    void addGraphic(gprim* g, pindef* owner);
    void addAttribute(attribute* a, pindef* owner);
    void addPin(pindef* p);
    // Add and draw as selected (with the owner pin's frame when it shows); marks rebuilt.
    void selectGraphic(gprim* g, symState* st, pindef* owner);
    void selectAttribute(attribute* a, symState* st, pindef* owner);
    void selectPin(pindef* p, symState* st);
    // Remove and draw normally; marks rebuilt.
    void deselectGraphic(gprim* g, symState* st);
    void deselectAttribute(attribute* a, symState* st);
    void deselectPin(pindef* p, symState* st);
    // Draws every item as selected (layer 17) or normally (layer 10).
    void highlight(symState* st, int layer, int flag = 0);
    void rebuildMarks(symState* st);
    // The selection rectangle moved by the displacement, inverted (a second call erases it).
    void drawRect(symState* st);
    // The displacement corrected so that the moved rectangle stays at or right of and below 0.
    void correctForRectangle();
    int rectContains(point p) const;
    // The point (window) hits a selected item within the tolerance, or lies in the rectangle.
    int touches(symState* st, point p, int tolerance) const;
    // The selected graphic with a handle at the point (window) and its reshape kind (1 arc, 2
    // rectangle, 3 circle, 4 polyline); null and 0 when none. The graphic prepares its reshape.
    gprim* handleAt(symState* st, point p, int tolerance, int* kind) const;
    // The mark under the point (window), or null.
    const symHandleMark* markAt(point p) const;
    // The inverted image of every item at the displacement; a second draw erases it.
    void drawFloating(symState* st);
    void eraseFloating(symState* st) { drawFloating(st); }
    // The floating image follows the point: displacement = point - anchor. In origin-drag mode
    // the symbol is drawn with its origin at the (snapped) point instead.
    void dragTo(point p, symState* st);
    void setDisplacement(const point* p);
    // Copies into another set: the attributes without owner always, the rest unless the symbol
    // is a kind of another; anchor, displacement and rectangle too.
    void copyTo(symSelection& other, libsymdef* symbol) const;
    // Copies of another set's items come into this one.
    void copyFrom(const symSelection& other);
    // Removes the items from the symbol: attributes deleted, graphics and pins only unlinked
    // (the caller keeps them, for Undelete).
    void deleteFromSymbol(libsymdef* symbol, symState* st);
    // Deletes floating copies that were never placed and empties the set.
    void discardFloating(symState* st);
    void eraseItems(symState* st);
    // A quarter turn, or a mirror, about the centre (symbol coordinates; null: the first item's
    // position); the number of items that could not stay right of and below the window's 0.
    int rotate(const point* centre, symState* st);
    int mirror(const point* centre, symState* st);
    int canRotate(symState* st) const;
    int canMirror(symState* st) const;
    int hasTurnable() const { return !pins.empty() || !graphics.empty() ? 1 : 0; }
    // 1 only shapes, 2 only texts, 0 otherwise (pins, attributes, pin name texts, mixtures).
    int propertiesKind() const;
    // Lines the items up: 'h' on the y of the leftmost, 'v' on the x of the topmost.
    void align(int axis, symState* st);
    int pinType(const symState* st) const;
    void setPinType(symState* st);
    // The new item takes the old one's place; 1 when the old one is not in the set.
    int replaceGraphic(gprim* oldItem, gprim* newItem);
    int replaceAttribute(attribute* oldItem, attribute* newItem);
    // Moves the items by the delta (snapped per kind when asked: the grid for pins and shapes,
    // the text grid for texts and attributes), each held back from moving left of or above the
    // window's 0; moved attributes are saved with the symbol; the rectangle moves with them.
    void moveItems(symState* st, point delta, int snap);
    // Adds the symbol's items inside the rectangle (symbol coordinates); how many were added.
    int selectInRect(libsymdef* symbol, box r);

private:
    void dropCarried();
    void drawItemsNormally(symState* st);
    void eraseMarks(symState* st);
    void toggleOwnerFrame(symState* st, pindef* owner);
    int ownerCarriesOther(const pindef* owner, const void* except) const;
    int turn(const point* centre, symState* st, bool mirrorIt);
    int canTurn(symState* st, bool mirrorIt) const;
    void alignBy(symState* st, int axis, point ref);
};
