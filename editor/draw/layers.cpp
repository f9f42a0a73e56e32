/*
 * Holds the table of drawing layers: their default looks, the rules on which settings apply to
 * which layer, and their storage in a settings file. Loading starts from the defaults and lays
 * stored values over them; setLayer marks a record as changed, and saveAndRelease writes the
 * marked ones and returns the table to its defaults. Records stay at fixed addresses in one shared
 * table, since primitives point at them. A program-wide printing flag decides which visibility
 * setting counts.
 */
#include "editor/draw/layers.h"

#include <strings.h>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "platform/base/clock.h"
#include "platform/base/profile.h"
#include "runtime/settingsfile.h"

namespace {

// Switches isVisible for every layer at once from the display flag to the print flag.
int printing = 0;

struct layerRow {
    // Also the key of the layer in the settings file, so a changed name no longer finds the values
    // stored under the old one.
    const char* name;
    const char* description;
};

// Names and descriptions, by index (the descriptions are the string table's texts).
const layerRow rows[LAYER_COUNT] = {
    {"OFFSET", ""},
    {"PINNO", "Pin Numbers"},
    {"PINNAME", "Pin Names"},
    {"WIRELABEL", "Labels"},
    {"JUNCTION", "Junctions"},
    {"TEXT1", "Text"},
    {"TEXT2", "Text Box"},
    {"TEXT3", "User Text #1"},
    {"TEXT4", "User Text #2"},
    {"REFDES", "Refdes"},
    {"SYMBOLS", "Symbols"},
    {"SYMNAMES", "Part Names"},
    {"PORT", "Ports"},
    {"ATTRIBUTES", "Attribute Text"},
    {"PORTLABEL", "Port Labels"},
    {"TITLEBLOCK", "Title Block"},
    {"HIDDENPINS", "Hidden Pins"},
    {"SELECTION", "Selection"},
    {"RUBBERBAND", "Rubberband"},
    {"BACKGROUND", "Background"},
    {"GRID", "Grid"},
    {"BUS", "Buses"},
    {"WIRE", "Wires"},
    {"PIN", "Pins"},
    {"PAGEBOUNDARY", "Page Boundary"},
    {"FOREGROUND", "Foreground"},
    {"SYMTEXT", "Symbol Text"},
    {"VALUEDEF", ""},
    {"MARKER", "Markers and Viewpoints"},
    {"UNCONNPINS", "Unconnected Pins"},
    {"MORIK", "Morik"},
    {"STIMULUS", "Stimulus"},
    {"SIM_CURRENTS", "Simulation Currents"},
    {"SIM_VOLTAGES", "Simulation Voltages"},
    {"ANN_GRAPHICS", "Annotation Graphics"},
    {"OBSOLETE_SIM_VOLT", "Obsolete Sim. Voltages"},
    {"OBSOLETE_SIM_CURRENT", "Obsolete Sim. Currents"},
};

bool inList(int i, std::initializer_list<int> list) {
    for (int v : list)
        if (v == i) return true;
    return false;
}

// Empty pieces vanish: "A;;B;" gives A and B, and an empty text gives no parts.
std::vector<std::string> splitSkippingEmpty(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string::npos) at = text.size();
        if (at > start) parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

}  // namespace

// --- layerProps -------------------------------------------------------------------------------

layerProps::layerProps() : timeStamp(std::int32_t(plat::wallSeconds())) {}

int layerProps::assign(const layerProps& other) {
    if (&other == this) return 1;
    *this = other;
    return 0;
}

// timeStamp is left out, so records with the same settings are equal whenever they were made.
bool layerProps::operator==(const layerProps& o) const {
    return info == o.info && display == o.display && description == o.description && name == o.name &&
           overbarsAllowed == o.overbarsAllowed && print == o.print;
}

int layerProps::isVisible() const { return printing ? print : display; }

void layerProps::setNameAndDescription(const char* n, const char* d) {
    name = n ? n : "";
    description = d ? d : "";
    timeStamp = std::int32_t(plat::wallSeconds());
}

// Renews the time stamp, which a direct write to info does not do.
void layerProps::setDisplayInfo(const displayInfo& d) {
    info = d;
    timeStamp = std::int32_t(plat::wallSeconds());
}

// A flag that is off is simply not written. With display and print on and overbars off, the text
// is "DISPLAY:ON;PRINT:ON;DISPLAY_INFO:" and the keyword text.
std::string layerProps::toProfileText() const {
    std::string t;
    if (display) t += "DISPLAY:ON;";
    if (print) t += "PRINT:ON;";
    if (overbarsAllowed) t += "OVERBARSALLOWED:ON;";
    t += "DISPLAY_INFO:" + info.toKeywordText();
    return t;
}

