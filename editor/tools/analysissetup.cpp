/*
 * Reads, saves and writes as simulator commands the analyses from AC sweep to sensitivity. Each
 * readLine takes a header of numbers, and the records with indexed texts then pass their
 * continuation lines to a small callback that stores them by index; writeRecord produces the same
 * layout, but only once defined_ is set. writeCommands works from the same fields when the
 * analysis is enabled, turning schematic names into netlist names through the alias client. A bad
 * name is reported at once and the first such failure is kept as the result, while a failed write
 * to the circuit is returned immediately.
 */
#include "editor/tools/analysissetup.h"

#include "editor/tools/analysisparse.h"

#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

// --- Lines of the schematic file ---------------------------------------------------------------

bool analysisLines::next(std::string& line, bool raw) {
    // Loops until a line worth returning is found. Comment and blank lines are passed over here,
    // so the record readers never see them; a raw read gets every line as it stands, with its line
    // ending.
    for (;;) {
        line.clear();
        char buffer[4096];
        for (;;) {
            char* piece = file_.readLine(buffer, sizeof buffer, &error_, 1);
            if (!piece) break;
            line += piece;
            // A piece without a line feed is either part of a line longer than the buffer or the
            // file's last line without an ending. Reading on settles it: the next piece is
            // appended, or a null ends the line with what has been gathered.
            if (!line.empty() && line.back() == '\n') break;
        }
        if (line.empty()) return false;
        if (raw) return true;
        // Character 26 is the old DOS end-of-file mark, which can stand alone at the end of a text
        // file.
        if (line[0] == '#' || line[0] == 26 || line[0] == '\n') continue;
        // Cuts at the first carriage return or line feed. A blank line ending in CR LF gets past
        // the test above, becomes empty here and is skipped by the test below.
        std::size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos) line.erase(end);
        if (!line.empty()) return true;
    }
}

// --- Shared helpers ----------------------------------------------------------------------------

using namespace analysisParse;

