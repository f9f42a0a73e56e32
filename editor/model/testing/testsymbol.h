// A symbol definition made in code, standing in for a library's symbol in the tests of pages:
// a type letter, an origin, a width and height, its pins (owned) and its default attributes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"

namespace modeltest {

class testSymbol : public symdef {
public:
    int type = 'p';
    point originPoint{};
    int width = 40;
    int height = 20;
    pindefArray pins;
    attrList defaults;  // own attributes, deleted with the symbol

    explicit testSymbol(int typeLetter = 'p') : type(typeLetter) {}
    ~testSymbol() override;

    // Adds a pin of type 'n' at (x, y) running in `direction`; answers it.
    pindef* addPin(const char* name, int x, int y, int direction = 'h', const char* number = nullptr);
    // Adds a default attribute (predefined when the name is one), flagged as the symbol's.
    attribute* addDefault(const char* name, const char* value);

    int typeLetter() const override { return type; }
    point origin() const override { return originPoint; }
    const pindefArray* pinArray() const override { return &pins; }
    const attrList* defaultAttributes() const override { return &defaults; }
    void placedBox(box* out, point anchor, int mirror, int angle) const override;

    // Views {name, value}, names compared without regard to case; the library file named.
    std::vector<std::pair<std::string, std::string>> views;
    std::string library;
    const char* viewValue(const char* viewName) const override;
    std::vector<std::string> viewNames() const override {
        std::vector<std::string> names;
        for (const auto& v : views) names.push_back(v.first);
        return names;
    }
    const char* libraryFile() const override { return library.empty() ? nullptr : library.c_str(); }
};

}  // namespace modeltest
