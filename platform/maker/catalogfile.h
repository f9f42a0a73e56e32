// The reader of catalogue files (format: notecat.h). The library's own part, kept apart so that
// tests and the fuzz target can give it any bytes.
#pragma once

#include "platform/maker/notecat.h"

#include <string>
#include <string_view>
#include <vector>

namespace notecat {

// The largest catalogue file read, and the largest message text.
constexpr std::size_t maxCatalogBytes = 1u << 20;
constexpr std::size_t maxMessageText = 4096;

struct CatalogMessage {
    unsigned long id = 0;
    smi_msg_type type = SMI_MSG_NONE;
    std::string text;
    std::string help;
    int line = 0;  // where the message stands in the file
};

struct CatalogFile {
    std::string module;
    std::vector<CatalogMessage> messages;  // in file order
};

// A module name: 1 to 7 characters, each an upper-case letter, a digit or '_'.
bool isModuleName(std::string_view name);

// Reads a catalogue's bytes. True and `out` filled; false with `error` (what is wrong) and
// `errorLine` (1 for the first line; 0 for a fault of the whole file), and `out` left empty.
bool parseCatalog(std::string_view bytes, CatalogFile& out, int& errorLine, std::string& error);

}  // namespace notecat
