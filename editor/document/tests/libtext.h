// Library files for the document's tests, made from records so that the index positions are right.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace doctest {

// A library file holding the records in order ({name field, body}).
inline std::string libraryFileText(const std::vector<std::pair<std::string, std::string>>& records) {
    std::string index, bodies;
    for (const auto& [field, body] : records) {
        index += "symloc " + field + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
        bodies += body;
    }
    return "*version 16.6 0\n@index\n" + index + bodies;
}

// A small symbol record: a part with one pin per name, the description telling versions apart.
inline std::string smallSymbol(const std::string& name, const std::string& description = "part") {
    return "*symbol " + name + "\nd " + description + "\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
}

// A quad two-input gate package: gates A to D, pins 1,2,3 / 4,5,6 / 9,10,8 / 12,13,11.
inline std::string quadNandPackage() {
    return "*package 7400\n@types 4\ng NAND2 A,B,C,D\nw I1,I2\n@pinout\nt DIP14,SO14\ng NAND2\n"
           "p I1 1,4,9,12\np I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\ns GND 7\n";
}

}  // namespace doctest
