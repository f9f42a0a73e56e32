#include "editor/tools/signal/boardinputs.h"

#include <fstream>
#include <string_view>

#include "platform/base/nocase.h"

// Only the two ECL rows have different input and output models, so the column must follow the
// pin's direction. New rows belong between the first row, which writeAlternateModels takes by
// index, and the null row that stops findLogicFamily.
const logicFamily logicFamilies[] = {
    {"LS", "IO_LS", "IO_LS", "$G_DPWR", "$G_DGND"},
    {"ALS", "IO_ALS00", "IO_ALS00", "$G_DPWR", "$G_DGND"},
    {"ACT", "IO_ACT", "IO_ACT", "$G_DPWR", "$G_DGND"},
    {"HC", "IO_HC", "IO_HC", "$G_DPWR", "$G_DGND"},
    {"HCT", "IO_HCT", "IO_HCT", "$G_DPWR", "$G_DGND"},
    {"F", "IO_F", "IO_F", "$G_DPWR", "$G_DGND"},
    {"S", "IO_S", "IO_S", "$G_DPWR", "$G_DGND"},
    {"ECL10K", "IO_10K_IN", "IO_10K_OUT", "$G_ECL_10K_VCC1", "$G_ECL_10K_VEE"},
    {"ECL100K", "IO_100K_IN", "IO_100K_OUT", "$G_ECL_100K_VCC1", "$G_ECL_100K_VEE"},
    {"CD4000", "IO_4000A", "IO_4000A", "$G_CD4000_VDD", "$G_CD4000_VSS"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

const logicFamily* findLogicFamily(const std::string& name) {
    for (const logicFamily* f = logicFamilies; f->name; ++f)
        if (plat::equalNoCase(f->name, name)) return f;
    return nullptr;
}

std::string boardMessageText(int number) {
    switch (number) {
    case boardmsg::unsupportedFormat: return "Unsupported PCB format specified";
    case boardmsg::noPartMap: return "No part/device map table generated";
    case boardmsg::invalidPackageType: return "Invalid or undefined package type ";
    case boardmsg::fixedFloatingPin: return "Fixed floating pin ";
    case boardmsg::noModel: return "No model available for component ";
    case boardmsg::noAlternateFile: return "Alternate pin model file not found";
    case boardmsg::invalidApm: return "Invalid format in .apm file";
    default: return std::string();
    }
}

std::string boardMessage(int number, const std::string& about) {
    std::string text = boardMessageText(number);
    // Texts that expect a name already end in a blank; the others get one here, as in "Invalid
    // format in .apm file Part U7 pin 3". An unknown number has no text, so the result is just
    // what it is about.
    if (!text.empty() && text.back() != ' ' && !about.empty()) text += ' ';
    return text + about;
}

int boardToolKind(const std::string& toolName) {
    static const char* const kinds[] = {"PADS", "PCAD", "TANGO", "FENNICK"};
    // The kind is the position plus one, which keeps 0 free for other tools; reordering the names
    // would change the kinds readComponentDump tests.
    for (int k = 0; k < 4; ++k)
        if (plat::equalNoCase(kinds[k], toolName)) return k + 1;
    return 0;
}

int readComponentDump(const std::string& path, int toolKind, std::vector<boardDumpLine>& out,
                      const boardReporter& report, layoutReadNotes* notes) {
    layoutLineReader lines(path, true);
    std::string line;
    while (lines.next(line)) {
        // On an empty line this reads the string's terminating null, so no length test is needed
        // first.
        if (line[0] == '*') continue;
        const auto tokens = layoutTokens(line);
        if (tokens.empty()) continue;
        // Tested only once a line with tokens turns up, so a missing or comment-only dump gives 0
        // and no report even for these kinds.
        if (toolKind == 0 || toolKind == 4) {
            if (report) report(boardmsg::unsupportedFormat, boardMessage(boardmsg::unsupportedFormat, ""));
            return 1;
        }
        if (tokens.size() < 2) {
            lines.skip(notes, line);
            continue;
        }
        boardDumpLine d;
        d.reference = tokens[0];
        const std::string_view type = tokens[1];
        const std::string_view package = tokens.size() > 2 ? tokens[2] : std::string_view();
        if (toolKind == 1) {
            // "CAP,10uF,5%" gives type CAP, value 10uF and tolerance 5%. "CAP," still sets
            // hasValue, with an empty value, which tells it apart from plain "CAP".
            const std::size_t comma = type.find(',');
            d.layoutType = type.substr(0, comma);
            if (comma != std::string_view::npos) {
                const std::string_view rest = type.substr(comma + 1);
                const std::size_t second = rest.find(',');
                d.value = rest.substr(0, second);
                d.hasValue = true;
                if (second != std::string_view::npos) {
                    d.tolerance = rest.substr(second + 1);
                    d.hasTolerance = true;
                }
            }
            d.packageType = package.substr(0, package.find(':'));
        } else {
            d.layoutType = type;
        }
        out.push_back(std::move(d));
    }
    return 0;
}

bool alternateModelFile::load(const std::string& path) {
    // Cleared before the file is opened, so a failed load leaves no lines of an earlier file
    // behind.
    lines_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so a carriage return would otherwise stay at the end of
        // the last token.
        const std::size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos) line.erase(end);
        if (line.empty() || line[0] == '*') continue;
        lines_.push_back(line);
    }
    return true;
}

