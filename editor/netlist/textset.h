// A set of texts for the run's name checks (the generated and label names of the naming pass, the
// names already reported): the texts are appended to one character arena, each after its length,
// and the table is an array of slots probed in turn (open addressing), doubled when three quarters
// full. A slot holds a text's place and hash (8 bytes: the reference set of a large flat design has
// a table of megabytes, doubled during its last page). A run of a large design puts a text per net
// or per part into such a set and drops it at the end: here that is an arena and a table growing
// by doubling and released whole, where a node set makes and frees a heap block per text and
// rehashes its node chains on every growth.
//
// `textTable<Value>` is the same table with a value beside each text (the label pass's net of
// each name); `textSet` is the table without one, its slots no larger for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The hash a text table keeps of a text.
std::uint32_t textTableHash(std::string_view text);

template <class Value>
class textTable {
public:
    // The value beside the text: the one there when the text was in the table (`added` false),
    // else a value-initialised one of the text just put in (`added` true). The reference holds
    // until the next insertion.
    Value& insert(std::string_view text, bool& added) { return insert(text, textTableHash(text), added); }
    // The same with the text's textTableHash already made (a text looked up in two tables is
    // hashed once).
    Value& insert(std::string_view text, std::uint32_t hash, bool& added) {
        // The empty slot a miss ends on is where the text goes, unless the table grows first.
        std::size_t emptyAt = 0;
        if (slot* found = probe(text, hash, emptyAt)) {
            added = false;
            return found->value;
        }
        added = true;
        // The arena's places are 32 bits (the empty mark is the largest), a length's head at most
        // five bytes.
        if (arenaSize_ + text.size() + maxLengthBytes >= emptyOffset)
            throw std::length_error("textSet: texts too long");
        const std::size_t slotsBefore = slots_.size();
        if (size_ + 1 > slots_.size() / 4 * 3) reserve(size_ + 1);
        slot made;
        made.offset = static_cast<std::uint32_t>(arenaSize_);
        made.hash = hash;
        if (arenaRoom_ - arenaSize_ < maxLengthBytes + text.size()) growArena(maxLengthBytes + text.size());
        char* at = arena_.get() + arenaSize_;
        // The length, seven bits a byte, the high bit of each byte but the last set.
        for (std::size_t n = text.size();; n >>= 7) {
            if (n < 0x80) {
                *at++ = static_cast<char>(n);
                break;
            }
            *at++ = static_cast<char>((n & 0x7f) | 0x80);
        }
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        arenaSize_ = static_cast<std::size_t>(at - arena_.get()) + text.size();
        std::size_t i = emptyAt;
        if (slots_.size() != slotsBefore) {
            const std::size_t mask = slots_.size() - 1;
            i = hash & mask;
            while (slots_[i].offset != emptyOffset) i = (i + 1) & mask;
        }
        slots_[i] = made;
        ++size_;
        return slots_[i].value;
    }
    bool contains(std::string_view text) const { return contains(text, textTableHash(text)); }
    bool contains(std::string_view text, std::uint32_t hash) const { return found(text, hash); }
    // 1 when the text is in the table, else 0.
    std::size_t count(std::string_view text) const { return contains(text) ? 1 : 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Makes room for that many texts without a further growth of the table.
    void reserve(std::size_t texts) {
        const std::size_t slots = slotsFor(texts, slots_.empty() ? smallestTable : slots_.size());
        if (slots != slots_.size()) grow(slots);
    }
    // Calls fn(text, value) for every text of the table, in no particular order. The table must
    // not change meanwhile; the values may.
    template <class Fn>
    void forEach(Fn&& fn) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slot& s = slots_[i]; s.offset != emptyOffset) fn(textAt(s.offset), s.value);
    }
    // Whether `pred(text)` holds for a text of the table, asked of the texts in the order they were
    // put in until it does: the texts lie one after another in the arena, so a table holding a few
    // texts in many slots is not read slot by slot. Asked rarely (once a label pass), it stays out
    // of line rather than grow the loops that ask it.
    template <class P>
    [[gnu::noinline]] bool anyText(P&& pred) const {
        for (std::size_t at = 0; at < arenaSize_;) {
            const std::string_view text = textAt(static_cast<std::uint32_t>(at));
            if (pred(text)) return true;
            at = static_cast<std::size_t>(text.data() - arena_.get()) + text.size();
        }
        return false;
    }
    // Every text goes; the storage is given back.
    void clear() {
        slotTable().swap(slots_);
        arena_.reset();
        arenaSize_ = arenaRoom_ = 0;
        size_ = 0;
    }
    // Every text goes, and the table has the slots a new one reserving room for that many texts
    // would have: its own kept (emptied) when they are as many, and the arena's room kept. A run
    // that fills a table of much the same size again and again (a label pass per block instance)
    // reuses its room instead of making it anew.
    void startOver(std::size_t texts) {
        const std::size_t slots = slotsFor(texts, smallestTable);
        if (slots != slots_.size()) slotTable(slots).swap(slots_);
        else if (size_ != 0) slots_.markEmpty();
        arenaSize_ = 0;
        size_ = 0;
    }
    // Every text goes and the storage is given back when the table has more than that many slots.
    void clearWhenOver(std::size_t slots) {
        if (slots_.size() > slots) clear();
    }

