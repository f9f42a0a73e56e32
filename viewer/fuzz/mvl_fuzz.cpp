// Any bytes as a ".MVL" file, in both forms: a file that reads must write back to bytes that read
// the same.
#include "viewer/messagelist.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// Writes `c` to a body, wraps that in the automatic form, reads it back and writes it again; the
// two bodies must match byte for byte. The fuzz input itself is not compared, because writing
// normalises it: located marks become 0 and 16-bit strings become 8-bit ones.
void check(const mvlContent& c) {
    std::vector<const mwMsg*> messages;
    for (const auto& m : c.messages) messages.push_back(m.get());
    const std::string body = mvlWriteBody(c.pathName, c.columnWidths, c.senders, messages);
    mvlContent again;
    if (mvlReadAutomatic(mvlWriteAutomatic(body), again) != mvlStatus::ok) std::abort();
    std::vector<const mwMsg*> messages2;
    for (const auto& m : again.messages) messages2.push_back(m.get());
    if (mvlWriteBody(again.pathName, again.columnWidths, again.senders, messages2) != body) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    mvlContent c;
    if (mvlReadBody(bytes, c) == mvlStatus::ok) check(c);
    mvlContent d;
    if (mvlReadAutomatic(bytes, d) == mvlStatus::ok) {
        // This has to come before the loop below, which moves the messages out and leaves null
        // pointers in `d.messages`.
        check(d);
        messageList list;
        for (auto& m : d.messages) list.addMessage(std::move(m));
        list.sortRows(3);
        (void)list.countsLine();
    }
    return 0;
}