namespace {

// The first failure wins: later ones are still reported by their callers but do not replace the
// code already held in result.
void keep(int& result, int status) {
    if (result == 0) result = status;
}

// Replaces the first %s by plain text substitution, so percent signs inside a schematic name are
// harmless. A pattern without %s comes back unchanged.
std::string named(const char* pattern, const std::string& name) {
    std::string text = pattern;
    std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

void report(int number, const std::string& text, const analysisReportContext& context) {
    const double none = std::numeric_limits<double>::infinity();
    reportMessageAt(number, text.c_str(), context.link, context.objectName.c_str(), -1, none, none, false);
}

// An output variable in netlist names; a failure is reported with the kind's text and kept.
std::string translateOutput(const aliasClient& aliases, const std::string& text, const char* failure, int& result,
                            const analysisReportContext& context) {
    std::string out;
    if (int rc = aliases.parseOutputVariable(text.c_str(), out); rc != 0) {
        // The nonzero code from the alias client doubles as the message number and as the result,
        // so the caller learns which kind of name error came first.
        report(rc, named(failure, text), context);
        keep(result, rc);
    }
    return out;
}

// The device of a source or part; empty, reported (2840) and kept when unknown.
std::string resolveDevice(const aliasClient& aliases, const std::string& name, const char* failure, int& result,
                          const analysisReportContext& context) {
    std::string device;
    if (!aliases.translateDevice(name.c_str(), device)) {
        // Drops whatever the failed lookup may have left behind. Callers rely on the empty text:
        // as a required field of a wrapped command it stops that command from being written.
        device.clear();
        report(msgSourceDeviceMissing, named(failure, name), context);
        keep(result, msgSourceDeviceMissing);
    }
    return device;
}

// A command built field by field into lines of at most 80 characters; continuation lines begin
// with "+ ".
class wrappedCommand {
public:
    // The opening text counts towards the 80 characters of the first line, so a long keyword
    // leaves less room for fields before the first wrap.
    explicit wrappedCommand(std::string start) : line_(std::move(start)) {}
    // 0, msgCommandFieldMissing for an empty required field, msgCommandTooLong for a field of
    // more than 78 characters. An empty optional field adds nothing.
    int add(const std::string& field, bool required) {
        if (field.empty()) return required ? msgCommandFieldMissing : 0;
        // A continuation line starts with two characters, and 2 + 78 is exactly 80. A longer field
        // could not fit on any line, and fields are never split.
        if (field.size() > 78) return msgCommandTooLong;
        // The extra 1 is the blank before the field. A line of 70 characters still takes a field
        // of 9 (70 + 9 + 1 = 80), while a field of 10 moves to a new line.
        if (line_.size() + field.size() + 1 <= 80) {
            line_ += ' ';
            line_ += field;
        } else {
            text_ += line_ + '\n';
            line_ = "+ " + field;
        }
        return 0;
    }
    // text_ holds only the lines already closed by a wrap, so the line still being built is added
    // here with its line feed.
    std::string finish() const { return text_ + line_ + '\n'; }

private:
    std::string text_, line_;
};

// A failed field ends the command: reported with the command's keyword; the first failure is
// the result.
int endCommand(int status, const char* keyword, int& result, const analysisReportContext& context) {
    report(status, keyword, context);
    keep(result, status);
    return result;
}

}  // namespace

int analysisSetup::setEnabled(int flag) {
    // Only a real change marks the record as defined. Setting the flag to the value it already has
    // does not cause an otherwise undefined record to be saved.
    if (flag != enabled_) {
        enabled_ = flag;
        defined_ = 1;
    }
    return flag;
}

// --- AC sweep and noise ------------------------------------------------------------------------

analysisSetupAC::analysisSetupAC() {
    texts[0] = "101";
    texts[1] = "10";
    texts[2] = "1.00K";
}

bool analysisSetupAC::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    int v[3];
    // Tested before any member is assigned, so a header with too few numbers leaves the earlier
    // settings and defined_ untouched. The failure travels in status, and line still holds the
    // faulty header because nothing further has been read.
    if (readHeader(line, v, 3) < 3) {
        status = msgBadACFormat;
        return true;
    }
    enabled_ = v[0];
    sweepType = v[1];
    noiseEnabled = v[2];
    defined_ = 1;
    // The header values are already stored when the continuation lines are read, so a bad
    // continuation does not undo them. The index is checked before it is used because it comes
    // straight from the file.
    return readContinuations(lines, line, status, msgBadACFormat, 1, [&](const int* i, const std::string& text) {
        if (i[0] < 0 || i[0] > 5) return false;
        texts[i[0]] = text;
        return true;
    });
}

int analysisSetupAC::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    // The order of these numbers must match v[0] to v[2] in readLine; changing one side alone
    // would make saved files load with exchanged settings.
    std::string out = numbers(".AC", {enabled_, sweepType, noiseEnabled}) + '\n';
    appendTexts(out, texts, {0, 1, 2, 3, 4, 5});
    return put(file, out);
}

int analysisSetupAC::writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) {
    if (!enabled_) return 0;
    int result = 0;
    // The numbering differs from that of the DC and parametric sweeps: here 2 is OCT, 3 is DEC and
    // anything else is LIN. With the constructor's texts and a linear sweep the line becomes ".ac
    // LIN 101 10 1.00K".
    wrappedCommand ac(std::string(".ac ") + (sweepType == 2 ? "OCT" : sweepType == 3 ? "DEC" : "LIN"));
    for (int i = 0; i < 3; ++i)
        if (int rc = ac.add(texts[i], true); rc != 0) return endCommand(rc, ".ac", result, context);
    // Written only after all three fields were accepted, so a missing field leaves no partial .ac
    // command in the circuit file.
    if (int rc = put(circuit, ac.finish()); rc != 0) return rc;
    if (!noiseEnabled) return 0;

    wrappedCommand noise(".noise ");
    // Both names are translated before either is added, so a bad output and an unknown source are
    // each reported in one run. An unknown source is empty and then also fails as a missing
    // required field, but result keeps the earlier code. The .ac command has been written by this
    // point and stays.
    const std::string output = translateOutput(aliases, texts[3], "Noise: bad output variable \"%s\"", result, context);
    const std::string source = resolveDevice(aliases, texts[4], "\"%s\" (Noise Analysis)", result, context);
    for (const std::string* field : {&output, &source})
        if (int rc = noise.add(*field, true); rc != 0) return endCommand(rc, ".noise", result, context);
    if (int rc = noise.add(texts[5], false); rc != 0) return endCommand(rc, ".noise", result, context);
    if (int rc = put(circuit, noise.finish()); rc != 0) return rc;
    return result;
}

