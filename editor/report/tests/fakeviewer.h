// A stand-in for the bridge and the message viewer: it records the packets a link sends and the
// boxes it shows, with a viewer that runs, is closed, or cannot be started, as a test sets it.
#pragma once

#include "editor/report/heraldolink.h"

#include <string>
#include <utility>
#include <vector>

class fakeViewerTransport : public heraldoTransport {
public:
    bool isConnected = true;
    std::string own = "Draftworks;1";
    DWORD running = 0x42;  // the viewer's id; 0: not running
    DWORD startsAs = 0;    // the id a start gives; 0: the start fails
    bool refuses = false;  // the viewer does not take requests
    int finds = 0;
    std::vector<std::pair<std::string, std::string>> starts;  // program, arguments
    std::vector<int> startShows;
    std::vector<std::pair<std::string, DWORD>> requests, posts;
    std::vector<std::string> boxes;

    bool connected() override { return isConnected; }
    std::string ownAppName() override { return own; }
    DWORD findApp(const char* name) override {
        ++finds;
        return std::string(name) == "Heraldo" ? running : 0;
    }
    DWORD startAndFind(const char* program, const char* arguments, int show, const char*) override {
        starts.emplace_back(program, arguments);
        startShows.push_back(show);
        running = startsAs;
        return running;
    }
    long request(const char* text, DWORD id) override {
        if (refuses) return 0;
        requests.emplace_back(text, id);
        return 1;
    }
    long post(const char* text, DWORD id) override {
        posts.emplace_back(text, id);
        return 1;
    }
    void unreachableBox(const char* text, const char* caption) override {
        boxes.push_back(std::string(caption) + "|" + text);
    }
    const std::string& last() const { return requests.back().first; }
};
