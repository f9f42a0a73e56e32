#include "editor/netlist/recordtext.h"

#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <unordered_map>

#include "runtime/fixedpool.h"

namespace {

// The shared copies: held for the process, never destroyed (records of static objects may still
// point at them at exit) and never changed once made. A deque keeps their addresses.
// A text with its hash, worked out once a lookup: the index and the recent slots go by the same.
struct hashedText {
    std::string_view text;
    std::size_t hash;
    bool operator==(const hashedText& other) const { return text == other.text; }
};
struct hashOfText {
    std::size_t operator()(const hashedText& t) const { return t.hash; }
};

struct sharedStore {
    std::deque<std::string> texts;
    std::unordered_map<hashedText, const std::string*, hashOfText> index;
    // A bit a hash, by the low bits of the texts' hashes: a text whose bit is clear is not in the
    // index, which most texts met once (a reference designator) are not, and is not looked for.
    static constexpr std::size_t filterBits = 64 * 1024;
    std::uint64_t filter[filterBits / 64] = {};
    bool mayHold(std::size_t hash) const { return (filter[hash % filterBits / 64] >> (hash % 64)) & 1; }
    void noteHeld(std::size_t hash) { filter[hash % filterBits / 64] |= std::uint64_t{1} << (hash % 64); }
};

sharedStore& store() {
    static auto* s = new sharedStore;
    return *s;
}

// The text met last in each slot (by a hash of the text): a text is shared when it is met again
// in its slot, so texts met once (reference designators) are not held for the process.
constexpr std::size_t recentSlots = 1024;

std::string* recentTexts() {
    static auto* slots = new std::string[recentSlots];
    return slots;
}

// The shared copy a text was last found as, by the place the text stood: a record's texts are
// mostly attribute names and values, met again and again at the same places (a predefined name's
// row, a value the page shares), so a look at that place and at the bytes finds the copy without
// hashing the text. A copy is never changed or let go of, so what the bytes match is the copy
// the index holds for them.
struct foundShared {
    const char* at = nullptr;
    std::size_t size = 0;
    const std::string* shared = nullptr;
};
constexpr std::size_t foundSlots = 256;
thread_local foundShared foundAt[foundSlots];

foundShared& foundSlotOf(const char* at) {
    const auto bits = reinterpret_cast<std::uintptr_t>(at);
    return foundAt[(bits ^ (bits >> 8)) % foundSlots];
}

// With `atOnce` a text not shared yet is shared now, else only when met again in its slot.
const std::string* sharedText(std::string_view text, bool atOnce = false) {
    if (text.size() > recordtexts::sharedMaxLength) return nullptr;
    foundShared& slot = foundSlotOf(text.data());
    if (slot.at == text.data() && slot.size == text.size() &&
        std::memcmp(slot.shared->data(), text.data(), text.size()) == 0)
        return slot.shared;
    sharedStore& s = store();
    const std::size_t hash = std::hash<std::string_view>{}(text);
    if (s.mayHold(hash)) {
        if (auto found = s.index.find(hashedText{text, hash}); found != s.index.end()) {
            slot = {text.data(), text.size(), found->second};
            return found->second;
        }
    }
    if (s.texts.size() >= recordtexts::sharedLimit) return nullptr;
    std::string& recent = recentTexts()[hash % recentSlots];
    if (recent != text && !atOnce) {
        recent.assign(text);
        return nullptr;
    }
    const std::string& made = s.texts.emplace_back(text);
    s.index.emplace(hashedText{std::string_view(made), hash}, &made);
    s.noteHeld(hash);
    return &made;
}

// A text's own copy is a std::string in a slot of this pool rather than a heap block of its own:
// most of them are reference designators, short enough to lie inside the string, so a record's
// own text costs the string alone.
fixedPool ownPool(sizeof(std::string));

}  // namespace

std::string* recordText::ownCopy(std::string_view text) {
    void* slot = ownPool.take();
    try {
        return new (slot) std::string(text);
    } catch (...) {
        ownPool.give(slot);
        throw;
    }
}

void recordText::dropOwnCopy(std::string* text) {
    text->~basic_string();
    ownPool.give(text);
}

void recordText::assign(std::string_view text) {
    bits_ = 0;
    if (text.empty()) return;
    if (const std::string* shared = sharedText(text)) {
        bits_ = reinterpret_cast<std::uintptr_t>(shared);
    } else {
        bits_ = reinterpret_cast<std::uintptr_t>(ownCopy(text)) | ownedBit;
    }
}

void recordText::assignOther(const recordText& other) {
    if ((bits_ & other.bits_ & ownedBit) && str() == other.str()) return;
    release();
    copyFrom(other);
}

recordText recordText::recurring(std::string_view text) {
    recordText made;
    if (text.empty()) return made;
    if (const std::string* shared = sharedText(text, true)) {
        made.bits_ = reinterpret_cast<std::uintptr_t>(shared);
    } else {
        made.bits_ = reinterpret_cast<std::uintptr_t>(ownCopy(text)) | ownedBit;  // too long, or the store full
    }
    return made;
}

recordText recordText::single(std::string_view text) {
    recordText made;
    if (!text.empty()) made.bits_ = reinterpret_cast<std::uintptr_t>(ownCopy(text)) | ownedBit;
    return made;
}

const std::string& recordText::emptyText() {
    static const std::string empty;
    return empty;
}

std::size_t recordtexts::sharedCount() { return store().texts.size(); }

std::size_t recordtexts::ownCount() { return ownPool.inUse(); }