// --- Transient and Fourier ---------------------------------------------------------------------

analysisSetupTRAN::analysisSetupTRAN() {
    texts[0] = "0ns";
    texts[1] = "1000ns";
}

bool analysisSetupTRAN::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    int v[4];
    if (readHeader(line, v, 4) < 4) {
        status = msgBadTranFormat;
        return true;
    }
    enabled_ = v[0];
    // These positions mirror the list in writeRecord: enabled, detailed bias, skip bias, Fourier.
    detailedBias = v[1];
    skipBias = v[2];
    fourierEnabled = v[3];
    defined_ = 1;
    return readContinuations(lines, line, status, msgBadTranFormat, 1, [&](const int* i, const std::string& text) {
        if (i[0] >= 0 && i[0] <= 6) texts[i[0]] = text;  // other indices are passed over
        return true;
    });
}

int analysisSetupTRAN::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = numbers(".TRAN", {enabled_, detailedBias, skipBias, fourierEnabled}) + '\n';
    appendTexts(out, texts, {0, 1, 2, 3, 4, 5, 6});
    return put(file, out);
}

int analysisSetupTRAN::writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) {
    if (!enabled_) return 0;
    int result = 0;
    wrappedCommand tran(detailedBias ? ".tran/OP" : ".tran");
    int rc = tran.add(texts[0], true);
    if (rc == 0) rc = tran.add(texts[1], true);
    // The fields are positional, so an empty texts[2] needs a placeholder whenever texts[3] is
    // set, or the latter would slide into its place. With "0ns", "1000ns", empty and "5ns" the
    // command is ".tran 0ns 1000ns 0 5ns"; with both empty nothing is added.
    if (rc == 0)
        rc = tran.add(!texts[2].empty() ? texts[2] : !texts[3].empty() ? std::string("0") : std::string(), false);
    if (rc == 0) rc = tran.add(texts[3], false);
    if (rc == 0 && skipBias) rc = tran.add("SKIPBP", false);
    if (rc != 0) return endCommand(rc, ".tran", result, context);
    // A write failure is returned at once, and the Fourier command is not attempted.
    if ((rc = put(circuit, tran.finish())) != 0) return rc;
    if (!fourierEnabled) return 0;

    wrappedCommand four(".four");
    rc = four.add(texts[4], true);
    if (rc == 0) rc = four.add(texts[6], false);
    for (const std::string& word : words(texts[5])) {
        // Also catches a failure of the two fields added before the loop, so no output variable is
        // translated or reported for a command that has already failed.
        if (rc != 0) break;
        rc = four.add(translateOutput(aliases, word, "Fourier: bad output variable \"%s\"", result, context), false);
    }
    if (rc != 0) return endCommand(rc, ".four", result, context);
    if ((rc = put(circuit, four.finish())) != 0) return rc;
    return result;
}

// --- DC and parametric sweeps ------------------------------------------------------------------