void layerProps::parseProfileText(const char* text) {
    // Cleared first because an off flag is absent from the text. A null text therefore turns all
    // three off and leaves info alone.
    display = print = overbarsAllowed = 0;
    if (!text) return;
    for (const std::string& item : splitSkippingEmpty(text, ';')) {
        std::vector<std::string> parts = splitSkippingEmpty(item, ':');
        if (parts.empty()) continue;
        const std::string& key = parts[0];
        bool on = parts.size() >= 2 && parts[1] == "ON";
        if (key == "DISPLAY") display = on;
        else if (key == "PRINT") print = on;
        else if (key == "OVERBARSALLOWED") overbarsAllowed = on;
        else if (key == "DISPLAY_INFO") {
            // The value is taken from the whole item, since the split at ':' would break up a
            // value with colons of its own. 12 is the length of the key, so the text passed on
            // still begins with the ':' after it.
            std::size_t at = item.find("DISPLAY_INFO");
            info.parseKeywordText(item.c_str() + at + 12);
        }
    }
}

// --- defaults and sets ------------------------------------------------------------------------

void setDefaults(layerProps* r) {
    // r must point at LAYER_COUNT records. Each is rebuilt from scratch before the exceptions
    // below, so no earlier setting survives.
    if (!r) return;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        r[i] = layerProps();
        r[i].setNameAndDescription(rows[i].name, rows[i].description);
    }
    r[LAYER_OFFSET].display = r[LAYER_OFFSET].print = r[LAYER_OFFSET].overbarsAllowed = 0;
    r[LAYER_PINNAME].info.LineColor = 0x008000;
    r[LAYER_TEXT2].info.Frame = 1;
    r[LAYER_TEXT2].info.FrameColor = 0x008000;
    r[LAYER_SYMBOLS].info.LineColor = 0x008000;
    r[LAYER_HIDDENPINS].display = r[LAYER_HIDDENPINS].print = 0;
    // Colours follow the COLORREF order with red in the low byte: 0x0000FF is red and 0xFF0000 is
    // blue.
    r[LAYER_SELECTION].info.LineColor = 0x0000FF;
    r[LAYER_RUBBERBAND].info.LineColor = 0x000000;
    r[LAYER_RUBBERBAND].info.LineStyle = 0;
    r[LAYER_BACKGROUND].print = 0;
    r[LAYER_BACKGROUND].info.LineColor = 0xFFFFFF;
    r[LAYER_GRID].print = 0;
    r[LAYER_GRID].info.LineColor = 0x808080;
    // Configuration values are copied when this runs; a later change reaches the records only when
    // the defaults are set again.
    r[LAYER_BUS].info.LineWidth = cfg_MEDIUMLINESIZE.value;
    r[LAYER_WIRE].info.LineColor = 0x008000;
    r[LAYER_SIM_CURRENTS].display = r[LAYER_SIM_CURRENTS].print = 0;
    for (int i : {int(LAYER_SIM_CURRENTS), int(LAYER_SIM_VOLTAGES), int(LAYER_OBSOLETE_SIM_VOLT),
                  int(LAYER_OBSOLETE_SIM_CURRENT)}) {
        displayInfo& d = r[i].info;
        d.LineColor = 0xFFFFFF;
        d.Fill = 1;
        d.Frame = 1;
        d.FrameRounded = 1;
        d.FillColor = (i == LAYER_SIM_CURRENTS || i == LAYER_OBSOLETE_SIM_CURRENT) ? 0xFF0000 : 0x008000;
        d.FrameColor = d.FillColor;
    }
    // Must follow the loop above, which gives these two layers a frame in their fill colour; here
    // it becomes grey and wider.
    for (int i : {int(LAYER_OBSOLETE_SIM_VOLT), int(LAYER_OBSOLETE_SIM_CURRENT)}) {
        r[i].info.FrameColor = 0xC0C0C0;
        r[i].info.FrameWidth = cfg_MEDIUMLINESIZE.value;
    }
    // The base font replaces that of every layer only if it has a name and a height of at least 1.
    if (cfg_BASEFONTNAME.value[0] && cfg_TEXTHEIGHT.value >= 1) {
        for (int i = 0; i < LAYER_COUNT; ++i) {
            r[i].info.FontName = cfg_BASEFONTNAME.value;
            r[i].info.FontHeight = cfg_TEXTHEIGHT.value;
        }
    }
    // Comes after the font loop, which would otherwise overwrite this height.
    r[LAYER_PAGEBOUNDARY].info.FontHeight = 30;
}

