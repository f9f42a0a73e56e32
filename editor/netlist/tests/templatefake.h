// A part record for the template stages' tests and benchmark: attributes, parent, path, pins and
// settings held in plain members.
#pragma once

#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/templatepins.h"

#include <map>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

// Answers the expansion's questions from public members that a test may change between two calls.
// The parent and the nets in the pin groups are plain pointers, not owned, so they must outlive
// their use through the part.
class fakePart : public expansionContext {
public:
    std::vector<std::pair<std::string, std::string>> attributes;
    const expansionContext* up = nullptr;
    std::string path;
    int tool = 1;
    bool hierarchical = false;
    std::map<std::string, std::string> parameters;  // upper-case name -> default text
    std::string params;
    std::vector<templatePinGroup> groups;
    std::map<std::string, std::string> settings;
    unsigned flags = 0;

    // Names are compared without regard to case, so setting "refdes" after "REFDES" replaces the
    // value and keeps the first spelling. Returning the part lets calls be chained.
    fakePart& set(const std::string& name, const std::string& value) {
        for (auto& a : attributes) {
            if (strcasecmp(a.first.c_str(), name.c_str()) == 0) {
                a.second = value;
                return *this;
            }
        }
        attributes.emplace_back(name, value);
        return *this;
    }
    // Adds a group holding a single pin of the same name. Nothing looks for an existing group, so
    // a repeated name is added a second time.
    fakePart& pin(const std::string& name, const templateNet* net) {
        groups.push_back({name, {{name, net}}});
        return *this;
    }

    // The lengths are compared first because a string_view need not end in NUL, and because "VAL"
    // must not match "VALUE". The pointer returned leads into the attribute list and may dangle
    // once an attribute is added or the list is cleared.
    const std::string* findAttribute(std::string_view name) const override {
        for (const auto& a : attributes) {
            if (a.first.size() == name.size() && strncasecmp(a.first.data(), name.data(), name.size()) == 0)
                return &a.second;
        }
        return nullptr;
    }
    const expansionContext* parent() const override { return up; }
    std::string pathText() const override { return path; }
    int toolType() const override { return tool; }
    bool hierarchicalNetlist() const override { return hierarchical; }
    // The map compares exactly, so the keys must be stored in upper case to be found. When there
    // is no such parameter, defaultText is left as it was.
    bool subcircuitParameter(const std::string& upperName, std::string& defaultText) const override {
        auto it = parameters.find(upperName);
        if (it == parameters.end()) return false;
        defaultText = it->second;
        return true;
    }
    std::string parameterList() const override { return params; }
    const std::vector<templatePinGroup>& pinGroups() const override { return groups; }
    bool subcircuitSetting(const char* key, std::string& value) const override {
        auto it = settings.find(key);
        if (it == settings.end()) return false;
        value = it->second;
        return true;
    }
    unsigned recordFlags() const override { return flags; }
    long x() const override { return 100; }
    long y() const override { return 200; }
    int pageNumber() const override { return 1; }
    std::string implementationText() const override { return "impl"; }
    std::string instanceKey() const override { return "key"; }
};

// Keeps the messages of the netlist reporter while it lives.
class messageRecorder : public netlistErrorHandler {
public:
    struct entry {
        unsigned number;
        std::string text;
    };
    std::vector<entry> messages;

    // Registers this object with the shared reporter, which from then on holds a pointer to it.
    messageRecorder() {
        theNetlistReporter().setDesign("top.sch", nullptr);
        theNetlistReporter().setErrorHandler(this);
    }
    // Takes the handler away so that the reporter is not left pointing at a dead object. It is set
    // to null, not to an earlier handler, so the lifetimes of two recorders should not overlap.
    ~messageRecorder() override {
        theNetlistReporter().setErrorHandler(nullptr);
        theNetlistReporter().clear();
    }
    int report(const netlistMessage& m, const std::string&, viewerLink*) override {
        messages.push_back({m.number, m.text});
        return 1;
    }
    int reportText(unsigned number, const std::string& text, viewerLink*) override {
        messages.push_back({number, text});
        return 1;
    }
    int count(unsigned number) const {
        int n = 0;
        for (const entry& e : messages) n += e.number == number;
        return n;
    }
};
