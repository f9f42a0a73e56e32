// Feeds arbitrary text to the readers of attribute, instance-attribute and text records, as a page
// reader meets them, then checks that what was read writes back the same way twice: a second
// read of the written records must give the same file again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/text.h"

namespace {

std::string scratch(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/model_records_fuzz_" + std::to_string(getpid()) + "_" + name;
}

void putFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string getFile(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

struct records {
    attrList attributes;
    attrList instances;
    std::vector<std::unique_ptr<text>> texts;

    ~records() {
        attributes.deleteAll(0);
        instances.deleteAll(0);
    }
};

// Reads every record of the file the way a page reader dispatches them.
void readAll(const std::string& path, records& out) {
    zfile in(pathName(path), "rt");
    char line[65536];
    int err = 0;
    char* current = in.readLine(line, sizeof line, &err);
    while (current) {
        if (skipRecordLetter(line, 'a')) {
            current = out.attributes.read(&in, line, sizeof line, &err, 0);
            if (!current && err == 0) break;
            if (!current) current = in.readLine(line, sizeof line, &err);
        } else if (skipRecordLetter(line, 't')) {
            current = readTargetAttributes(&out.instances, &in, line, sizeof line, &err, 0);
            if (!current && err == 0) break;
            if (!current) current = in.readLine(line, sizeof line, &err);
        } else if (line[0] == 'z' || line[0] == 's') {
            auto t = std::make_unique<text>("");
            int status = 0;
            const int more = line[0] == 'z' ? t->parseRecord(&in, line, sizeof line, &status)
                                            : t->readLegacyRecord(&in, line, sizeof line, &status);
            out.texts.push_back(std::move(t));
            current = more ? line : nullptr;
        } else {
            current = in.readLine(line, sizeof line, &err);
        }
    }
}

std::string writeAll(records& r, const std::string& path) {
    {
        zfile out(pathName(path), "wt");
        r.attributes.write(&out, 0);
        writeTargetAttributes(&r.instances, &out, 0);
        for (auto& t : r.texts) t->writeRecord(&out);
        out.close();
    }
    return getFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = scratch("in"), first = scratch("first"), second = scratch("second");
    putFile(input, std::string(reinterpret_cast<const char*>(data), size));
    records once;
    readAll(input, once);
    const std::string written = writeAll(once, first);

    // What was written reads back to the same records.
    records again;
    readAll(first, again);
    if (writeAll(again, second) != written) std::abort();
    std::remove(input.c_str());
    std::remove(first.c_str());
    std::remove(second.c_str());
    return 0;
}
