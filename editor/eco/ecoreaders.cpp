/*
 * Turns the change files of four layout-tool formats into calls on the design's operations and
 * messages to the current reporter. The Tango, SCICARDS and CADSTAR readers take the file line by
 * line and cut lines into words. The PADS reader pulls characters through readChar() into next(),
 * and its sections hand over to one another through one current token: a section stops on the
 * token that ends it, and translate() picks what follows by that token's code. Results meet in
 * keepFirst(), so work goes on after a failure while the earliest code is kept.
 */
#include "editor/eco/ecoreaders.h"

#include <cstring>

#include "editor/eco/ecomessages.h"
#include "editor/eco/ecowords_internal.h"
#include "editor/foundation/zfile.h"
#include "platform/base/nocase.h"

namespace {

using ecowords::beginsNoCase;
using ecowords::lineSize;
using ecowords::split;

std::string formatted(unsigned textId, const std::vector<std::string>& args) {
    return ecoFormat(ecoMessageText(textId), args);
}

// 0 stands for success, so it does not replace a failure: the codes 0, 2001 and 2005 in turn leave
// 2001 in result.
void keepFirst(int& result, int rc) {
    if (rc && !result) result = rc;
}

void say(unsigned number, const std::string& text) {
    if (ecoReporter* r = currentEcoReporter()) r->report(number, text);
}

// A package reference renamed: 0, or 2005 after the failure was said with 29415 and its reason
// (a reference the design's cross-reference does not hold is a part the design does not have).
int renamePart(ecoDesign& ops, const std::string& oldRef, const std::string& newRef) {
    // The new reference is the value and the old one names the instance to change, so the new name
    // comes before the old in this call.
    const int rc = ops.setInstanceAttribute("pkgref", newRef.c_str(), oldRef.c_str());
    if (!rc) return 0;
    std::string text = formatted(ecomsg::renamingPart, {oldRef, newRef});
    if (rc == ecomsg::noXrfEntry) {
        text += ": part " + oldRef + " is not in the design";
    } else {
        const std::string reason = ecoMessageText(static_cast<unsigned>(rc));
        text += ": " + (reason.empty() ? "error " + std::to_string(rc) : reason);
    }
    say(ecomsg::backAnnotationError, text);
    return ecomsg::backAnnotationError;
}

}  // namespace

// ---- Tango and Protel ------------------------------------------------------------------------

int TangoEcoTranslator::translate(int*) {
    if (!file) return 0;
    int result = 0;
    char line[lineSize];
    while (file->readLine(line, sizeof line)) {
        const std::vector<std::string> w = split(line);
        // Blank lines and single words are passed over without a message; words after the second
        // are ignored.
        if (w.size() < 2) continue;
        keepFirst(result, renamePart(operations(), w[0], w[1]));
    }
    return result;
}

// ---- SCICARDS ----------------------------------------------------------------------------------

int ScicardsEcoTranslator::translate(int*) {
    if (!file) return 0;
    int result = 0;
    char line[lineSize];
    while (file->readLine(line, sizeof line)) {
        const std::vector<std::string> w = split(line);
        if (w.empty()) continue;
        if (plat::equalNoCase(w[0], "R1")) {
            if (w.size() >= 3) keepFirst(result, renamePart(operations(), w[1], w[2]));
        } else if (std::strchr("XSPNFDC", w[0][0])) {
            // Only the first letter of the first word was tested, and in upper case, so P1 and
            // PART both come here while p1 is passed over. The whole line serves as the message.
            say(ecomsg::unsupportedFunction, line);
            keepFirst(result, ecomsg::unsupportedFunction);
        }
    }
    return result;
}

// ---- CADSTAR -----------------------------------------------------------------------------------

