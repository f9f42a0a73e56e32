// libFuzzer target for the explode decoder: any bytes as a compressed stream. A stream that
// expands must expand to the same bytes again after a round through implode.

#include "platform/dcl/dcl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct streams {
    const char* in;
    std::size_t size, at = 0;
    std::string out;
};

unsigned readBytes(char* buffer, unsigned* size, void* param) {
    auto* s = static_cast<streams*>(param);
    const std::size_t n = std::min<std::size_t>(*size, s->size - s->at);
    std::copy_n(s->in + s->at, n, buffer);
    s->at += n;
    *size = static_cast<unsigned>(n);
    return static_cast<unsigned>(n);
}

void writeBytes(char* buffer, unsigned* size, void* param) { static_cast<streams*>(param)->out.append(buffer, *size); }

// Keeps a run from growing without end: a stream of long references expands fast.
bool tooLarge(void* param) { return static_cast<streams*>(param)->out.size() > (16u << 20); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    streams s{reinterpret_cast<const char*>(data), size};
    if (dcl::explode(readBytes, writeBytes, &s, tooLarge) != dcl::ok) return 0;
    streams packed{s.out.data(), s.out.size()};
    if (dcl::implode(readBytes, writeBytes, &packed, dcl::binaryMode, 4096) != dcl::ok) std::abort();
    streams again{packed.out.data(), packed.out.size()};
    if (dcl::explode(readBytes, writeBytes, &again) != dcl::ok || again.out != s.out) std::abort();
    return 0;
}
