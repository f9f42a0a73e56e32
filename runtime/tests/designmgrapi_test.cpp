#include "runtime/designmgrapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "runtime/settingsfile.h"
#include "runtime/tests/bridgetest.h"

namespace {

using bridgetest::BridgeTest;

// The editor's side: this process connects as the editor; the workspace manager is a test peer
// named "foliant", whose window journals every one-way text it receives.
class EngineNotifier : public BridgeTest {
protected:
    // The records the manager window received since the last look, one per line. One-way records
    // arrive one by one through the bridge: the look goes on until `lines` of them are there (or
    // the time is up), so a busy machine cannot cut the list short.
    std::string managerTexts(DWORD manager, std::size_t lines) {
        std::string journal;
        pumpUntil(
            [&] {
                journal += ask(bridgekit::kJournal, "", manager);
                return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), '\n')) >= lines;
            },
            5000);
        return journal;
    }
};

TEST_F(EngineNotifier, TextsReachTheManagerOnceItRuns) {
    startBridge();
    ASSERT_NE(0u, connectClient("draftwell"));
    std::unique_ptr<CDesignMgrApi> api(CreateDesignMgrApi());
    ASSERT_NE(api, nullptr);

    // No manager yet: nothing is sent, and the next call asks again.
    api->workspaceFileOpened("/d/first.sch");
    EXPECT_EQ(ask(bridgekit::kJournal, "").find("DSNMGR"), std::string::npos);

    const DWORD manager = startPeer("foliant");
    ASSERT_NE(0u, manager);
    api->workspaceFileOpened("/d/amp.sch");
    api->workspaceFileClosed("/d/amp.sch");
    api->updateLibraryPath("/lib/a.slb;/lib/b.slb");
    api->updateLibraryPath(nullptr);
    // The manager's window journals each one-way record as its code, its sender and the text's
    // length and hash.
    const std::string from = "30 " + hexId(client->id()) + " ";
    auto line = [&](const std::string& text) { return from + bridgekit::describe(0, text) + "\n"; };
    EXPECT_EQ(managerTexts(manager, 4), line("DSNMGR_WKS_FILE_OPEN /d/amp.sch") +
                                            line("DSNMGR_WKS_FILE_CLOSE /d/amp.sch") +
                                            line("DSNMGR_UPDATE_LIBPATH /lib/a.slb;/lib/b.slb") +
                                            line("DSNMGR_UPDATE_LIBPATH " + kelborIniPath()));

    // A text that would not fit the word's buffer is not cut: it is not sent.
    api->workspaceFileOpened(("/d/" + std::string(980, 'x') + ".sch").c_str());
    api->workspaceFileClosed("/d/marker.sch");
    EXPECT_EQ(managerTexts(manager, 1), line("DSNMGR_WKS_FILE_CLOSE /d/marker.sch"));
}

}  // namespace