int CadstarEcoTranslator::translate(int*) {
    if (!file) return 0;
    ecoDesign& ops = operations();
    int result = 0;
    char line[lineSize];
    bool again = false;  // the line in the buffer is read again as the next section line
    for (;;) {
        // With again set, the buffer still holds a line no section has handled, and reading now
        // would lose it.
        if (!again && !file->readLine(line, sizeof line)) break;
        again = false;
        int rc = 0;
        if (beginsNoCase(line, ".swa_gat")) {
            const std::vector<std::string> refs = split(line + 8);
            if (refs.size() < 2) {
                say(ecomsg::syntaxError, ecoFormat("Bad .SWA_GAT line: %s", {line + 8}));
                keepFirst(result, ecomsg::syntaxError);
                continue;
            }
            bool used = false;
            // Reads on to the end of the section. A line starting with '.' belongs to the next
            // section and is kept for the outer loop; another line that is not two words ends the
            // section and is used up.
            while (file->readLine(line, sizeof line)) {
                if (line[0] == '.') {
                    again = true;
                    break;
                }
                const std::vector<std::string> pins = split(line);
                if (pins.size() != 2) break;
                if (used) continue;  // only the first pair of gate pins is taken
                used = true;
                // The same reference twice means a swap inside one part: U1 U1 with pins 1 4 calls
                // swapGatesInPart(1, 4, U1), while U1 U2 calls swapGates(U1, 1, U2, 4).
                const int swap =
                    plat::equalNoCase(refs[0], refs[1])
                        ? ops.swapGatesInPart(pins[0].c_str(), pins[1].c_str(), refs[0].c_str())
                        : ops.swapGates(refs[0].c_str(), pins[0].c_str(), refs[1].c_str(), pins[1].c_str());
                if (swap) {
                    say(ecomsg::backAnnotationError,
                        ecoFormat("Swapping gates %s and %s on part %s", {pins[0], pins[1], refs[0]}));
                    rc = ecomsg::backAnnotationError;
                }
            }
            // The cross-reference is checked unless a swap failed, which keeps its own code. A
            // code from the check becomes the section's result with no message from here.
            if (!rc) rc = ops.checkXref();
        } else if (beginsNoCase(line, ".swa_pin")) {
            // The part comes first in the file and last in the call: U3 1 2 becomes swapPins(1, 2,
            // U3).
            const std::vector<std::string> w = split(line + 8);
            if (w.size() < 3) {
                say(ecomsg::syntaxError, ecoFormat("Bad .SWA_PIN line: %s", {line + 8}));
                rc = ecomsg::syntaxError;
            } else if (ops.swapPins(w[1].c_str(), w[2].c_str(), w[0].c_str())) {
                say(ecomsg::backAnnotationError, formatted(ecomsg::pinsNotSwapped, {w[1], w[2], w[0]}));
                rc = ecomsg::backAnnotationError;
            }
        } else if (split(line).size() == 1 && plat::equalNoCase(split(line)[0], ".ren_com")) {
            if (file->readLine(line, sizeof line)) {
                const std::vector<std::string> w = split(line);
                // Takes the words two by two and leaves an odd last one: U1 U2 R5 renames U1 to U2
                // and does not touch R5.
                for (std::size_t i = 0; i + 1 < w.size(); i += 2) {
                    // A word starting with '.' is a section keyword, met here when no pairs follow
                    // .ren_com; again then lets the outer loop handle the line as a section.
                    if (w[i][0] == '.' || w[i + 1][0] == '.') break;
                    rc = renamePart(ops, w[i], w[i + 1]);
                    if (rc) break;  // the pairs after a failed rename are left
                }
                again = true;  // the section loop sees the line again (and passes it over)
            }
            if (!rc) rc = ops.checkXref();
        }
        keepFirst(result, rc);
    }
    return result;
}

// ---- PADS --------------------------------------------------------------------------------------

namespace {

struct padsWord {
    const char* text;
    int code;
};

constexpr padsWord padsKeywords[] = {
    {"*PADS-ECO*", 1},  {"*NET*", 2},      {"*JOINNETS*", 3}, {"*DELPIN*", 4},  {"*SPLITNET*", 5},
    {"*RENNET*", 6},    {"*PART*", 7},     {"*DELPART*", 8},  {"*RENPART*", 9}, {"*CHGPART*", 10},
    {"*SWPGATES*", 11}, {"*SWPPINS*", 12}, {"*REMARK*", 13},  {"*END*", 0},
};

// Not in padsKeywords, so next() delivers it as an identifier and it does not end a section;
// netSection() and splitNetSection() look for its text themselves.
constexpr const char* signalWord = "*SIGNAL*";

}  // namespace