namespace {

// Record lines of a sweep block: "+ [block ]index text" for the non-empty texts 0 to 6 and then
// the value list (index 7, or -1 for a parametric block).
void appendSweep(std::string& out, const analysisSweep& block, const std::string& lead, int listIndex) {
    // The texts are saved under their own index, and empty ones are left out. For the second DC
    // block, text 4 holding "0" becomes "+ 1 4 0"; a parametric value list "1 2 5" becomes "+ -1 1
    // 2 5".
    for (int i = 0; i < 8; ++i)
        if (!block.texts[i].empty()) out += lead + std::to_string(i < 7 ? i : listIndex) + ' ' + block.texts[i] + '\n';
}

// The command line(s) of one sweep block.
std::string sweepCommand(const analysisSweep& block, const char* start, bool parametric, const char* failure,
                         const aliasClient& aliases, int& result, const analysisReportContext& context) {
    // Indexed directly by sweepType: 0 LIN, 1 OCT, 2 DEC. Type 3 is a value list, whose word LIST
    // has to follow the swept variable and is therefore added further down.
    static const char* const sweepWords[] = {"LIN", "OCT", "DEC", ""};
    const std::string* t = block.texts;
    std::string line = start;
    line += block.sweepType >= 0 && block.sweepType <= 3 ? sweepWords[block.sweepType] : "";
    // Chooses how the swept variable is named. Values 0 and 2 go through the device lookup using
    // texts[0], 1 needs no name, 3 combines texts 1 to 3 as "type name(parameter)", and 4 uses
    // texts[0] untranslated after PARAM.
    switch (block.variable) {
    case 0:
    case 2: line += ' ' + resolveDevice(aliases, t[0], failure, result, context) + ' '; break;
    case 1: line += " TEMP "; break;
    case 3: line += ' ' + t[1] + ' ' + t[2] + (parametric ? " (" : "(") + t[3] + ") "; break;
    case 4: line += " PARAM " + t[0] + ' '; break;
    default: break;
    }
    // A list sweep puts texts[7] on its own continuation line; the other types use texts 4 to 6 as
    // their three range fields. A linear sweep of variable 1 from "0" to "100" by "10" with the
    // start ".DC " gives ".DC LIN TEMP 0 100 10 ".
    if (block.sweepType == 3) return line + "LIST \n+ " + t[7] + '\n';
    return line + t[4] + ' ' + t[5] + ' ' + t[6] + " \n";
}

}  // namespace

analysisSetupDC::analysisSetupDC() {
    blocks[1].sweepType = 1;
    blocks[1].variable = 1;
}

// The enabled flag of this analysis lives in its first block, not in enabled_, so the base version
// would change a flag that neither writeRecord nor writeCommands reads here.
int analysisSetupDC::setEnabled(int flag) {
    if (flag != blocks[0].enabled) {
        blocks[0].enabled = flag;
        defined_ = 1;
    }
    return flag;
}

bool analysisSetupDC::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    int v[6];
    if (readHeader(line, v, 6) < 6) {
        status = msgBadDCFormat;
        return true;
    }
    // The file groups both enabled flags first and then gives type and variable block by block,
    // the order in which writeRecord puts them.
    blocks[0].enabled = v[0];
    blocks[1].enabled = v[1];
    blocks[0].sweepType = v[2];
    blocks[0].variable = v[3];
    blocks[1].sweepType = v[4];
    blocks[1].variable = v[5];
    defined_ = 1;
    // Continuations carry two indices. Any nonzero first index selects the second block, a
    // negative second index is rejected, and everything from 7 up lands in texts[7], the value
    // list, which keeps the array access in range.
    return readContinuations(lines, line, status, msgBadDCFormat, 2, [&](const int* i, const std::string& text) {
        if (i[1] < 0) return false;
        blocks[i[0] == 0 ? 0 : 1].texts[i[1] < 7 ? i[1] : 7] = text;
        return true;
    });
}