// The unsigned parameter covers negative indexes as well: -1 turns into a huge number and fails
// the one comparison.
int isValidLayer(unsigned index) { return index < unsigned(LAYER_COUNT); }
// The numbers in these lists are positions in the rows above (0 is OFFSET, 14 PORTLABEL).
// Inserting or moving a row means adjusting every list here.
int isProfileLayer(int i) { return isValidLayer(unsigned(i)) && !inList(i, {0, 14, 18, 25, 27, 29}); }
int isDisplayFixed(int i) { return inList(i, {17, 19, 20, 25, 35, 36}); }
int isPrintFixed(int i) { return isDisplayFixed(i); }
int usesFont(int i) {
    return isValidLayer(unsigned(i)) && !inList(i, {4, 10, 12, 17, 19, 20, 21, 22, 23, 25, 28, 31, 34});
}
// Adds back symbols, ports, stimulus and annotation graphics, which usesFont excludes.
int usesFontOrShape(int i) { return usesFont(i) || inList(i, {10, 12, 31, 34}); }
int usesLineStyle(int i) {
    return isValidLayer(unsigned(i)) &&
           !inList(i, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 17, 19, 20, 25, 26, 32, 33, 35, 36});
}
int isBackground(int i) { return i == LAYER_BACKGROUND; }

void setPrintingUnderway(int on) { printing = on ? 1 : 0; }
int printingUnderway() { return printing; }

// --- layerTable -------------------------------------------------------------------------------

layerTable::layerTable() { setDefaults(layers_); }

// Reads each stored layer over its default. Without a path the defaults stand alone, and the
// change marks are cleared in either case.
void layerTable::load(const char* settingsPath) {
    setDefaults(layers_);
    for (auto& c : changed_) c = 0;
    profilePath = settingsPath ? settingsPath : "";
    if (profilePath.empty()) return;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (!isProfileLayer(i)) continue;
        char value[1024] = {};
        // A key that is missing reads as the sentinel, which no profile value can be.
        GetPrivateProfileString(layerProfileSection, layers_[i].name.c_str(), "\x01", value, sizeof value,
                                profilePath.c_str());
        // A missing key keeps the defaults, whereas a key with an empty value is parsed and
        // switches the three flags off.
        if (value[0] == '\x01' && value[1] == 0) continue;
        layers_[i].parseProfileText(value);
    }
}

// Writes only layers marked by setLayer; edits made through the reference from layer() carry no
// mark and are not stored. One failed write makes the result 801, but the remaining layers are
// still tried. Records and marks are reset whatever the result.
int layerTable::saveAndRelease() {
    std::string path = profilePath.empty() ? kelborIniPath() : profilePath;
    int result = 0;
    for (int i = 0; i < LAYER_COUNT; ++i) {
        if (!isProfileLayer(i) || !(changed_[i] & 1)) continue;
        std::string value = layers_[i].toProfileText();
        if (path.empty() ||
            !WritePrivateProfileString(layerProfileSection, layers_[i].name.c_str(), value.c_str(), path.c_str()))
            result = 801;
    }
    setDefaults(layers_);
    for (auto& c : changed_) c = 0;
    return result;
}

// A bad index answers record 0 rather than failing, so a write through that reference changes
// layer 0.
layerProps& layerTable::layer(int index) { return layers_[(index >= 0 && index < LAYER_COUNT) ? index : 0]; }

const layerProps& layerTable::layer(int index) const {
    return layers_[(index >= 0 && index < LAYER_COUNT) ? index : 0];
}

// Copies into the existing slot, so pointers to the record's info stay valid and show the new
// values. A bad index changes nothing and gives null.
std::uint32_t* layerTable::setLayer(int index, const layerProps& r) {
    if (!isValidLayer(unsigned(index))) return nullptr;
    layers_[index] = r;
    changed_[index] |= 1;
    return &changed_[index];
}

std::uint32_t layerTable::changedWord(int index) const { return isValidLayer(unsigned(index)) ? changed_[index] : 0; }

// Matches by address, since two layers may hold equal settings. No match, null included, gives
// record 0.
layerProps* layerTable::findLayer(const displayInfo* d) {
    for (auto& l : layers_)
        if (&l.info == d) return &l;
    return &layers_[0];
}

std::string* layerTable::layerDescriptionOf(std::string* out, const displayInfo* d) {
    if (!out) return out;
    out->clear();
    for (auto& l : layers_)
        if (&l.info == d) *out = l.description.empty() ? l.name : l.description;
    return out;
}

layerTable& theLayers() {
    // Built on first use, with the configuration values of that moment, and kept until the program
    // ends.
    static layerTable table;
    return table;
}
