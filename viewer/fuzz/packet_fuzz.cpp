// Any bytes as a packet to the viewer: parsed, and the command run on a list named in angle
// brackets (such a list is never saved or reloaded, so the run touches no file).
#include "viewer/viewerapp.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
struct quietBridge : viewerBridge {
    DWORD findApp(const std::string&) override { return 0; }
    DWORD fileHolder(const std::string&) override { return 0; }
    long postCommand(const std::string&, DWORD) override { return 1; }
    long postObjectText(const std::string&, DWORD) override { return 1; }
    long startProgram(const std::string&, const std::string&, int) override { return 0; }
    std::string appName(DWORD) override { return "Draftworks;1"; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    viewerPacket packet;
    if (!parseViewerPacket(text, packet)) packet = {"MW_DISPLAY", "fuzz;1", "", "", std::string(packetRest(text))};
    (void)packetExtendedText(text);
    (void)packetLocateTail(text);
    (void)severityIndex(packetValue(text, "SEV").value_or(""));
    viewerHost host;
    quietBridge bridge;
    viewerApp app(host, bridge, "");
    app.dispatchCommand("MW_DISPLAY", packet.app, "<fuzz>", packet.help, packet.rest, text);
    app.dispatchCommand(packet.command, packet.app, "<fuzz>", packet.help, packet.rest, text);
    if (!app.lists().empty()) {
        messageList& list = *app.lists()[0];
        list.sortRows(1);
        list.sortRows(3);
        list.selectRow(0);
        app.findInDesign(list);
        app.receive(15, 1, text);  // a start announcement flushes what was held
    }
    return 0;
}
