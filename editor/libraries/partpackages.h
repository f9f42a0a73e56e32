// The libraries' side of a part's packaging: a design's package library list as the model's
// `packageLibraries` (the package class itself implements `packageView`, see pkgdef.h).
#pragma once

#include "editor/libraries/liblist.h"
#include "editor/model/partdata.h"

class packageListLookup : public packageLibraries {
public:
    explicit packageListLookup(pkgliblist* list) : list_(list) {}
    // The design's list (with the library at hintPath first), then the program's global list.
    int findPackage(const char* name, const char* hintPath, packageView** out) override;

private:
    pkgliblist* list_;
};
