// A design's libraries as the items of its pages look their definitions up again: symbols in the
// design's symbol libraries and those of the designs above it, markers in the marker list, and a
// part's package in the package libraries along the same chain.
#pragma once

#include <memory>
#include <string>

#include "editor/libraries/liblist.h"
#include "editor/model/symitems.h"

class packageListLookup;
class schematic;

class designLibraryLookup : public symbolSource {
public:
    // markers: the editor's marker list (null: the design's own lookup).
    explicit designLibraryLookup(schematic& design, curlibs* markers = nullptr);
    ~designLibraryLookup() override;
    symdef* findSymbol(const char* name) override;
    symdef* findMarkerSymbol(const char* name) override;
    std::string instanceName() override;
    // The design's package libraries collected on first use (the list names libraries the
    // manager owns; it is kept for the lookup's life, as the libraries are).
    packageLibraries* packageLookup() override;

private:
    schematic& design_;
    curlibs* markers_;
    pkgliblist packages_;
    std::unique_ptr<packageListLookup> lookup_;
};
