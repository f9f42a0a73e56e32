// Helpers of the change-order tests: records read from text, and records shown as one line.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "editor/eco/ecofile.h"
#include "editor/eco/ecorecord.h"
#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

namespace ecotest {

// "code stamp field=value ... [pins]": the fields the record answers, in getter order.
inline std::string show(const ecoObj& r) {
    std::string s = std::to_string(r.code) + " " + std::to_string(r.stamp);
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
    if (r.code == ecoGroupHeader) s += " netlist=" + std::to_string(r.netlistStamp());
    if (r.pinList()) s += std::string(" [") + r.pinList() + "]";
    if (!r.automatic) s += " manual";
    return s;
}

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
    std::string next;                // the line left current; "<end>" at the end of the file
};

inline parsed parseText(testsupport::Sandbox& sandbox, const std::string& text) {
    const std::string path = sandbox.file("one.eco", text);
    parsed out;
    zfile file(pathName(path.c_str()), "r");
    ecoLines in(&file);
    if (!in.next(&out.status)) return out;
    ecoObj keyword;
    const char* next = keyword.parse(in, &out.status);
    if (out.status) {
        out.record = std::make_unique<ecoObj>(keyword);
        out.record->status = keyword.status;
        return out;
    }
    out.record = ecoObj::make(keyword);
    if (next) next = out.record->parse(in, &out.status);
    out.next = next ? next : "<end>";
    file.close();
    return out;
}

}  // namespace ecotest
