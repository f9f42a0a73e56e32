// What the page model needs of a symbol definition. The symbol libraries own the definitions and
// derive their symbol class from this interface (the library's definition is a `symdef`); the
// model draws nothing of a symbol itself and asks only for its type, its origin, its pins, its
// default attributes and the box of a placement. Packages stay opaque to the model.
#pragma once

#include <string>
#include <vector>

#include "editor/foundation/geometry.h"

class attrList;
class attribute;
class drawenv;
class constStringArray;
class pindef;
class pindefArray;

class symdef {
public:
    symdef() = default;
    symdef(const symdef&) = delete;
    symdef& operator=(const symdef&) = delete;
    virtual ~symdef() = default;

    // The type letter (p part, o g h ports, e j v markers and view points, a b k annotations...).
    virtual int typeLetter() const = 0;
    // The symbol point placed at an item's anchor.
    virtual point origin() const = 0;
    // The pins in pin order (an empty or null array: no pins).
    virtual const pindefArray* pinArray() const = 0;
    // The attributes every placed item starts from (null: none).
    virtual const attrList* defaultAttributes() const = 0;
    // The box of the symbol placed at `anchor`, turned by `angle` and then mirrored.
    virtual void placedBox(box* out, point anchor, int mirror, int angle) const = 0;

    // Drawing modes of a placed symbol.
    enum : int { drawNormal = 0, drawSelected = 1, drawErase = 10 };
    // Draws the symbol placed at `anchor` on the device given; `colourLayer` (0: the symbol's
    // own colours) recolours it. The base draws the pins, which is all the model knows of a
    // symbol's figure; a library's symbol draws its graphics too.
    virtual void drawPlaced(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer) const;
    // drawPlaced with the texts the pins show as their numbers: one slot per pin in pin order
    // (the placed item's package pin numbers); no array, a null slot or a pin past its end shows
    // the pin's own PIN value. drawPlaced is this with no array; a symbol that draws more than
    // its pins overrides this one.
    virtual void drawPlacedNumbered(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer,
                                    const constStringArray* pinNumbers) const;

    // The file of the library the symbol comes from; null for a symbol of no library.
    virtual const char* libraryFile() const { return nullptr; }
    // The value of a view (names compare without regard to case); null when the symbol has no
    // such view.
    virtual const char* viewValue(const char* viewName) const {
        (void)viewName;
        return nullptr;
    }

    // The names of the symbol's views in the symbol's order (empty: no views).
    virtual std::vector<std::string> viewNames() const { return {}; }

    // The nets of hidden pins: the symbol's attribute "ipin(<pin>)" holding a hidden pin's net
    // (null when none), and setting it (or, with `remove`, taking it away), the pin's hidden
    // state following. A symbol without such nets has none and keeps none.
    virtual attribute* findImplicitPinAttr(const char* pinName) const {
        (void)pinName;
        return nullptr;
    }
    virtual void setImplicitPin(const char* pinName, const char* value, bool remove) {
        (void)pinName, (void)value, (void)remove;
    }
    // True for a symbol whose pins are another symbol's (shown, never edited through it).
    virtual bool isAko() const { return false; }

    int pinCount() const;
    pindef* pinAt(int i) const;
    // The page position of pin i for the placement; -1 for a pin the symbol does not have.
    int pinPosition(int i, point anchor, int mirror, int angle, point* out) const;
    // The value of a default attribute, or null.
    const char* defaultValue(int predefinedId) const;
};
