// Feeds arbitrary text to the cross-reference record reader and the old-form instance converter,
// line by line as the list reads its file.
#include "editor/document/xref.h"
#include "editor/model/targetpath.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        xrefRecord r;
        if (r.parse(line.c_str()) == 0) (void)r.text();
        std::string converted;
        convertOldTargetPath(line.c_str(), converted);
        start = end + 1;
    }
    return 0;
}
