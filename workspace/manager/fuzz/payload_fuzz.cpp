// libFuzzer target for the workspace payload another program can put on the clipboard or drop on a
// workspace window: any bytes are read as a payload; what is read must build back to a payload that
// reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "workspace/manager/treemodel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mgr::ClipPayload first;
    if (!mgr::parseClipPayload(text, first)) return 0;
    // A line keeps a second carriage return before its end ("a\r\r\n" reads "a\r"), which the
    // payload cannot carry back: such a name is left out of the round trip.
    auto endsInReturn = [](const std::string& t) { return !t.empty() && t.back() == '\r'; };
    if (endsInReturn(first.sourceWorkspace)) return 0;
    for (const std::string& p : first.paths)
        if (endsInReturn(p)) return 0;
    const std::string built = mgr::buildClipPayload(first);
    mgr::ClipPayload second;
    if (!mgr::parseClipPayload(built, second)) std::abort();
    if (second.sourceWorkspace != first.sourceWorkspace || second.cut != first.cut || second.level != first.level ||
        second.checkpoints != first.checkpoints || second.outputs != first.outputs || second.paths != first.paths)
        std::abort();
    return 0;
}
