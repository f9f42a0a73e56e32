// Footprint libraries: indexed libraries of the board-layout tool whose index lines carry a pin
// count and a technology after the length; the editor reads only their indexes, to offer and
// filter footprint names. The libraries are those of the settings section "LARKSPAN FOOTPRINTS"
// (keys LIB1, LIB2, ...), found along LIBPATH.
//     symloc SO8 0 0 8 SMT          name field, position, length, pin count, technology
#pragma once

#include <string>
#include <vector>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/liblist.h"

class indexpfp : public indexlib {
public:
    // 0, or 1003 for fewer than three tokens or an overlong line. No hidden flag here.
    int parseIndexLine(std::string_view line, genericLib* library) override;

    int pinCount = 0;
    std::string technology = "THRU";  // "THRU" or "SMT"
};

class indexpfplist : public indexliblist {
public:
    indexlib* newEntry() const override { return new indexpfp(); }
};

class pfplib : public genericLib {
public:
    pfplib();
};

// One footprint name of the browser: the name and the file name of its library.
struct footprintName {
    std::string name;
    std::string library;
};

class pfpliblist : public liblist {
public:
    ~pfpliblist() override;
    int newLibrary(const std::string& path, genericLib** library, const libCacheRecord* record, bool load) override;
    genericLib* findLoaded(const std::string& fileName) override { return findByFileName(fileName); }

    // Fills the list from the settings: 1 when a library failed to open, else 0.
    int buildFootprintList();
    void ensureBuilt() {
        if (!built) buildFootprintList();
    }
    // Every footprint name and alias of the libraries in list order, made once and kept; with
    // sortUnique sorted without regard to case and each name kept once.
    const std::vector<footprintName>& getFootprintNames(bool sortUnique);
    // The first entry of that name or alias in list order, or null.
    indexpfp* findFootprint(const std::string& name);

    bool built = false;
    bool ownsLibraries = false;

protected:
    void discardLoaded(genericLib* library) override;

private:
    std::vector<footprintName> names_;
    bool namesMade_ = false;
};