// *END* has code 0, so a test for a keyword must compare with identifier and not with zero.
int PadsEcoTranslator::keywordCode(const char* token) {
    for (const padsWord& k : padsKeywords)
        if (plat::equalNoCase(token, k.text)) return k.code;
    return identifier;
}

int PadsEcoTranslator::readChar() {
    if (pushed_ >= 0) {
        const int c = pushed_;
        pushed_ = -1;
        return c;
    }
    const int c = file->getChar();
    if (c < 0 || c > 255) return -1;
    if (c == '\r') {
        // CR LF is one line end, and so is a CR alone.
        const int after = file->getChar();
        // The character after a lone CR is saved for the next call: A CR B gives A, a line end and
        // B, the same as A CR LF B.
        if (after >= 0 && after <= 255 && after != '\n') pushed_ = after;
        return '\n';
    }
    return c;
}

bool PadsEcoTranslator::next() {
    have_ = false;
    for (;;) {
        int c = readChar();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\v') {
            if (c == '\n') ++line_;
            c = readChar();
        }
        if (c < 0) return false;
        // Saved before the token's own line end can advance line_, so messages name the line the
        // token stands on.
        tokenLine_ = line_;
        int n = 0;
        bool tooLong = false;
        endedLine_ = false;
        while (c >= 0 && c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\v') {
            // Characters past the 255 that fit are read and dropped, so that the tail of a long
            // token is not taken for a new one.
            if (n < tokenSize - 1) token_[n++] = static_cast<char>(c);
            else tooLong = true;
            c = readChar();
        }
        token_[n] = 0;
        // The delimiter is already consumed here. endedLine_ remembers that it was a line end;
        // without it a *REMARK* alone on its line would swallow the line below.
        if (c == '\n') {
            ++line_;
            endedLine_ = true;
        }
        if (tooLong) {
            // A token this long is no name the schematic has: said, and passed over.
            say(ecomsg::syntaxError,
                ecoFormat("line %d: token longer than %d characters: %s...",
                          {std::to_string(tokenLine_), std::to_string(tokenSize - 1), std::string(token_, 32)}));
            // next() can only answer true or false, so this failure goes straight into result_,
            // ahead of what the running section returns later.
            keepFirst(result_, ecomsg::syntaxError);
            continue;
        }
        code_ = keywordCode(token_);
        if (code_ == kwRemark) {
            // The rest of the line is a comment.
            if (!endedLine_) {
                do c = readChar();
                while (c >= 0 && c != '\n');
                if (c == '\n') ++line_;
            }
            continue;
        }
        have_ = true;
        return true;
    }
}

// Takes the line number from the current token, so it must be called before next() moves on from
// the token at fault.
void PadsEcoTranslator::lineMessage(unsigned number, unsigned textId, const std::vector<std::string>& more) {
    std::vector<std::string> args{std::to_string(tokenLine_)};
    args.insert(args.end(), more.begin(), more.end());
    say(number, formatted(textId, args));
}

int PadsEcoTranslator::entryWord() {
    if (!next()) return 0;
    if (!isKeyword()) return 1;
    lineMessage(ecomsg::syntaxError, ecomsg::keywordNotIdentifier);
    return -1;
}

// Renames are the one entry kind carried out here; the others are only reported. A rename uses
// w[0] and w[1] without a size check, so its section must be read with width 2.
int PadsEcoTranslator::reportEntry(int section, const std::vector<std::string>& w) {
    unsigned id = 0;
    std::vector<std::string> args = w;
    switch (section) {
    case kwJoinNets: id = ecomsg::shortNets; break;
    case kwDelPin: id = ecomsg::deletePin; break;
    case kwRenNet: id = ecomsg::renameNet; break;
    case kwPart: id = ecomsg::addPart; break;
    case kwDelPart: id = ecomsg::deletePart; break;
    case kwChgPart: id = ecomsg::changePart; break;
    case kwRenPart: return renamePart(operations(), w[0], w[1]);
    default: return 0;
    }
    say(ecomsg::unsupportedFunction, formatted(id, args));
    return ecomsg::unsupportedFunction;
}