int analysisSetupDC::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = numbers(".DC", {blocks[0].enabled, blocks[1].enabled, blocks[0].sweepType, blocks[0].variable,
                                      blocks[1].sweepType, blocks[1].variable}) +
                      '\n';
    appendSweep(out, blocks[0], "+ 0 ", 7);
    appendSweep(out, blocks[1], "+ 1 ", 7);
    return put(file, out);
}

int analysisSetupDC::writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) {
    // The first block governs the whole command: a second block that is enabled on its own writes
    // nothing.
    if (!blocks[0].enabled) return 0;
    int result = 0;
    std::string out = sweepCommand(blocks[0], ".DC ", false, "\"%s\" (DC Sweep)", aliases, result, context);
    // The second sweep is a continuation of the same .DC command, which is why it starts with "+ "
    // and must directly follow the first.
    if (blocks[1].enabled) out += sweepCommand(blocks[1], "+ ", false, "\"%s\" (DC Sweep)", aliases, result, context);
    // The text goes out even when a device was not found, so a nonzero return from here does not
    // mean that the circuit file is unchanged.
    if (int rc = put(circuit, out); rc != 0) return rc;
    return result;
}

analysisSetupPARAM::analysisSetupPARAM() {
    block.sweepType = 1;
    block.variable = 1;
}

// As for the DC sweep, the flag is kept in the block and defined_ changes only with it.
int analysisSetupPARAM::setEnabled(int flag) {
    if (flag != block.enabled) {
        block.enabled = flag;
        defined_ = 1;
    }
    return flag;
}

bool analysisSetupPARAM::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    int v[3];
    if (readHeader(line, v, 3) < 3) {
        status = msgBadStepFormat;
        return true;
    }
    block.enabled = v[0];
    block.sweepType = v[1];
    block.variable = v[2];
    defined_ = 1;
    return readContinuations(lines, line, status, msgBadStepFormat, 1, [&](const int* i, const std::string& text) {
        // The value list is saved under index -1, so -1 has to map back to texts[7]. Every other
        // index outside 0 to 6 ends up there too, and none is refused.
        block.texts[i[0] >= 0 && i[0] < 7 ? i[0] : 7] = text;
        return true;
    });
}

int analysisSetupPARAM::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = numbers(".STEP", {block.enabled, block.sweepType, block.variable}) + '\n';
    appendSweep(out, block, "+ ", -1);
    return put(file, out);
}

int analysisSetupPARAM::writeCommands(zfile& circuit, const aliasClient& aliases,
                                      const analysisReportContext& context) {
    if (!block.enabled) return 0;
    int result = 0;
    // The parametric flag affects only a sweep of variable 3, where it puts a blank before the
    // opening parenthesis.
    std::string out = sweepCommand(block, ".STEP ", true, " \"%s\" (Parametric Analysis)", aliases, result, context);
    if (int rc = put(circuit, out); rc != 0) return rc;
    return result;
}

// --- Monte Carlo and worst case ----------------------------------------------------------------

analysisSetupMC::analysisSetupMC() = default;

bool analysisSetupMC::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    // Filled with the current values because the tenth number may be absent: a header of nine
    // numbers is accepted and leaves wcList as it was. The order must agree with the assignments
    // below and with writeRecord, which puts out all ten.
    int v[10] = {enabled_, analysis,    analysisType, function,    mcList,
                 mcOutput, wcOutputAll, wcVary,       wcDirection, wcList};
    if (readHeader(line, v, 10) < 9) {
        status = msgBadMCFormat;
        return true;
    }
    enabled_ = v[0];
    analysis = v[1];
    analysisType = v[2];
    function = v[3];
    mcList = v[4];
    mcOutput = v[5];
    wcOutputAll = v[6];
    wcVary = v[7];
    wcDirection = v[8];
    wcList = v[9];
    defined_ = 1;
    return readContinuations(lines, line, status, msgBadMCFormat, 1, [&](const int* i, const std::string& text) {
        if (i[0] < 0 || i[0] > 8) return false;
        texts[i[0]] = text;
        return true;
    });
}

