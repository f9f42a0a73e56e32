// The string-table texts behind the codes and ids the core of the foundation hands out: the text
// files' error codes and the file types' dialog filters.
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/zfile.h"
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// LoadString returns the length without the terminator, or 0 for a missing string, so a missing
// text comes out empty and the tests can check for that.
std::string text(UINT id) {
    char buffer[512] = {};
    const int n = LoadString(0, id, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

TEST(FoundationResources, EveryTextFileCodeHasItsMessage) {
    registerFoundationResources();
    // The code a text file reports is itself the string id. Both ends belong to the range, 25 ids
    // in total.
    for (UINT code = 801; code <= 825; ++code) EXPECT_FALSE(text(code).empty()) << code;
    EXPECT_EQ(text(msgDiskWriteFailed), "Unable to write to disk:  check if disk is full");
    EXPECT_EQ(text(msgCannotReopen), "File error, cannot reopen");
    EXPECT_EQ(text(msgDirectoryMissing), "Directory in path does not exist: ");
    EXPECT_EQ(text(msgCannotOpenTemp), "Cannot open temporary file");
}

TEST(FoundationResources, EveryFileTypeHasItsDialogFilter) {
    registerFoundationResources();
    // Walks the table itself, so a type added there is checked without a change here.
    for (const fileTypeRecord& type : fileTypeTable) {
        const std::string filter = text(static_cast<UINT>(type.filterId));
        // A search rather than an exact match, because some filters end in a bar and 32232 does
        // not.
        EXPECT_NE(filter.find("All Files (*.*)|*.*"), std::string::npos) << type.filterId;
    }
    EXPECT_EQ(text(32211), "NC Drill Tool Def (*.tdf)|*.tdf|All Files (*.*)|*.*|");
    EXPECT_EQ(text(32223), "Schematic Files (*.sch)|*.sch|All Files (*.*)|*.*|");
    EXPECT_EQ(text(32232), "All Files (*.*)|*.*");
}

}  // namespace
