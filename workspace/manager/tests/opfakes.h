// Stand-ins for what the file operations reach outside themselves: a scripted interface for the
// callback client (answers taken in order, every request kept), the bridge's file table and the
// message viewer.
#pragma once

#include "workspace/manager/callbackclient.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace mgr {

struct FakeProgress;

// Every question is answered from its queue; an empty queue gives the fallback (answers as a user
// who lets everything through: Yes, Continue, OK).
struct ScriptedCallbackUi : CallbackUi {
    std::deque<ConfirmAnswer> confirms;
    std::deque<WarnSkipAnswer> warnings;
    std::deque<int> errors;
    ConfirmAnswer confirmFallback{kCodeYes, ""};
    std::vector<ConfirmRequest> confirmRequests;
    std::vector<WarnSkipRequest> warnRequests;
    std::vector<std::pair<std::string, bool>> errorRequests;  // text, okOnly
    // The progress window's calls, and whether Cancel is pressed before the next record.
    std::vector<std::string> progressLog;
    bool pressCancel = false;
    int progressOpen = 0;

    ConfirmAnswer confirm(const ConfirmRequest& r) override {
        confirmRequests.push_back(r);
        if (confirms.empty()) return confirmFallback;
        ConfirmAnswer a = confirms.front();
        confirms.pop_front();
        return a;
    }
    WarnSkipAnswer warnSkip(const WarnSkipRequest& r) override {
        warnRequests.push_back(r);
        if (warnings.empty()) return WarnSkipAnswer{IDOK, ""};
        WarnSkipAnswer a = warnings.front();
        warnings.pop_front();
        return a;
    }
    int errorBox(const std::string&, const std::string& text, bool okOnly) override {
        errorRequests.emplace_back(text, okOnly);
        if (errors.empty()) return IDOK;
        const int a = errors.front();
        errors.pop_front();
        return a;
    }
    std::unique_ptr<ProgressSink> openProgress(UINT captionId) override;
    int asked() const { return static_cast<int>(confirmRequests.size() + warnRequests.size() + errorRequests.size()); }
};

struct FakeProgress : ProgressSink {
    ScriptedCallbackUi& ui;
    explicit FakeProgress(ScriptedCallbackUi& u, UINT caption) : ui(u) {
        ++ui.progressOpen;
        ui.progressLog.push_back("open " + std::to_string(caption));
    }
    ~FakeProgress() override {
        --ui.progressOpen;
        ui.progressLog.push_back("close");
    }
    void setRange(int lower, int upper) override {
        ui.progressLog.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
    }
    void setPos(int pos) override { ui.progressLog.push_back("pos " + std::to_string(pos)); }
    void setStep(int step) override { ui.progressLog.push_back("step " + std::to_string(step)); }
    void setStatus(const std::string& text) override { ui.progressLog.push_back("status " + text); }
    bool takeCancel() override {
        const bool was = ui.pressCancel;
        ui.pressCancel = false;
        return was;
    }
};

inline std::unique_ptr<ProgressSink> ScriptedCallbackUi::openProgress(UINT captionId) {
    return std::make_unique<FakeProgress>(*this, captionId);
}

// The bridge's file table: paths in `held` belong to another program.
struct FakeClaims : FileClaims {
    std::set<std::string> held;
    std::vector<std::string> log;  // "claim <mode> <path>", "release <mode> <path>"
    bool claim(const std::string& path, int mode) override {
        log.push_back("claim " + std::to_string(mode) + " " + path);
        return held.count(path) == 0;
    }
    void release(const std::string& path, int mode) override {
        log.push_back("release " + std::to_string(mode) + " " + path);
    }
};

struct FakeViewer : ViewerSink {
    struct Message {
        std::string text;
        int severity, id;
    };
    std::vector<Message> messages;
    int raised = 0;
    void send(const std::string& text, int severity, int id) override { messages.push_back({text, severity, id}); }
    void toFront() override { ++raised; }
};

}  // namespace mgr