int analysisSetupMC::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = numbers(".MC", {enabled_, analysis, analysisType, function, mcList, mcOutput, wcOutputAll, wcVary,
                                      wcDirection, wcList}) +
                      '\n';
    appendTexts(out, texts, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    return put(file, out);
}

int analysisSetupMC::writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) {
    if (!enabled_) return 0;
    int result = 0;
    std::string out;
    // Analysis 2 is Monte Carlo and any other value is worst case. The run count goes through
    // atoi, so only its leading digits reach the command, and a text that does not start with a
    // number gives 0.
    if (analysis == 2) out = ".MC " + std::to_string(std::atoi(texts[0].c_str())) + ' ';
    else out = ".WCASE ";
    out += analysisType == 1 ? "AC " : analysisType == 2 ? "DC " : analysisType == 3 ? "TRAN " : "";
    out += translateOutput(aliases, texts[1], "MC/Worst Case: bad output variable \"%s\"", result, context);
    // Function numbers start at 1, hence the subtraction below. The two edge entries end in a
    // blank because texts[4] follows them directly.
    static const char* const functions[] = {" YMAX", " MAX", " MIN", " RISE_EDGE ", " FALL_EDGE "};
    if (function >= 1 && function <= 5) out += functions[function - 1];
    if (function == 4 || function == 5) out += texts[4];
    // One bound is enough to write a range, and the missing one becomes an asterisk: an empty
    // texts[2] with "1k" in texts[3] gives " RANGE(*,1k)". With both empty the clause is left out.
    if (!texts[2].empty() || !texts[3].empty())
        out += " RANGE(" + (texts[2].empty() ? std::string("*") : texts[2]) + ',' +
               (texts[3].empty() ? std::string("*") : texts[3]) + ')';
    out += '\n';

    // Options are collected on a continuation line. A length of 2 means that nothing was added to
    // the "+ ", and such a line is not written.
    std::string second = "+ ";
    if (analysis == 2) {
        if (mcList) second += " LIST";
        switch (mcOutput) {
        case 2: second += " OUTPUT ALL"; break;
        case 3: second += " OUTPUT FIRST " + texts[6]; break;
        case 4: second += " OUTPUT EVERY " + texts[6]; break;
        case 5: second += " OUTPUT RUNS " + texts[6]; break;
        default: break;
        }
        // With mcOutput 1 the whole option line is dropped, LIST included. The seed has a line of
        // its own and is written regardless.
        if (mcOutput != 1 && second.size() > 2) out += second + '\n';
        if (!texts[5].empty()) out += "+ SEED=" + texts[5] + '\n';
    } else {
        if (wcList) second += " LIST";
        if (wcOutputAll) second += " OUTPUT ALL";
        second += wcVary == 2 ? " VARY LOT" : wcVary == 3 ? " VARY BOTH" : wcVary == 1 ? " VARY DEV" : "";
        // A direction is always added, LOW for anything but 1, so a worst-case command always has
        // its second line.
        second += wcDirection == 1 ? " HI" : " LOW";
        if (!texts[8].empty()) second += " DEVICES " + texts[8];
        if (second.size() > 2) out += second + '\n';
    }
    if (int rc = put(circuit, out); rc != 0) return rc;
    return result;
}

// --- Save and load bias point ------------------------------------------------------------------

bool analysisSetupSBIAS::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    // Numbers that the header lacks keep their current values, since the array starts from the
    // members; this record therefore has no header failure of its own.
    int v[5] = {enabled_, noSubcktDC, noSubcktOP, noSubcktTran, repeat};
    readHeader(line, v, 5);  // taken as far as it parses
    enabled_ = v[0];
    noSubcktDC = v[1];
    noSubcktOP = v[2];
    noSubcktTran = v[3];
    repeat = v[4];
    defined_ = 1;
    return readContinuations(lines, line, status, msgBadSaveBiasFormat, 1, [&](const int* i, const std::string& text) {
        if (i[0] < 0 || i[0] > 16) return false;
        texts[i[0]] = text;
        return true;
    });
}