private:
    static constexpr std::uint32_t emptyOffset = 0xffffffffu;
    static constexpr std::size_t maxLengthBytes = 5;
    static constexpr std::size_t smallestTable = 16;
    // The slots a table of at least `slots` slots doubles to so that `texts` fill at most three
    // quarters of them.
    static constexpr std::size_t slotsFor(std::size_t texts, std::size_t slots) {
        while (texts > slots / 4 * 3) slots *= 2;
        return slots;
    }
    struct slot {
        std::uint32_t offset = emptyOffset;  // where the text's length starts in the arena; emptyOffset: no text
        std::uint32_t hash = 0;              // kept so that a growth and most misses read no text
        [[no_unique_address]] Value value{};
    };
    // A set's slots carry nothing more than the text's place and hash.
    static_assert(!std::is_empty_v<Value> || sizeof(slot) == 2 * sizeof(std::uint32_t));
    std::string_view textAt(std::uint32_t offset) const {
        const char* at = arena_.get() + offset;
        std::size_t length = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*at++);
            length |= static_cast<std::size_t>(byte & 0x7f) << shift;
            if (byte < 0x80) break;
        }
        return std::string_view(at, length);
    }
    // Whether the text is in the table: its probe made in place, as insert makes it.
    [[gnu::always_inline]] bool found(std::string_view text, std::uint32_t hash) const {
        std::size_t emptyAt = 0;
        return const_cast<textTable*>(this)->probe(text, hash, emptyAt) != nullptr;
    }
    // The text's slot, else null with `emptyAt` the empty slot the search ended on. Inlined: each
    // lookup of a run's name checks is a probe, most of them one slot long.
    [[gnu::always_inline]] slot* probe(std::string_view text, std::uint32_t hash, std::size_t& emptyAt) {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            slot& s = slots_[i];
            if (s.offset == emptyOffset) {
                emptyAt = i;
                return nullptr;
            }
            if (s.hash == hash && textAt(s.offset) == text) return &s;
        }
    }
    // A growth moves the slots only: the hash is kept, no text is compared or moved.
    void grow(std::size_t slots) {
        slotTable old(slots);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t from = 0; from < old.size(); ++from) {
            slot& s = old[from];
            if (s.offset == emptyOffset) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].offset != emptyOffset) i = (i + 1) & mask;
            slots_[i] = std::move(s);
        }
    }

    // The slots, a power of two of them, in pieces of at most `pieceSlots`: a large table (the
    // reference set of a large flat design) grows late in a run, when the heap holds freed room in
    // pieces of a megabyte or so but no single block of the table's size.
    class slotTable {
    public:
        slotTable() = default;
        explicit slotTable(std::size_t slots) : size_(slots) {
            const std::size_t piece = slots < pieceSlots ? slots : pieceSlots;
            pieces_.reserve((slots + piece - 1) / piece);
            for (std::size_t made = 0; made < slots; made += piece) pieces_.push_back(std::make_unique<slot[]>(piece));
        }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        slot& operator[](std::size_t i) { return pieces_[i / pieceSlots][i % pieceSlots]; }
        // Every slot empty again.
        void markEmpty() {
            const std::size_t piece = size_ < pieceSlots ? size_ : pieceSlots;
            for (auto& p : pieces_) std::fill(p.get(), p.get() + piece, slot());
        }
        void swap(slotTable& other) noexcept {
            pieces_.swap(other.pieces_);
            std::swap(size_, other.size_);
        }

    private:
        static constexpr std::size_t pieceSlots = std::size_t{1} << 15;
        std::vector<std::unique_ptr<slot[]>> pieces_;
        std::size_t size_ = 0;
    };
    slotTable slots_;  // none before the first text
    // Each text's length, then the text; no terminators. Its room doubles as it fills (the bytes
    // past the texts are never read).
    std::unique_ptr<char[]> arena_;
    std::size_t arenaSize_ = 0;
    std::size_t arenaRoom_ = 0;
    void growArena(std::size_t more) {
        std::size_t room = arenaRoom_ ? arenaRoom_ * 2 : 256;
        while (room - arenaSize_ < more) room *= 2;
        std::unique_ptr<char[]> made(new char[room]);
        if (arenaSize_) std::memcpy(made.get(), arena_.get(), arenaSize_);
        arena_ = std::move(made);
        arenaRoom_ = room;
    }
    std::size_t size_ = 0;
};

struct noTextValue {};

class textSet : public textTable<noTextValue> {
public:
    // True when the text was not in the set (it is now); false when it was there already.
    bool insert(std::string_view text) {
        bool added = false;
        textTable<noTextValue>::insert(text, added);
        return added;
    }
};