int PadsEcoTranslator::entries(int width, bool needOne) {
    // Copied now, because next() overwrites code_.
    const int section = code_;
    int result = 0;
    bool first = true;
    for (int count = 0;; ++count) {
        std::vector<std::string> w;
        for (int i = 0; i < width; ++i) {
            if (!next()) return result;
            if (isKeyword()) {
                // A keyword may stand only between entries. With width 2, A B C *END* handles A B,
                // then meets the keyword after C at i = 1 and returns a syntax error. needOne also
                // refuses a section without any entry.
                if (i > 0 || (needOne && count == 0)) {
                    lineMessage(ecomsg::syntaxError, ecomsg::keywordNotIdentifier);
                    return ecomsg::syntaxError;
                }
                return result;
            }
            if (first && section == kwPart && i == 0 && std::strcmp(token_, "ITEMS") == 0) {
                first = false;
                // Cancels the loop's ++i, so the word ITEMS right after *PART* takes no place in
                // the first entry.
                --i;
                continue;
            }
            first = false;
            w.emplace_back(token_);
        }
        keepFirst(result, reportEntry(section, w));
    }
}

// Walks *SIGNAL* NET WORD PIN PIN and goes round again at the next *SIGNAL*. A keyword among the
// pins ends the section with the code gathered so far; a keyword in place of the net name or the
// word after it is a syntax error.
int PadsEcoTranslator::netSection() {
    int result = 0;
    if (!next()) return 0;
    if (std::strcmp(token_, signalWord) != 0) {
        lineMessage(ecomsg::syntaxError, ecomsg::signalAfterNet);
        return ecomsg::syntaxError;
    }
    for (;;) {
        // At "*SIGNAL*": the net name and a word passed over, then the pins.
        int got = entryWord();
        if (got <= 0) return got < 0 ? static_cast<int>(ecomsg::syntaxError) : result;
        const std::string net = token_;
        got = entryWord();
        if (got <= 0) return got < 0 ? static_cast<int>(ecomsg::syntaxError) : result;
        for (;;) {
            if (!next() || isKeyword()) return result;
            if (std::strcmp(token_, signalWord) == 0) break;
            say(ecomsg::unsupportedFunction, formatted(ecomsg::addPinToNet, {token_, net}));
            keepFirst(result, ecomsg::unsupportedFunction);
        }
    }
}

int PadsEcoTranslator::splitNetSection() {
    int result = 0;
    if (!next()) return 0;
    if (std::strcmp(token_, signalWord) != 0) {
        lineMessage(ecomsg::syntaxError, ecomsg::expectingSignal, {token_});
        return ecomsg::syntaxError;
    }
    for (int block = 0;; ++block) {
        // A split has room for two *SIGNAL* blocks. A third is refused as soon as its *SIGNAL* is
        // read, after the first two were reported.
        if (block == 2) {
            lineMessage(ecomsg::syntaxError, ecomsg::tooManySignals);
            return ecomsg::syntaxError;
        }
        const int got = entryWord();
        if (got <= 0) return got < 0 ? static_cast<int>(ecomsg::syntaxError) : result;
        const std::string net = token_;
        std::vector<std::string> pins;
        bool more = false;
        while (next() && !isKeyword()) {
            if (std::strcmp(token_, signalWord) == 0) {
                more = true;
                break;
            }
            pins.emplace_back(token_);
        }
        if (block == 0) say(ecomsg::unsupportedFunction, formatted(ecomsg::splitNet, {net}));
        // The pins one a line, the last read first; the message is cut at the message buffer's size.
        std::string text = ecoFormat("Pin list for new subnet %s:\n", {net});
        for (auto p = pins.rbegin(); p != pins.rend(); ++p) text += *p + "\n";
        if (text.size() > 1023) text.resize(1023);
        say(ecomsg::unsupportedFunction, text);
        keepFirst(result, ecomsg::unsupportedFunction);
        if (!more) return result;
    }
}