int analysisSetupSBIAS::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = numbers(".SAVEBIAS", {enabled_, noSubcktDC, noSubcktOP, noSubcktTran, repeat}) + '\n';
    appendTexts(out, texts, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    return put(file, out);
}

int analysisSetupSBIAS::writeCommands(zfile& circuit, const aliasClient&, const analysisReportContext&) {
    if (!enabled_) return 0;
    std::string out;
    // Adds one "+ NAME=value" line, or nothing for an empty text, so that an unset qualifier never
    // appears as a name without a value.
    auto option = [&](const char* name, int index) {
        if (!texts[index].empty()) out += std::string("+ ") + name + '=' + texts[index] + '\n';
    };
    // Each of the three commands depends on its own file name: texts[1] for DC, texts[8] for OP
    // and texts[12] for TRAN. Without the name its qualifiers are ignored, and with no names at
    // all the output is empty.
    if (!texts[1].empty()) {
        out += ".SAVEBIAS \"" + texts[1] + "\" DC\n";
        if (noSubcktDC) out += "+ NOSUBCKT\n";
        option("TEMP", 4);
        option("STEP", 2);
        option("MCRUN", 3);
        option("DC1", 5);
        option("DC2", 6);
    }
    if (!texts[8].empty()) {
        out += ".SAVEBIAS \"" + texts[8] + "\" OP\n";
        if (noSubcktOP) out += "+ NOSUBCKT\n";
        option("TEMP", 11);
        option("STEP", 9);
        option("MCRUN", 10);
    }
    if (!texts[12].empty()) {
        out += ".SAVEBIAS \"" + texts[12] + "\" TRAN\n";
        if (noSubcktTran) out += "+ NOSUBCKT\n";
        // Built by hand because REPEAT belongs on the same line as the time: "10us" with repeat
        // set gives "+ TIME=10us REPEAT". Without a time the repeat flag has no effect.
        if (!texts[16].empty()) out += "+ TIME=" + texts[16] + (repeat ? " REPEAT" : "") + '\n';
        option("TEMP", 15);
        option("STEP", 13);
        option("MCRUN", 14);
    }
    return put(circuit, out);
}

bool analysisSetupLBIAS::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    int v[1];
    std::string rest;
    // Set before the header is parsed, unlike in the other records here, so a load-bias record
    // with a bad header still counts as defined and is saved again with the values held before.
    defined_ = 1;
    if (readHeader(line, v, 1, &rest) < 1) {
        // The header is the line at fault: the line after it is left for the next record.
        status = msgBadLoadBiasFormat;
        return true;
    }
    enabled_ = v[0];
    // The name is everything after the number, so it is saved without quotes; only the simulator
    // command puts it in double quotes.
    fileName = rest;
    return nextLine(lines, line);
}

int analysisSetupLBIAS::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    return put(file, ".LOADBIAS " + std::to_string(enabled_) + ' ' + fileName + '\n');
}

int analysisSetupLBIAS::writeCommands(zfile& circuit, const aliasClient&, const analysisReportContext&) {
    if (!enabled_) return 0;
    return put(circuit, ".LOADBIAS \"" + fileName + "\"\n");
}

// --- Temperature, transfer function, bias point, sensitivity -----------------------------------

bool analysisSetupTEMP::readLine(analysisLines& lines, std::string& line, int& status) {
    std::string rest;
    // On failure the function returns before temperatures and defined_ are touched and without
    // moving on to the next line.
    if (!readEnabledLine(line, status, msgBadTempFormat, enabled_, &rest)) return true;
    temperatures = rest;
    defined_ = 1;
    return nextLine(lines, line);
}

int analysisSetupTEMP::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    return put(file, ".TEMP " + std::to_string(enabled_) + ' ' + temperatures + '\n');
}

