// What the document asks of the program before it reads a file another program may be writing
// (the simulator's results): a claim on the file through the application bridge's file table.
// The editor's open-schematic manager installs its own; without one every claim is granted, as
// for a program that runs without the bridge.
#pragma once

#include <string>

class documentFileClaims {
public:
    virtual ~documentFileClaims() = default;
    // 0 when the file is this program's to read; 2610 when another program holds it.
    virtual int claimFile(const std::string& path) {
        (void)path;
        return 0;
    }
    virtual int releaseFile(const std::string& path) {
        (void)path;
        return 0;
    }
};

// The claims in force (never null); `claims` null puts back the default that grants every claim.
documentFileClaims& fileClaims();
void setFileClaims(documentFileClaims* claims);
