// Editing services of a library symbol for the symbol editor and the wizards (the members listed
// under "Editing services" in symlib.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "editor/draw/zrect.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "runtime/textutil.h"

namespace {

constexpr int msgPinDuplicateName = 3275;    // "Duplicate pin name:"
constexpr int msgPinDuplicateNumber = 3276;  // "Duplicate pin number: "
constexpr int msgPinCoincident = 3277;       // "Coincident pin connection points: "
constexpr int msgPinOffGrid = 3278;          // "Pins not integral grids from origin or not in bbox: "
constexpr int msgPinNameFar = 3279;          // "Pin Name not within two grid space units of its pin : "
constexpr int msgPinInvalidName = 3257;      // "Invalid pin name "

std::vector<pindef*> pinsOf(const pindefArray* pins) {
    std::vector<pindef*> out;
    if (pins)
        for (int i = 0; i < pins->count(); ++i) out.push_back(pins->pinAt(i));
    return out;
}

const char* numberOf(const pindef* p) {
    const char* n = p->getPinNumber();
    return n ? n : "";
}

}  // namespace

int libsymdef::pinSide(int direction) {
    switch (direction) {
    case 'v': return 2;
    case 'u': return 3;
    case 'd': return 4;
    default: return 1;
    }
}

int libsymdef::nextPinName(std::string* name, std::string* number) const {
    if (!name) return msgPinInvalidName;
    const pindef* greatest = nullptr;
    std::string best = "0";
    for (const pindef* p : pinsOf(pinArray())) {
        const char* n = numberOf(p);
        if (*n && naturalCompare(n, best.c_str()) > 0) {
            best = n;
            greatest = p;
        }
    }
    // Room for the longest token a record reads back.
    char nameBuffer[recordTokenMax + 1];
    char numberBuffer[recordTokenMax + 1];
    std::snprintf(nameBuffer, sizeof nameBuffer, "%s", greatest ? greatest->getName() : "pin0");
    std::snprintf(numberBuffer, sizeof numberBuffer, "%s", greatest ? best.c_str() : "0");
    int rc = incrementNumberSuffix(nameBuffer, static_cast<int>(sizeof nameBuffer));
    if (rc == 0) rc = incrementNumberSuffix(numberBuffer, static_cast<int>(sizeof numberBuffer));
    *name = nameBuffer;
    if (number) *number = numberBuffer;
    return rc;
}

int libsymdef::checkPins(int grid, std::string* name) const {
    // The grid comes from the settings: a zero there must not become a division.
    if (grid <= 0) return -1;
    const auto pins = pinsOf(pinArray());
    const int bits[] = {1, 2, 16, 8, 4};
    std::string firstName[32];
    int found = 0;
    auto finding = [&](int bit, int id, const pindef* p) {
        if (!(found & bit)) firstName[bit] = p->getName();
        found |= bit;
        reportLibraryProblem({id, p->getName(), std::string()});
    };
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const pindef* a = pins[i];
        for (std::size_t j = i + 1; j < pins.size(); ++j) {
            const pindef* b = pins[j];
            if (strcasecmp(a->getName(), b->getName()) == 0) finding(2, msgPinDuplicateName, a);
            if (*numberOf(a) && *numberOf(b) && std::strcmp(numberOf(a), numberOf(b)) == 0)
                finding(4, msgPinDuplicateNumber, a);
            if (a->x == b->x && a->y == b->y) finding(8, msgPinCoincident, a);
        }
        if (a->hidden) continue;
        const bool outside = a->x < 0 || a->x > width || a->y < 0 || a->y > height;
        if (outside || (a->x - originX) % grid != 0 || (a->y - originY) % grid != 0) finding(1, msgPinOffGrid, a);
        const double dx = a->name.anchor.x - a->x, dy = a->name.anchor.y - a->y;
        if (std::sqrt(dx * dx + dy * dy) > 1.5 * grid) finding(16, msgPinNameFar, a);
    }
    for (int bit : bits)
        if (found & bit) {
            if (name) *name = firstName[bit];
            return bit;
        }
    return 0;
}

gprim* libsymdef::outlineRect(int anyCount) const {
    if (!body) return nullptr;
    const auto& graphics = body->graphics;
    auto isRect = [](gprim* g) { return g && g->recordLetter() == 'r' && dynamic_cast<zrect*>(g); };
    if (anyCount == 0) return graphics.size() == 1 && isRect(graphics[0].get()) ? graphics[0].get() : nullptr;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (!isRect(it->get())) continue;
        auto* r = static_cast<zrect*>(it->get());
        const long long area = static_cast<long long>(r->corner2.x - r->corner1.x) * (r->corner2.y - r->corner1.y);
        if (area >= 0) return r;
    }
    return nullptr;
}

void libsymdef::sortPins(int mode) {
    if (!body) return;
    auto pins = pinsOf(&body->pins);
    if (mode == 0 || mode == 1) {
        std::stable_sort(pins.begin(), pins.end(), [mode](const pindef* a, const pindef* b) {
            const int sa = pinSide(a->direction), sb = pinSide(b->direction);
            if (sa != sb) return sa < sb;
            const bool alongY = sa == 1 || sa == 3;
            const int ka = alongY ? a->y : a->x, kb = alongY ? b->y : b->x;
            const bool descending = mode == 1 && (sa == 3 || sa == 4);
            return descending ? ka > kb : ka < kb;
        });
    }
    body->pins.release();
    for (pindef* p : pins) body->pins.add(p);
}

int libsymdef::makePackage(std::unique_ptr<pkgdef>* out, const char* packageName, bool continueOnError,
                           bool hiddenAsShared, const char* defaultGate) const {
    if (out) out->reset();
    const std::string name = packageName && *packageName ? packageName : (entry ? entry->name : std::string());
    const char* gateType = attributes.getValueByName("GATETYPE");
    std::string gate = gateType ? gateType : (defaultGate ? defaultGate : "");
    if (gate.size() > 100) gate.resize(100);
    auto made = std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr);
    made->addGateType(gate.c_str());
    int rc = made->addPackageType(nullptr);
    for (const pindef* p : pinsOf(pinArray())) {
        if (rc != 0 && !continueOnError) return rc;
        const char* pinName = p->getName();
        if (!*pinName) continue;
        const char* number = numberOf(p);
        if (!p->hidden || !hiddenAsShared) {
            rc = made->addPin(pinName, gate);
            if (rc == 0 && *number) rc = made->setPinNumberOfGate(pinName, "", number, gate, {});
        } else {
            rc = made->addSharedPin(pinName);
            if (rc == 0 && *number) rc = made->setSharedPinNumber(pinName, number, {});
        }
    }
    if (rc != 0 && !continueOnError) return rc;
    if (out) *out = std::move(made);
    return 0;
}
