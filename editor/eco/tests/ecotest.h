// Helpers of the change-order tests: records read from text, and records shown as one line.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/eco/ecoapply.h"
#include "editor/eco/ecofile.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/ecorecord.h"
#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace ecotest {

// "code stamp field=value ... [pins]": the fields the record answers, in getter order.
inline std::string show(const ecoObj& r) {
    // Starts with the code and stamp, which are shown for every record, even one that answers none
    // of the fields below.
    std::string s = std::to_string(r.code) + " " + std::to_string(r.stamp);
    // A getter that answers null adds nothing, so the line shows just the fields this kind of
    // record has. An empty string still appears, as "name=" with nothing after it.
    auto add = [&s](const char* name, const char* value) {
        if (value) s += std::string(" ") + name + "=" + value;
    };
    add("ref", r.ref());
    add("net", r.net());
    add("ref2", r.ref2());
    add("net2", r.net2());
    add("pin", r.pin());
    add("pin2", r.pin2());
    add("type", r.compType());
    add("fp", r.footprint());
    add("name", r.attrName());
    add("value", r.attrValue());
    // The netlist stamp is shown for group headers only; a zero stamp is printed there too.
    if (r.code == ecoGroupHeader) s += " netlist=" + std::to_string(r.netlistStamp());
    if (r.pinList()) s += std::string(" [") + r.pinList() + "]";
    if (!r.automatic) s += " manual";
    return s;
}

// For records owned by the list, such as those a reader holds; showList does the same for plain
// pointers, which may not be null.
inline std::string showAll(const std::vector<std::unique_ptr<ecoObj>>& records) {
    std::string s;
    for (const auto& r : records) s += show(*r) + "\n";
    return s;
}

inline std::string showList(const std::vector<ecoObj*>& records) {
    std::string s;
    for (const ecoObj* r : records) s += show(*r) + "\n";
    return s;
}

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string, so a test that cares must check for it.
inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One record read from `text` (its keyword line first) as the file reader reads it.
struct parsed {
    std::unique_ptr<ecoObj> record;  // null when the keyword line failed
    unsigned status = 0;
    std::string next;  // the line left current; "<end>" at the end of the file
};

// Works in two steps, as the kind of a record is known only after its keyword line. A plain ecoObj
// reads that line, then make creates the matching record, which reads the lines that follow.
inline parsed parseText(testsupport::Sandbox& sandbox, const std::string& text) {
    const std::string path = sandbox.file("one.eco", text);
    parsed out;
    zfile file(pathName(path.c_str()), "r");
    ecoLines in(&file);
    // With no first line there is no record: the result has a null record, an empty next and the
    // status the reader set.
    if (!in.next(&out.status)) return out;
    ecoObj keyword;
    const char* next = keyword.parse(in, &out.status);
    // A keyword line that fails still gives a record, but a plain ecoObj carrying the failed
    // status, not the kind make would choose. The following lines are not read and next stays
    // empty.
    if (out.status) {
        out.record = std::make_unique<ecoObj>(keyword);
        out.record->status = keyword.status;
        return out;
    }
    out.record = ecoObj::make(keyword);
    // Without a further line the record's own parse is not called, and next becomes "<end>".
    if (next) next = out.record->parse(in, &out.status);
    out.next = next ? next : "<end>";
    file.close();
    return out;
}

struct heard {
    unsigned number;
    std::string text;
};

// Keeps what is reported in one list, whichever of the three calls it came through, so tests can
// check the order. The last two arguments of reportAtLine are dropped.
class listener : public ecoReporter {
public:
    std::vector<heard> got;
    void report(unsigned number, const std::string& text) override { got.push_back({number, text}); }
    void reportAtLine(unsigned number, const std::string& text, const std::string&, int) override {
        got.push_back({number, text});
    }
    void inform(unsigned number, const std::string& text) override { got.push_back({number, text}); }
    // Each message as "number text", one a line.
    std::string all() const {
        std::string s;
        for (const heard& h : got) s += std::to_string(h.number) + " " + h.text + "\n";
        return s;
    }
};

// The design's operations as they happen, in order, passed on to the design (when there is one).
class recordingDesign : public ecoDesign {
public:
    // Not owned. While it is null, operations are only recorded and answer 0 unless a failure is
    // set.
    ecoDesign* inner = nullptr;
    std::vector<std::string> calls;
    int failWrite = 0;

    int setInstanceAttribute(const char* name, const char* value, const char* reference) override {
        calls.push_back(std::string("set ") + name + "=" + value + " on " + reference);
        // The call is recorded before its outcome is decided, so a call made to fail is still in
        // the list but never reaches the inner design. The other operations on parts follow the
        // same order.
        if (const int rc = outcome()) return rc;
        return inner ? inner->setInstanceAttribute(name, value, reference) : 0;
    }
    int swapPins(const char* pin, const char* pin2, const char* reference) override {
        calls.push_back(std::string("swap pins ") + pin + " " + pin2 + " of " + reference);
        if (const int rc = outcome()) return rc;
        return inner ? inner->swapPins(pin, pin2, reference) : 0;
    }
    int swapGates(const char* ref, const char* pin, const char* ref2, const char* pin2) override {
        calls.push_back(std::string("swap gates ") + ref + "." + pin + " " + ref2 + "." + pin2);
        if (const int rc = outcome()) return rc;
        return inner ? inner->swapGates(ref, pin, ref2, pin2) : 0;
    }
    int swapGatesByName(const char* ref, const char* gate, const char* ref2, const char* gate2) override {
        calls.push_back(std::string("swap gates by name ") + ref + "." + gate + " " + ref2 + "." + gate2);
        if (const int rc = outcome()) return rc;
        return inner ? inner->swapGatesByName(ref, gate, ref2, gate2) : 0;
    }
    int swapGatesInPart(const char* pin, const char* pin2, const char* reference) override {
        calls.push_back(std::string("swap gates of pins ") + pin + " " + pin2 + " of " + reference);
        if (const int rc = outcome()) return rc;
        return inner ? inner->swapGatesInPart(pin, pin2, reference) : 0;
    }
    int noXref = 0;
    // Calls (their text as recorded) that fail with the given number.
    std::vector<std::pair<std::string, int>> failing;
    // Looks at the last recorded call only, so it must come right after the push_back. With {"set
    // pkgref=R14 on R12", 801} in failing, that one call answers 801 and others go on. The whole
    // text must match.
    int outcome() const {
        for (const auto& [call, rc] : failing)
            if (!calls.empty() && calls.back() == call) return rc;
        return 0;
    }
    // Unlike the other operations this one leaves no entry in calls.
    int checkXref() override {
        if (noXref) return static_cast<int>(ecomsg::noXrfFile);
        return inner ? inner->checkXref() : 0;
    }
    // Fails through failWrite, not through the failing list. The entry is made even when the write
    // fails, so "write xref" in calls means attempted, not done.
    int writeXref() override {
        calls.push_back("write xref");
        if (failWrite) return 801;
        return inner ? inner->writeXref() : 0;
    }
    int readXref() override {
        calls.push_back("read xref");
        return inner ? inner->readXref() : 0;
    }
    std::string all() const {
        std::string s;
        for (const std::string& c : calls) s += c + "\n";
        return s;
    }
};

}  // namespace ecotest
