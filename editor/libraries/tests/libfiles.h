// Library files for the tests, made from records so that the index positions are right.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace libtest {

// A library file with the given version id holding the records in order ({name field, body}).
inline std::string libraryText(const std::vector<std::pair<std::string, std::string>>& records, unsigned id = 0) {
    std::string index, bodies;
    for (const auto& [field, body] : records) {
        index += "symloc " + field + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
        bodies += body;
    }
    return "*version 16.6 " + std::to_string(id) + "\n@index\n" + index + bodies;
}

// A one-gate package record.
inline std::string packageRecord(const std::string& name, const std::string& footprint = "DIP8") {
    return "*package " + name + "\n@types 1\ng T A\n@pinout\nt " + footprint + "\ng T\np P 1\n";
}

// A small symbol record.
inline std::string symbolRecord(const std::string& name, const std::string& description = "part") {
    return "*symbol " + name + "\nd " + description + "\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
}

}  // namespace libtest
