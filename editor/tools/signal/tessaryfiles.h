// What the editor hands the signal-integrity tool and its translator: the control file (".pdx")
// that names the routed board, the board stack, the translator's command, the output file, the
// crosstalk criteria and the signals or pins to extract; the options file (".snf") beside the
// routed board; and the argument vector that starts the tool. Also the configuration these read.
#pragma once

#include <string>
#include <vector>

class toolDesc;

namespace tessaryfiles {
// Lengths reach the tool in mils.
constexpr double milsPerMetre = 39370.08;
constexpr const char* controlExtension = ".pdx";
constexpr const char* optionsExtension = ".snf";
constexpr const char* linesExtension = ".tln";
constexpr const char* errorExtension = ".err";
}  // namespace tessaryfiles

// The settings the signal-integrity tool's files and commands read ("KELBOR": TESSARYCMD,
// TESSTRANCMD, LIBPATH, TEXTEDITCMD; "TESSARY": MIN_COUPLED_LEN, VIA_RADIUS, PIN_RADIUS,
// USEPDIFAPN; "TESSARY EXCLUDENETS": NET1, NET2, ...).
struct tessaryConfig {
    std::string toolCommand;
    std::string translatorCommand;
    std::string minCoupledLength;  // a percentage of the minimum parallel run length
    std::string viaRadius;
    std::string pinRadius;
    std::string useApn;
    std::vector<std::string> excludedNets;
    std::string libraryPath;
    std::string textEditorCommand;
};
// From the configuration items and the active settings file.
tessaryConfig loadTessaryConfig();

// The leading decimal integer of the text (after blanks); 0 when it has none.
int tessaryPercent(const std::string& text);

// The control file's content.
struct tessaryControl {
    std::string routedPath;
    std::string boardStack;
    std::string translatorCommand;
    std::string outputPath;
    bool victim = false;
    double minParLength = 0;  // metres
    double maxRadius = 0;     // metres
    int coupledPercent = 0;
    int maxCond = 0;
    // The names to extract: a signal name, or a pin written REF:PIN.
    std::vector<std::string> names;
    std::string refPinSep = ".";

    std::string text() const;
};

// The translator's command line for the layout tool (its PAREX; "IEI" when it has none).
std::string tessaryTranslatorCommand(const std::string& configured, const toolDesc* layoutTool);

// The options file beside the routed board.
struct tessaryOptions {
    bool external = false;
    std::vector<std::string> excludedNets;
    std::string viaRadius;
    std::string pinRadius;
    bool pdifApn = false;

    static tessaryOptions from(const tessaryConfig& config, bool external);
    std::string text() const;
};

// The path with its extension replaced (added when it has none).
std::string tessaryWithExtension(const std::string& path, const char* extension);
// Writes the text whole through a temporary file renamed over the old one: 0, or -1 (the old file
// then stays as it was).
int tessaryWriteFile(const std::string& path, const std::string& text);
// An existing, non-empty, writable file.
bool tessaryUsableFile(const std::string& path);