int alternateModelFile::lookup(const std::string& device, const std::string& pin, std::string& type,
                               const logicFamily*& family, layoutReadNotes* notes) const {
    bool inBlock = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto tokens = layoutTokens(lines_[i]);
        if (tokens.empty()) continue;
        const std::string_view key = tokens[0];
        if (plat::equalNoCase(key, "DEVICE")) {
            // A new DEVICE line while inside the wanted block means that block ended without the
            // pin. The first block naming the device therefore decides, and later ones for it are
            // not read.
            if (inBlock || tokens.size() < 2) return boardmsg::invalidApm;
            inBlock = plat::equalNoCase(tokens[1], device);
        } else if (!inBlock) {
            // Lines of other devices' blocks are passed over unchecked, so a bad FAMILY or PIN
            // line there does not fail this lookup.
            continue;
        } else if (plat::equalNoCase(key, "FAMILY")) {
            if (tokens.size() < 2) return boardmsg::invalidApm;
            const logicFamily* f = findLogicFamily(std::string(tokens[1]));
            if (!f) return boardmsg::invalidApm;
            // Set as soon as the line is read, so FAMILY counts only when it stands before the
            // pin's PIN line, and it stays set if the lookup fails later. A block without one
            // keeps the caller's family.
            family = f;
        } else if (plat::equalNoCase(key, "PIN") && tokens.size() >= 2 && plat::equalNoCase(tokens[1], pin)) {
            // A PIN line without a type does not end the search; a later line for the same pin can
            // still answer.
            if (tokens.size() < 3) {
                if (notes) notes->skipped.push_back("line " + std::to_string(i + 1) + ": " + lines_[i]);
                continue;
            }
            type = tokens[2];
            return 0;
        }
    }
    return inBlock ? boardmsg::invalidApm : boardmsg::noModel;
}

std::string alternateDeviceText(const std::string& reference, const std::string& pin, const std::string& type,
                                const logicFamily& f, const std::string& node) {
    const std::string d = "U_" + reference + "__PIN__" + pin;
    const std::string supply = std::string("+") + f.power + " " + f.ground + "\n";
    if (plat::equalNoCase(type, "I"))
        return "\nU_" + d + "_S buf\n" + supply + "+" + d + "_STM " + node + "\n+D0_GATE " + f.inputModel + "\n";
    if (plat::equalNoCase(type, "O"))
        return "\nU_" + d + "_D buf\n" + supply + "+" + node + " " + d + "_DEV\n+D0_GATE " + f.outputModel + "\n";
    if (plat::equalNoCase(type, "ITRI"))
        return "\nU_" + d + "_S buf\n" + supply + "+" + d + "_STM " + d + "_ENA " + node + "\n+D0_GATE " +
               f.inputModel + "\n";
    if (plat::equalNoCase(type, "OTRI"))
        return "\nU_" + d + "_D buf\n" + supply + "+" + node + " " + d + "_ENA " + d + "_DEV\n+D0_GATE " +
               f.outputModel + "\n";
    return std::string();
}

int writeAlternateModels(std::string& out, const std::string& apmPath, const std::vector<modellessPin>& pins,
                         const logicFamily*& family, const boardReporter& report) {
    // Without such pins the .apm file is not opened, so its absence is no error.
    if (pins.empty()) return 0;
    alternateModelFile models;
    if (!models.load(apmPath)) {
        if (report) report(boardmsg::noAlternateFile, boardMessage(boardmsg::noAlternateFile, apmPath));
        return boardmsg::noAlternateFile;
    }
    if (!family) family = &logicFamilies[0];
    out += "\n**** Alternate Device Models ******\n";
    int status = 0;
    for (const modellessPin& p : pins) {
        std::string type;
        status = models.lookup(p.partName, p.pin, type, family);
        if (status != 0) {
            if (report) report(status, boardMessage(status, "Part " + p.reference + " pin " + p.pin));
            continue;
        }
        // Tested after the lookup, so a pin without a node is still checked and reported, and its
        // block's FAMILY line still takes effect.
        if (p.node.empty()) continue;
        out += alternateDeviceText(p.reference, p.pin, type, *family, p.node);
    }
    return status;
}

std::string boardPinName(const std::string& pinoutName) {
    // The length test keeps a lone backslash from matching as both first and last character, which
    // would make size() - 2 wrap around.
    if (pinoutName.size() >= 2 && pinoutName.front() == '\\' && pinoutName.back() == '\\')
        return pinoutName.substr(1, pinoutName.size() - 2) + "bar";
    return pinoutName;
}
