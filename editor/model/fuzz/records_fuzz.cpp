// Feeds arbitrary text to the readers of attribute, instance-attribute and text records, pin
// records ('p' with their attribute lines), junction records ('j' with their side lines), wire
// and bus records ('w' and 'b' with their attribute and 's' segment lines) and the
// head lines of part and port records with their attribute lines, as a page or symbol reader
// meets them, then checks that what was read writes back the same way twice: a second read of the
// written records must give the same file again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"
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

// A symbol without pins or defaults, so that parts and ports can be written.
class fuzzSymbol : public symdef {
public:
    int typeLetter() const override { return 'p'; }
    point origin() const override { return point{}; }
    const pindefArray* pinArray() const override { return nullptr; }
    const attrList* defaultAttributes() const override { return nullptr; }
    void placedBox(box* out, point anchor, int, int) const override {
        if (out) *out = box{anchor.x, anchor.y, anchor.x, anchor.y};
    }
};
fuzzSymbol theSymbol;

struct records {
    attrList attributes;
    attrList instances;
    std::vector<std::unique_ptr<text>> texts;
    std::vector<std::unique_ptr<pindef>> pins;
    std::vector<std::unique_ptr<junction>> junctions;
    std::vector<std::unique_ptr<basepart>> items;
    std::vector<std::unique_ptr<copper>> wires;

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
        } else if (skipRecordLetter(line, 'p')) {
            auto pin = std::make_unique<pindef>("", 'n', nullptr);
            int status = 0;
            current = pin->read(&in, line, sizeof line, &status);
            if (status == 0) out.pins.push_back(std::move(pin));
            if (!current && status) current = in.readLine(line, sizeof line, &err);
        } else if (skipRecordLetter(line, 'j')) {
            auto j = std::make_unique<junction>();
            int status = 0;
            current = j->read(&in, line, sizeof line, &status);
            out.junctions.push_back(std::move(j));
            if (!current && status) current = in.readLine(line, sizeof line, &err);
        } else if (skipRecordLetter(line, 'w') || skipRecordLetter(line, 'b')) {
            std::unique_ptr<copper> w;
            if (line[0] == 'w') w = std::make_unique<wire>();
            else w = std::make_unique<bus>();
            int status = 0;
            current = w->read(&in, line, sizeof line, &status);
            if (status == 0) out.wires.push_back(std::move(w));
            if (!current) current = in.readLine(line, sizeof line, &err);
        } else if (std::strncmp(line, "part ", 5) == 0 || std::strncmp(line, "port ", 5) == 0) {
            symbolHeadLine head;
            if (parseSymbolHeadLine(line, &head) != 0) {
                current = in.readLine(line, sizeof line, &err);
                continue;
            }
            std::unique_ptr<basepart> item;
            if (line[1] == 'o') item = std::make_unique<port>();
            else item = std::make_unique<part>();
            item->itemId = static_cast<std::uint32_t>(head.id);
            item->setSymbolName(head.symbolName);
            item->setOrientationLetter(head.orientation[0]);
            item->anchor = point{head.x, head.y};
            item->setSymbol(&theSymbol, 0);
            int status = 0;
            current = item->read(&in, line, sizeof line, &status);
            out.items.push_back(std::move(item));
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
        for (auto& p : r.pins) p->write(&out);
        // A junction as read names its items only by id: it cannot be written until relinked,
        // and must then write nothing at all.
        for (auto& j : r.junctions) {
            if (j->write(&out, 0) == 0) std::abort();
        }
        for (auto& item : r.items) item->write(&out, 0);
        for (auto& w : r.wires) {
            const int rc = w->write(&out, 0);
            if (rc != 0 && rc != msgNoSegments) std::abort();
        }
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
