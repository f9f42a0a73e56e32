// A bridge double, a clock double and a recording editor for the tool link's tests.
#pragma once

#include "editor/tools/toollink.h"

#include <gtest/gtest.h>

#include <functional>
#include <strings.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace toollinktest {

// Test doubles take the place of the clock, the port and the host that a toolLink is built on, so
// tool link tests run without real programs or real waiting. A test fills the lookup tables and
// result fields, has the fixture build the link, drives it, then compares the recorded sleeps,
// posts and calls with what it expects. The port holds a pointer to the fixture's clock, so that
// looking for a program can use up fake time. Hooks such as onSleep, onFind and during let a test
// change the doubles in the middle of an operation.
struct postedRecord {
    DWORD target;
    WORD code;
    std::string text;
    // Target, code and text must all match exactly, so a test can compare the whole list of posts
    // with an expected one, order included.
    bool operator==(const postedRecord&) const = default;
};

// The clock: sleeping moves it on; nothing else does unless a test says so.
class fakeClock : public toolLinkClock {
public:
    std::int64_t now = 0;
    // Holds the requested lengths in order, so a test can check both how often and how long the
    // code waited.
    std::vector<int> sleeps;
    std::function<void()> onSleep;  // what arrives during a sleep
    std::int64_t nowMs() override { return now; }
    // Time moves before the hook runs: a sleep of 500 from time 0 leaves now at 500 when onSleep
    // is called.
    void sleepMs(int ms) override {
        sleeps.push_back(ms);
        now += ms;
        if (onSleep) onSleep();
    }
};

// The bridge: programs registered by name and id, started programs, posted records.
class fakePort : public toolLinkPort {
public:
    // The clock is borrowed and must outlive the port. With none, findCostMs has no effect.
    explicit fakePort(fakeClock* clock = nullptr) : clock_(clock) {}
    std::map<std::string, DWORD> registered;  // registered name ("Ostle;1") -> id
    std::vector<DWORD> watched;
    std::vector<std::vector<std::string>> starts;
    std::vector<postedRecord> posts;
    // Paths are looked up exactly, letter case included, unlike the program names in findApp.
    std::map<std::string, DWORD> holders;
    std::map<std::string, int> flags;
    long startResult = 0;
    int findCalls = 0;
    int findCostMs = 0;                              // each question takes this long on the clock
    std::function<void(const std::string&)> onFind;  // e.g. a started program registers
    // Nonzero by default because requestBackAnnotation takes a 0 from post as failure.
    long postResult = 1;

    void add(const std::string& name, DWORD id) { registered[name] = id; }

    // Letter case is ignored, and the name may come with or without its instance: both "ostle" and
    // "Ostle;1" find "Ostle;1", but "Ostle;2" does not. When several instances match, the first in
    // the map's key order wins. The answer is 0 when nothing matches.
    DWORD findApp(const std::string& name) override {
        ++findCalls;
        if (clock_) clock_->now += findCostMs;
        // Runs before the search, so a program registered by the hook is found by the same
        // question, and the map is not changed while the loop walks over it.
        if (onFind) onFind(name);
        for (const auto& [n, id] : registered) {
            const std::string base = n.substr(0, n.find(';'));
            if (strcasecmp(base.c_str(), name.c_str()) == 0 || strcasecmp(n.c_str(), name.c_str()) == 0) return id;
        }
        return 0;
    }
    // Gives the full registered name with its instance, as in "Ostle;1". An unknown id leaves name
    // untouched.
    bool appName(DWORD id, std::string& name) override {
        for (const auto& [n, i] : registered) {
            if (i == id) {
                name = n;
                return true;
            }
        }
        return false;
    }
    void watch(DWORD id) override { watched.push_back(id); }
    // Starting registers nothing by itself; a test makes the program appear through add, onFind or
    // onSleep.
    long startProgram(const std::vector<std::string>& arguments) override {
        starts.push_back(arguments);
        return startResult;
    }
    // The record is kept even when postResult is set to 0, so failed posts can be checked too.
    long post(DWORD target, WORD code, const std::string& text) override {
        posts.push_back({target, code, text});
        return postResult;
    }
    DWORD fileHolder(const std::string& path) override {
        auto it = holders.find(path);
        return it == holders.end() ? 0 : it->second;
    }
    // Only the bits asked for come back: stored flags of 3 with a mask of 1 give 1. The program id
    // is ignored.
    int fileFlags(const std::string& path, int mask, DWORD) override {
        auto it = flags.find(path);
        return it == flags.end() ? 0 : it->second & mask;
    }
    // Claims: every request and release is written down ("claim 2 path", "release 2 path"); a
    // path in `refused` is never granted.
    std::vector<std::string> claims;
    std::vector<std::string> refused;
    // The request is written down before the refusal is decided, so refused claims show in the
    // list as well. Nothing is held between calls: a path that is not in refused is granted again
    // and again, whatever the mode.
    bool claimFile(const std::string& path, int mode) override {
        claims.push_back("claim " + std::to_string(mode) + " " + path);
        for (const auto& r : refused) {
            if (r == path) return false;
        }
        return true;
    }
    void releaseFile(const std::string& path, int mode) override {
        claims.push_back("release " + std::to_string(mode) + " " + path);
    }

private:
    // Not owned; may be null.
    fakeClock* clock_;
};

