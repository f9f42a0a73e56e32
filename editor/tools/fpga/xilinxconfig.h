// The FPGA flow's outside knowledge: the vendor tool command lines and the FPGA families with
// their parts (settings file section "XILINX"), the external pins of an FPGA block read from the
// vendor's pin file, and the search for the newest vendor output file in a directory tree.
#pragma once

#include <string>
#include <vector>

#include "runtime/pathname.h"

class list2p;
class stringList;

constexpr int msgFamilyNotConfigured = 1215;  // "Family is not configured"

class xilinxConfig {
public:
    struct family {
        char* name;   // owned; the settings key
        char* parts;  // owned; part names separated by ";"
        unsigned flags;
    };

    std::string commandLine;       // CMDLINE; "dsgnmgr " when not configured
    std::string mergeCommandLine;  // MRGCMDLINE; "xnfmerge " when not configured

    xilinxConfig() = default;
    ~xilinxConfig();
    xilinxConfig(const xilinxConfig&) = delete;
    xilinxConfig& operator=(const xilinxConfig&) = delete;

    // Reads the section. The family list is read anew: loading twice keeps one entry per key. 0.
    int load();
    // Whether the list exists (it is made by the first load).
    bool hasFamilyList() const { return listMade_; }
    int familyCount() const { return static_cast<int>(families_.size()); }

    // 1 when a family of that name (case ignored) exists.
    int hasFamily(const char* name) const;
    // Appends each family's own name text (not a copy) to the list, in section order; the count.
    int copyFamilies(list2p* list) const;
    // Appends a heap copy of each part name of the family (split at ";", empty names skipped,
    // double quotes honoured). 0; 0 and nothing without a family list or name; 1215 for a family
    // that is not configured.
    int familyParts(const char* name, stringList* list) const;

private:
    void clearFamilies();

    std::vector<family> families_;
    bool listMade_ = false;
};

// The process-wide configuration (null outside loadToolDescriptions / freeToolDescriptions).
xilinxConfig* theXilinxConfig();
// Creates (replacing any earlier one) and loads the configuration.
void createXilinxConfig();
void freeXilinxConfig();

// The answer of the Find Xilinx Net dialog: the net's name and the design it was found in.
struct netNameQuery {
    std::string netName;
    pathName designPath;
};

// One external pin of an FPGA block: its name (upper case, buses as D[7:0]) and direction letter
// 'i', 'o' or 'b'.
struct fpgaPin {
    std::string name;
    char direction;
};

// The external pins of the vendor pin file, in file order without the single members of a bus
// that the file also lists. Empty when the file cannot be read or lists no pin.
std::vector<fpgaPin> readFpgaPinFile(const pathName& path);

// Looks in the directory and its subdirectories for files named as the file path's file name; the
// newest replaces *result. 1 when one was found; 1 (result unchanged) when the directory is
// missing; 0 otherwise.
int findNewestFile(const pathName& file, const pathName& directory, pathName& result);

// The result becomes the normalised form of the text.
void pathFromText(pathName& result, const char* text);