int PadsEcoTranslator::swapGatesSection() {
    int result = 0;
    for (int count = 0;; ++count) {
        std::string ends[2];
        for (int i = 0; i < 2; ++i) {
            if (!next()) return result;
            if (isKeyword()) {
                if (i > 0 || count == 0) {
                    lineMessage(ecomsg::syntaxError, ecomsg::keywordNotIdentifier);
                    return ecomsg::syntaxError;
                }
                return result;
            }
            ends[i] = token_;
        }
        // Cuts at the first dot: U1.A is part U1, gate A, and U1.A.2 is part U1, gate A.2.
        const std::size_t a = ends[0].find('.'), b = ends[1].find('.');
        // A pair without a gate is no swap the schematic can make; it is passed over.
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string ref1 = ends[0].substr(0, a), gate1 = ends[0].substr(a + 1);
        const std::string ref2 = ends[1].substr(0, b), gate2 = ends[1].substr(b + 1);
        if (operations().swapGatesByName(ref1.c_str(), gate1.c_str(), ref2.c_str(), gate2.c_str())) {
            say(ecomsg::backAnnotationError, formatted(ecomsg::swappingGateOnPart, {ref1, gate1, ref2, gate2}));
            keepFirst(result, ecomsg::backAnnotationError);
        }
    }
}

int PadsEcoTranslator::swapPinsSection() {
    int result = 0;
    std::string ref;
    int pairs = 0;
    for (;;) {
        if (!next()) return result;
        if (isKeyword()) {
            if (ref.empty() || pairs == 0) {
                lineMessage(ecomsg::syntaxError, ecomsg::keywordNotIdentifier);
                return ecomsg::syntaxError;
            }
            return result;
        }
        // The dot tells references from pin pairs: U1 1.2 3.4 U2 5.6 swaps 1 with 2 and 3 with 4
        // on U1, then 5 with 6 on U2.
        const char* dot = std::strchr(token_, '.');
        if (!dot) {
            if (!ref.empty() && pairs == 0) {
                lineMessage(ecomsg::syntaxError, ecomsg::keywordNotIdentifier);
                return ecomsg::syntaxError;
            }
            ref = token_;
            continue;
        }
        if (ref.empty()) continue;  // a pin pair before any reference names no part
        ++pairs;
        const std::string pin1(static_cast<const char*>(token_), dot), pin2(dot + 1);
        if (const int rc = operations().swapPins(pin1.c_str(), pin2.c_str(), ref.c_str())) {
            say(static_cast<unsigned>(rc), "");
            say(ecomsg::backAnnotationError, formatted(ecomsg::pinsNotSwapped, {pin1, pin2, ref}));
            keepFirst(result, ecomsg::syntaxError);
        }
    }
}

int PadsEcoTranslator::translate(int*) {
    if (!file) return 0;
    // The state is reset before the first next(), which already counts lines and may write to
    // result_.
    result_ = 0;
    line_ = 1;
    pushed_ = -1;
    next();
    while (have_) {
        // -1 marks a token that starts no section. Identifiers left over after a syntax error, the
        // header and *END* all go this way, so reading continues past *END*.
        int rc = -1;
        switch (code_) {
        case kwNet: rc = netSection(); break;
        case kwSplitNet: rc = splitNetSection(); break;
        case kwSwpGates: rc = swapGatesSection(); break;
        case kwSwpPins: rc = swapPinsSection(); break;
        case kwRenNet: rc = entries(2, true); break;
        case kwChgPart: rc = entries(3, true); break;
        case kwPart: rc = entries(2, true); break;
        case kwRenPart:
        case kwJoinNets:
        case kwDelPin: rc = entries(2, false); break;
        case kwDelPart: rc = entries(1, false); break;
        default: break;
        }
        // A section has read beyond its own keyword and left its ending token current; another
        // next() after it would skip the keyword of the following section.
        if (rc < 0) next();  // not a section: passed over
        else keepFirst(result_, rc);
    }
    return result_;
}