// The editor: every call is written to `calls`; results come from `results` by operation name.
class recordingHost : public toolLinkHost {
public:
    std::vector<std::string> calls;
    std::map<std::string, int> results;
    std::map<std::string, std::int64_t> times;
    std::vector<std::string> openDesigns;
    std::vector<std::string> openFiles;              // designs isDesignOpen answers true for
    std::function<void(const std::string&)> during;  // runs inside a call, with its name

    // The call is recorded first, then the hook runs, and the result is looked up last. A hook can
    // therefore set the result of the very call it runs in, and calls it causes are listed after
    // the outer one. An operation without an entry in results gives 0.
    int call(const std::string& op, const std::string& args) {
        calls.push_back(op + "(" + args + ")");
        if (during) during(op);
        auto it = results.find(op);
        return it == results.end() ? 0 : it->second;
    }
    void showMessage(int id, const std::string& text) override { call("box", std::to_string(id) + "," + text); }
    // Empty texts are left out, so clearing the status line does not clutter the expected calls.
    void statusText(const std::string& text) override {
        if (!text.empty()) call("status", text);
    }
    void bringToFront() override { call("front", ""); }
    void onPldCheckEnded(int flag) override { call("pldEnded", std::to_string(flag)); }
    void closeProgress() override { call("closeProgress", ""); }
    void abortProgress() override { call("abort", ""); }
    void onSimulationComplete(const std::string& f, int s) override { call("simDone", f + "," + std::to_string(s)); }
    void markSimulationResultsLoaded() override { call("resultsLoaded", ""); }
    void onParasiticsExtracted(const std::string& f, int s) override {
        call("parasitics", f + "," + std::to_string(s));
    }
    int startViewerOnFile(const std::string& f) override { return call("startViewer", f); }
    int onViewerReady(const std::string& f) override { return call("viewerReady", f); }
    int checkPldNetlist(const std::string& d, const std::string& t) override {
        return call("checkNetlist", d + "," + t);
    }
    int backAnnotate(const std::string& d, const std::string& t, const std::string& c) override {
        return call("backAnnotate", d + "," + t + "," + c);
    }
    int onPldDatabaseChecked(const std::string& f, int s) override {
        return call("dbChecked", f + "," + std::to_string(s));
    }
    int onPldSyntaxChecked(const std::string& f, int s) override {
        return call("syntaxChecked", f + "," + std::to_string(s));
    }
    int openDocument(const std::string& f) override { return call("open", f); }
    int updateOptimizerParameters(const std::string& f) override { return call("optparam", f); }
    // A nonzero entry in results means true, so the answer is false unless a test sets one.
    bool libraryDeleted(const std::string& f) override { return call("libDeleted", f) != 0; }
    bool libraryChanged(const std::string& f) override { return call("libChanged", f) != 0; }
    int updateDesignsFromLibraries() override { return call("updateDesigns", ""); }
    int releaseLibraryFile(const std::string& f) override { return call("release", f); }
    int libraryListChanged() override { return call("libListChanged", ""); }
    int goTo(const std::string& f, const std::string& x, const std::string& y, const std::string& p,
             const std::string& root, const std::string& inst, const std::string& path) override {
        return call("goTo", f + "," + x + "," + y + "," + p + "," + root + "," + inst + "," + path);
    }
    int find(const std::string& f, const std::string& kind, const std::string& key, const std::string& root,
             const std::string& inst, const std::string& path) override {
        return call("find", f + "," + kind + "," + key + "," + root + "," + inst + "," + path);
    }
    int clearSelection(const std::string& f) override { return call("clearSelection", f); }
    int locate(const std::string& kind, const std::string& f, const std::string& name) override {
        return call("locate", kind + "," + f + "," + name);
    }
    // Uses openFiles, not openDesigns: a design that openDesignFiles lists counts as open here
    // only if it is in both. The question is not recorded in calls.
    bool isDesignOpen(const std::string& f) override {
        for (const auto& o : openFiles) {
            if (o == f) return true;
        }
        return false;
    }
    // A component without a pin leaves an empty field, as in "select(a.sch,R5,,component)".
    int selectFromLayoutItem(const std::string& d, const std::string& r, const std::string& p, bool net) override {
        return call("select", d + "," + r + "," + p + (net ? ",net" : ",component"));
    }
    // Fixed counts, so the status text of selectFromLayout reads 3 items on 1 page whatever was
    // selected.
    void showLayoutSelection(int* items, int* pages) override {
        *items = 3;
        *pages = 1;
    }
    void reportSelectionError(int result, const std::string& item) override {
        call("selectError", std::to_string(result) + "," + item);
    }
    std::vector<std::string> openDesignFiles() override { return openDesigns; }
    // The -1 for an unlisted file makes the stimulus editor commands say "New" instead of "Open".
    std::int64_t fileTime(const std::string& f) override {
        auto it = times.find(f);
        return it == times.end() ? -1 : it->second;
    }
};

// A link with the editor's own id on the doubles; make() builds it anew from `settings`.
class linkFixture : public ::testing::Test {
protected:
    // Must not be 0, since requestBackAnnotation gives up on an own id of 0.
    static constexpr DWORD kOwn = 0x400;
    fakeClock clock;
    fakePort port{&clock};
    recordingHost host;
    toolLinkSettings settings;
    // Declared last so that it is destroyed first, while the doubles it uses still exist. It is
    // null until make() is called.
    std::unique_ptr<toolLink> link;

    // Change the settings before calling this. The doubles are kept, so records from an earlier
    // link stay in them after a second call.
    void make() { link = std::make_unique<toolLink>(port, host, clock, settings, kOwn); }
};

}  // namespace toollinktest
