// Back-annotation from the synthesis tool: the parts it implemented a block with, and their
// connections, come in the design's ".cnl" file and become new schematic pages:
//
//   *HEADER*                        key and value lines; CreatedBy and Database are required and
//   CreatedBy morik 2.1             mark the pages made from them
//   Database alu                    (the pages of an earlier run from the same two are replaced)
//   *END HEADER*
//   *PARTS*
//   U1 74LS00 DIP14                 NAME SYMBOL [PACKAGE [END]]; attribute lines follow
//   VALUE 10K ;                     ATTRIBUTE VALUE [END]; a ";" ends the part's attributes
//   *END PARTS*
//   *CONNECTIONS*
//   CLK U1:1 U2:3 ;                 a net and its pins PART:PIN, over lines, ended by ";"
//   *END CONNECTIONS*
//   @signatures
//   CLK* SYSCLK                     the net CLK is the global signal SYSCLK
//   RESET**                         the net RESET is global under its own name
//
// Parts are placed in rows on pages titled "Back annotated from <CreatedBy> : <Database>"; each
// pin gets a port labelled with its net: the global port for power, ground and signature nets,
// the local port for the others.
//
// A run builds its pages after the design's last page and only when every section succeeded are
// the pages of the earlier run deleted; a failed run deletes what it added and leaves the earlier
// pages as they were.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/eco/ecotranslate.h"

class page;
class part;

// What the run takes from the settings: the placement spacing, the port symbols and the power
// and ground net names of the implementation setup.
struct synthesisSettings {
    int placeX = 200;
    int placeY = 200;
    std::string globalPort = "global";
    std::string localPort = "offpage";
    std::string powerNet = "$G_DPWR";
    std::string groundNet = "$G_DGND";
};

class MincEcoTranslator : public namedEcoTranslator {
public:
    struct entry {
        std::string name;    // the part's name in the file
        std::string refdes;  // the reference designator it was given
        int pageNumber = 0;  // the page it was placed on
    };

    std::vector<entry> entries;
    std::vector<std::pair<std::string, std::string>> header;
    std::string pageTitle;
    synthesisSettings settings;

    using namedEcoTranslator::namedEcoTranslator;
    // The ".cnl" file of the design is opened here; the change file handed over is not read.
    // 0; 2005 when the file cannot be opened; 2007 when the run failed (its pages removed).
    int translate(int* status) override;
    int needsCrossReference() override { return 0; }

private:
    int firstNewPage_ = 0;                           // the number the first page of this run has
    std::vector<int> earlierPages_;                  // the numbers of the earlier run's pages
    std::map<std::string, std::string> signatures_;  // external net -> global signal
    page* current_ = nullptr;
    int currentNumber_ = 0;
    int cursorX_ = 0, cursorY_ = 0;

    int readHeader(zfile& cnl);
    int readSignatures(zfile& cnl);
    int newPage();
    int partsSection(zfile& cnl);
    int placePart(part* p);
    int connectionsSection(zfile& cnl);
    int connectNet(const std::string& net, const std::vector<std::string>& pins);
    void removeNewPages();
};
