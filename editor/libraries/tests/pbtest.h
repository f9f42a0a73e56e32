// The part browser tests' helpers: a symbol library file from a table of parts, and a host that
// records what the browser asks of the application.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/libraries/partbrowser.h"
#include "editor/libraries/symlib.h"

namespace pbtest {

// A library file of symbols {name, description, hidden, the part it is a kind of}.
struct part {
    const char* name;
    const char* description;
    bool hidden;
    const char* ako = nullptr;
};

inline std::string libraryOf(const std::vector<part>& parts) {
    std::string index, bodies;
    for (const auto& p : parts) {
        std::string body = p.ako ? std::string("*symbol ") + p.name + " ako " + p.ako + "\nd " + p.description +
                                       "\n@type p\n@attributes\n"
                                 : std::string("*symbol ") + p.name + "\nd " + p.description +
                                       "\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\nr 0 10 0 30 20\n";
        index += std::string("symloc ") + p.name + (p.ako ? std::string(":") + p.ako : std::string()) + " " +
                 std::to_string(bodies.size()) + " " + std::to_string(body.size()) + (p.hidden ? " b" : "") + "\n";
        bodies += body;
    }
    return "*version 16.6 0\n@index\n" + index + bodies;
}

struct scriptedHost : partBrowserHost {
    std::vector<symlib*> libs;
    bool changed = false;
    bool schematicActive = true;
    std::vector<bool> answers;  // answers to the questions, in order (then "No")
    std::vector<int> asked;
    std::vector<int> boxes;
    std::vector<std::string> placed;
    int closed = 0;
    bool libraryEditAgreed = true;  // the answer to the library-editing warning
    int libraryEditQuestions = 0;
    std::function<void()> whileAsked;  // what other windows do while the library question waits
    std::vector<std::string> edited;   // the symbols opened in the symbol editor
    int abortAfter = -1;               // progress calls before the user aborts
    int progressCalls = 0;

    std::vector<symlib*> browseLibraries() override { return libs; }
    bool librariesChanged() override { return std::exchange(changed, false); }
    bool canPlace() override { return schematicActive; }
    bool placePart(const std::string& name) override {
        placed.push_back(name);
        return true;
    }
    bool ask(int id, const std::string&) override {
        asked.push_back(id);
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void messageBox(int id, const std::string&) override { boxes.push_back(id); }
    bool progress(const std::string&, int) override { return abortAfter < 0 || progressCalls++ < abortAfter; }
    void closeBrowser() override { ++closed; }
    bool confirmLibraryEdit() override {
        ++libraryEditQuestions;
        if (whileAsked) whileAsked();
        return libraryEditAgreed;
    }
    bool openSymbolEditor(const libsymdef* definition) override {
        edited.push_back(definition && definition->entry ? definition->entry->name : std::string());
        return true;
    }
};

}  // namespace pbtest