int analysisSetupTEMP::writeCommands(zfile& circuit, const aliasClient&, const analysisReportContext&) {
    if (!enabled_) return 0;
    return put(circuit, ".TEMP " + temperatures + '\n');
}

bool analysisSetupTF::readLine(analysisLines& lines, std::string& line, int& status) {
    std::string rest;
    if (!readEnabledLine(line, status, msgBadTFFormat, enabled_, &rest)) return true;
    std::vector<std::string> w = words(rest);
    // A missing word clears its member, so that no earlier value survives a shorter line. Words
    // after the second are not kept.
    outputVariable = w.size() > 0 ? w[0] : std::string();
    inputSource = w.size() > 1 ? w[1] : std::string();
    defined_ = 1;
    return nextLine(lines, line);
}

int analysisSetupTF::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    return put(file, ".TF " + std::to_string(enabled_) + ' ' + outputVariable + ' ' + inputSource + '\n');
}

int analysisSetupTF::writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) {
    if (!enabled_) return 0;
    int result = 0;
    std::string output =
        translateOutput(aliases, outputVariable, "Transfer Function: bad output variable \"%s\"", result, context);
    const int translated = result;
    // Looked up even when the output variable has failed, so both mistakes are reported together;
    // result still holds the first code.
    std::string source = resolveDevice(aliases, inputSource, "\"%s\" (Transfer Function)", result, context);
    // Unlike the sweeps, this command is withheld unless both names were translated, so a nonzero
    // result from a bad name leaves the circuit file untouched.
    if (translated == 0 && result == 0) return put(circuit, ".TF " + output + ' ' + source + '\n');
    return result;
}

bool analysisSetupOP::readLine(analysisLines& lines, std::string& line, int& status) {
    if (!readEnabledLine(line, status, msgBadOPFormat, enabled_)) return true;
    defined_ = 1;
    return nextLine(lines, line);
}

int analysisSetupOP::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    return put(file, ".OP " + std::to_string(enabled_) + " \n");
}

int analysisSetupOP::writeCommands(zfile& circuit, const aliasClient&, const analysisReportContext&) {
    if (!enabled_) return 0;
    return put(circuit, ".OP \n");
}

bool analysisSetupSENS::readLine(analysisLines& lines, std::string& line, int& status) {
    std::string rest;
    if (!readEnabledLine(line, status, msgBadSensFormat, enabled_, &rest)) return true;
    outputVariables = rest;
    defined_ = 1;
    return nextLine(lines, line);
}

int analysisSetupSENS::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    return put(file, ".SENS " + std::to_string(enabled_) + ' ' + outputVariables + '\n');
}

int analysisSetupSENS::writeCommands(zfile& circuit, const aliasClient& aliases, const analysisReportContext& context) {
    if (!enabled_) return 0;
    int result = 0;
    // The fields below are added as optional, so an empty list has to be caught here or a bare
    // .sens would be written without an error.
    if (outputVariables.empty()) return endCommand(msgCommandFieldMissing, ".sens", result, context);
    wrappedCommand sens(".sens");
    int rc = 0;
    bool reported = false;
    for (const std::string& word : words(outputVariables)) {
        std::string out;
        if (int status = aliases.parseOutputVariable(word.c_str(), out); status != 0) {
            // The message quotes the whole list rather than the single word, so it is given only
            // once however many words are bad.
            if (!reported)
                report(status, named("Sensitivity Analysis: bad output variable \"%s\"", outputVariables), context);
            reported = true;
            keep(result, status);
        }
        // A word that translates to nothing adds nothing, and the remaining words still go into
        // the command. A field that is too long ends it before anything is written.
        if ((rc = sens.add(out, false)) != 0) return endCommand(rc, ".sens", result, context);
    }
    // Reached even after a bad word: the command is written first, and the kept code is then
    // returned.
    if ((rc = put(circuit, sens.finish())) != 0) return rc;
    return result;
}
