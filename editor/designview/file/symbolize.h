// File > Symbolize: the design of a window becomes a symbol of a symbol library, so that it can be
// placed as a hierarchical part. One pin per interface port (inputs left, outputs right, any other
// type on the side with fewer pins at that moment) and per hidden-pin net (top and bottom edges),
// a body rectangle between the pin ends, REFDES "HS?", a TEMPLATE that lists the pins, MODEL the
// symbol's name and a DEFAULT view naming the design file.
//
// The layout (`planSymbol`) and the template (`appendTemplatePins`) are plain functions; the
// command (`fileSymbolize`) asks its questions through `symbolizeHost`.
#pragma once

#include <string>
#include <vector>

class libsymdef;
class schState;
class schematic;
class symlib;

namespace symbolize {

constexpr int msgTemplateIncomplete =
    2620;  // "Cannot write all the pin names to the TEMPLATE attribute directly: try @ and complete manually"
constexpr int msgLibraryInSymbolEditor = 2650;  // "This library is currently being edited in the Symbol Editor"
constexpr int msgSymbolizeErrors = 2938;        // "Errors occurred while symbolizing, symbolization is not done."
constexpr const char* textEnterName = "Enter name for current symbol:";
constexpr const char* textSaveAs = "Save As";
constexpr const char* textChooseLibrary = "Choose Library for Schematic Symbol";
constexpr const char* textLibraryFilter = "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|";
// The longest TEMPLATE value a symbol record keeps whole: its attribute line (fields, name and
// value) stays within the 1,024 bytes the symbol reader takes as one line.
constexpr std::size_t templateValueLimit = 900;

}  // namespace symbolize

// One port of the design: its label and electrical-rule letter ('i', 'o', 'b', ...).
struct symbolPort {
    std::string name;
    int erc = 'b';
};
// A net of hidden pins: the hidden pin's name and the net it stands for.
struct symbolHiddenNet {
    std::string pinName;
    std::string net;
};

struct plannedPin {
    std::string name;
    int erc = 'b';
    int side = 0;  // 0 left, 1 right, 2 top, 3 bottom (hidden)
    int x = 0, y = 0;
    int number = 0;
    bool hidden = false;
    std::string net;  // a hidden pin's net
};

struct symbolPlan {
    std::vector<plannedPin> pins;  // in creation order: the ports, then the hidden nets
    int width = 0;                 // W: the right pins' x
    int height = 0;                // H: the body's height
    int bodyLeft = 0, bodyRight = 0;
    int leftCount = 0, rightCount = 0;
};

// The pins of the ports and hidden nets on a grid `grid` with pin length `pinLength`.
symbolPlan planSymbol(const std::vector<symbolPort>& ports, const std::vector<symbolHiddenNet>& hidden, int grid,
                      int pinLength);

// Appends " %name" for each name ("A[3]" written "A3") to the template while the template and
// `reserve` further characters stay within `limit`: 0 when every name went in, 1 when one did
// not (it and the names after it are left out).
int appendTemplatePins(std::string& templ, const std::vector<std::string>& names, std::size_t limit,
                       std::size_t reserve);
// "X^@refdes %p1 %p2 ... @model" with the names in natural order (digit runs as numbers) unless
// sortPin is "no" (any case). *complete false when names were left out.
std::string symbolTemplate(std::vector<std::string> names, const std::string& sortPin, bool* complete);

// What the command asks of the program.
class symbolizeHost {
public:
    virtual ~symbolizeHost() = default;
    // File > Save As on the design: true when it has a file afterwards.
    virtual bool saveDesignAs(schematic& /*design*/) { return false; }
    // The one-line input "Enter name for current symbol:" (caption "Save As", 80 characters); false
    // for Cancel. `refused` holds the message and name of a refused earlier answer (empty first).
    virtual bool askSymbolName(std::string* name) = 0;
    // The library file prompt, starting in `folder`: false for Cancel.
    virtual bool chooseLibrary(const std::string& folder, std::string* path) = 0;
    virtual bool libraryInSymbolEditor(const std::string& /*path*/) { return false; }
    // A message box: the message number with a text appended.
    virtual void showMessage(int /*id*/, const std::string& /*extra*/) {}
    virtual void bringViewerToFront() {}
    virtual void clearMessages() {}
    // The "SortPin" value of the settings file's "SUBCKT SETTING" section ("" when missing).
    virtual std::string sortPinSetting() { return {}; }
    // The grid ("schgridsize", 10 by default).
    virtual int grid() { return 10; }
    // The open designs read again the symbols that changed.
    virtual void symbolsChanged() {}
};

// The symbol's record becomes the body of its entry `name` in the library and the library file
// is rewritten. 0, or the failure: *atLibrary true when the library's rewrite failed, false when
// the record could not be written (the symbol is then deleted).
int writeSymbolIntoLibrary(symlib& lib, libsymdef* sym, const std::string& name, bool* atLibrary);

// The symbol `name` of the design's ports written into the library file `libraryPath` (made when
// missing, the symbol replaced when present). 0, or the first message shown.
int symbolizeDesign(schematic& design, const std::string& name, const std::string& libraryPath, symbolizeHost& host);
// File > Symbolize on the window's design: asks for the name and the library, then
// `symbolizeDesign`. 0, or 1 when cancelled.
int fileSymbolize(schState& st, symbolizeHost& host);
