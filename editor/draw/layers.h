// The 37 display layers: fixed indexes, each with its name (the settings key), its description,
// its display and print switches, whether its texts may show overbars, and the default display
// properties of everything drawn on it. The process-wide table exists with the built-in defaults
// from the start; `load` reads the user's settings ("DRAFTWORKS LAYERS" section of the settings
// file, one key per layer) and `saveAndRelease` writes the changed layers back at exit.
//
// The records never move and are never freed while the program runs, so primitives keep pointers
// to their `info`.
#pragma once

#include <cstdint>
#include <string>

#include "editor/draw/dispinfo.h"

enum displayLayerIndex : int {
    LAYER_OFFSET = 0,
    LAYER_PINNO = 1,
    LAYER_PINNAME = 2,
    LAYER_WIRELABEL = 3,
    LAYER_JUNCTION = 4,
    LAYER_TEXT1 = 5,
    LAYER_TEXT2 = 6,
    LAYER_TEXT3 = 7,
    LAYER_TEXT4 = 8,
    LAYER_REFDES = 9,
    LAYER_SYMBOLS = 10,
    LAYER_SYMNAMES = 11,
    LAYER_PORT = 12,
    LAYER_ATTRIBUTES = 13,
    LAYER_PORTLABEL = 14,
    LAYER_TITLEBLOCK = 15,
    LAYER_HIDDENPINS = 16,
    LAYER_SELECTION = 17,
    LAYER_RUBBERBAND = 18,
    LAYER_BACKGROUND = 19,
    LAYER_GRID = 20,
    LAYER_BUS = 21,
    LAYER_WIRE = 22,
    LAYER_PIN = 23,
    LAYER_PAGEBOUNDARY = 24,
    LAYER_FOREGROUND = 25,
    LAYER_SYMTEXT = 26,
    LAYER_VALUEDEF = 27,
    LAYER_MARKER = 28,
    LAYER_UNCONNPINS = 29,
    LAYER_MORIK = 30,
    LAYER_STIMULUS = 31,
    LAYER_SIM_CURRENTS = 32,
    LAYER_SIM_VOLTAGES = 33,
    LAYER_ANN_GRAPHICS = 34,
    LAYER_OBSOLETE_SIM_VOLT = 35,
    LAYER_OBSOLETE_SIM_CURRENT = 36,
    LAYER_COUNT = 37
};

// The settings section of the layers.
constexpr const char* layerProfileSection = "DRAFTWORKS LAYERS";

class layerProps {
public:
    std::string name;         // the settings key
    std::string description;  // the text shown to the user
    int display = 1;          // drawn on screen
    int print = 1;            // printed
    int overbarsAllowed = 1;
    std::int32_t timeStamp = 0;  // last change of name, description or display properties
    displayInfo info;

    layerProps();
    layerProps(const layerProps& other) = default;
    layerProps& operator=(const layerProps& other) = default;
    int assign(const layerProps& other);
    bool operator==(const layerProps& other) const;

    // `print` while a printer device is current, else `display`.
    int isVisible() const;
    void setNameAndDescription(const char* name, const char* description);
    void setDisplayInfo(const displayInfo& d);  // the changed mark is the table's business
    // "DISPLAY:ON;PRINT:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:<keyword text>" (switches that are off
    // are left out).
    std::string toProfileText() const;
    // A switch missing from the text is off; DISPLAY_INFO is read with the keyword reader.
    void parseProfileText(const char* text);
};
using layerRecord = layerProps;

class layerTable {
public:
    std::string profilePath;

    layerTable();
    // The defaults, then the settings file's values for the profile layers (an empty path reads
    // nothing). Every changed mark starts at 0.
    void load(const char* settingsPath);
    // Writes every changed profile layer to the settings file it was read from (the suite's when
    // none) and puts the defaults back; the records stay where they are. 0, or 801 when a layer
    // could not be written.
    int saveAndRelease();

    // The record of a layer; an index outside 0..36 gives layer 0.
    layerProps& layer(int index);
    const layerProps& layer(int index) const;
    int isVisible(int index) const { return layer(index).isVisible(); }
    // Copies r into record i and marks it changed; the address of its changed word (null outside
    // the table).
    std::uint32_t* setLayer(int index, const layerProps& r);
    std::uint32_t changedWord(int index) const;
    // The record whose `info` is d; the first record when none is.
    layerProps* findLayer(const displayInfo* d);
    // The description of the record whose `info` is d, its name when the description is empty,
    // "" when none is.
    std::string* layerDescriptionOf(std::string* out, const displayInfo* d);

private:
    layerProps layers_[LAYER_COUNT];
    std::uint32_t changed_[LAYER_COUNT] = {};
};

// The process-wide layer table.
layerTable& theLayers();

// Names, descriptions and built-in defaults of the 37 layers (uses BASEFONTNAME, TEXTHEIGHT and the
// MEDIUM line width of the configuration store).
void setDefaults(layerProps* records);

int isValidLayer(unsigned index);
int isProfileLayer(int i);
int isDisplayFixed(int i);
int isPrintFixed(int i);
int usesFont(int i);
int usesFontOrShape(int i);
int usesLineStyle(int i);
int isBackground(int i);

// Set by the program while a printer device is current: layers then answer their print switch.
void setPrintingUnderway(int on);
int printingUnderway();
