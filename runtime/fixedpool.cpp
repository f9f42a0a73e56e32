#include "runtime/fixedpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

#ifdef FIXEDPOOL_POISONED_SLOTS
#include <sanitizer/asan_interface.h>
#endif

// Under the address sanitizer a slot not in use is poisoned: reading or writing an object after
// it was deleted stops the program as a heap misuse does. The free list's link word is unpoisoned
// only while the pool itself reads or writes it.

namespace {

// The block header keeps the slots at the heap's own alignment.
constexpr std::size_t blockHeaderBytes = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t)
                                                                                   : sizeof(void*);

void poison(void* p, std::size_t n) {
#ifdef FIXEDPOOL_POISONED_SLOTS
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void unpoison(void* p, std::size_t n) {
#ifdef FIXEDPOOL_POISONED_SLOTS
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void* nextFree(void* slot) {
    unpoison(slot, sizeof(void*));
    void* next = *static_cast<void**>(slot);
    poison(slot, sizeof(void*));
    return next;
}

void linkFree(void* slot, void* next) {
    unpoison(slot, sizeof(void*));
    *static_cast<void**>(slot) = next;
    poison(slot, sizeof(void*));
}

// Whether mincore's answer for `pages` pages says every one is present (bit 0 of its byte), eight
// bytes at a time: most blocks are.
bool allPresent(const unsigned char* present, std::size_t pages) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    std::size_t i = 0;
    for (; i + 8 <= pages; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, present + i, 8);
        if ((eight & ones) != ones) return false;
    }
    for (; i < pages; ++i)
        if (!(present[i] & 1)) return false;
    return true;
}

}  // namespace

void populateFreshBlock(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Only whole pages inside the block: the pages it shares with its neighbours are theirs.
    constexpr std::uintptr_t page = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    if (end <= begin) return;
    // A block the heap made of memory it had already (a block given back and taken again) is
    // present: only the pages that are not are asked for, each run of them in one call.
    constexpr std::size_t pagesAsked = 64;
    unsigned char present[pagesAsked];
    for (std::uintptr_t from = begin; from < end;) {
        const std::uintptr_t to = std::min(end, from + pagesAsked * page);
        const std::size_t pages = (to - from) / page;
        if (::mincore(reinterpret_cast<void*>(from), to - from, present) != 0) {
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        } else if (!allPresent(present, pages)) {
            for (std::size_t i = 0; i < pages;) {
                if (present[i] & 1) {
                    ++i;
                    continue;
                }
                std::size_t j = i + 1;
                while (j < pages && !(present[j] & 1)) ++j;
                ::madvise(reinterpret_cast<void*>(from + i * page), (j - i) * page, MADV_POPULATE_WRITE);
                i = j;
            }
        }
        from = to;
    }
#else
    (void)block;
    (void)bytes;
#endif
}

fixedPool::~fixedPool() {
    if (inUse_ == 0) releaseBlocks(false);
}

void fixedPool::releaseBlocks(bool keepLast) {
    void* kept = keepLast ? lastBlock_ : nullptr;
    void* block = kept ? *static_cast<void**>(kept) : lastBlock_;
    while (block) {
        void* previous = *static_cast<void**>(block);
        std::free(block);
        block = previous;
    }
    lastBlock_ = kept;
    // Nothing points into the freed blocks any more; the kept one is all unused again.
    freeSlots_ = nullptr;
    unused_ = nullptr;
    unusedCount_ = 0;
    if (kept) {
        *static_cast<void**>(kept) = nullptr;
        unused_ = static_cast<char*>(kept) + blockHeaderBytes;
        unusedCount_ = slotsPerBlock();
        poison(unused_, unusedCount_ * slotBytes_);
    }
}

std::size_t fixedPool::blockCount() const {
    std::size_t n = 0;
    for (void* b = lastBlock_; b; b = *static_cast<void**>(b)) ++n;
    return n;
}

namespace {

// A block of the chain as the free list is sorted out: its free slots gathered on a chain of their
// own, linked through the slots as the free list is.
struct sortedBlock {
    char* start;
    void* first;  // its free slots, the one met last first
    void* last;
    std::size_t free;
};

// The blocks of most pools are sorted on the stack: taken from the heap, the room would be placed
// at its top while blocks are given back below it, and the heap could not shrink past it.
constexpr std::size_t sortedBlocksRoom = 256;

}  // namespace

std::size_t releaseFreeBlocks(void* newest, void*& freeSlots, std::size_t headerBytes, std::size_t slotBytes,
                              std::size_t perBlock) {
    // The newest block is kept whatever it holds: its never used rest is where the next slots come
    // from.
    if (!newest || !*static_cast<void**>(newest)) return 0;
    const std::size_t blockBytes = headerBytes + perBlock * slotBytes;
    std::size_t count = 0;
    for (void* b = newest; b; b = *static_cast<void**>(b)) ++count;
    sortedBlock sortedBlocksHere[sortedBlocksRoom];
    std::vector<sortedBlock> more;
    if (count > sortedBlocksRoom) more.resize(count);
    sortedBlock* const begin = count > sortedBlocksRoom ? more.data() : sortedBlocksHere;
    sortedBlock* const end = begin + count;
    sortedBlock* fill = begin;
    for (void* b = newest; b; b = *static_cast<void**>(b)) *fill++ = {static_cast<char*>(b), nullptr, nullptr, 0};
    std::sort(begin, end, [](const sortedBlock& a, const sortedBlock& b) { return a.start < b.start; });
    auto blockOf = [&](const char* at) -> sortedBlock* {
        sortedBlock* it =
            std::upper_bound(begin, end, at, [](const char* p, const sortedBlock& b) { return p < b.start; });
        if (it == begin) return nullptr;
        --it;
        return at < it->start + blockBytes ? it : nullptr;
    };
    // One walk puts every free slot on its block's chain, so each block's count is known and the
    // list is made again without another walk. Slots released one after another mostly lie in one
    // block: the block found last is looked at before the search. (A slot outside every block
    // cannot be; should one be met, it stays, after the others.)
    sortedBlock* in = nullptr;
    void* strays = nullptr;
    for (void* s = freeSlots; s;) {
        void* next = nextFree(s);
        char* at = static_cast<char*>(s);
        if (!in || static_cast<std::size_t>(at - in->start) >= blockBytes) {
            in = blockOf(at);
            if (!in) {
                linkFree(s, strays);
                strays = s;
                s = next;
                continue;
            }
        }
        linkFree(s, in->first);
        if (!in->first) in->last = s;
        in->first = s;
        ++in->free;
        s = next;
    }
    // The free list again, block after block in address order, without the blocks that go.
    std::size_t gone = 0;
    void* list = strays;
    for (sortedBlock* it = end; it-- != begin;) {
        if (it->free == perBlock && it->start != newest) {
            ++gone;
            continue;
        }
        if (!it->first) continue;
        linkFree(it->last, list);
        list = it->first;
    }
    freeSlots = list;
    if (gone == 0) return 0;
    // The chain of blocks without those that go.
    void* newer = newest;
    for (void* b = *static_cast<void**>(newest); b;) {
        void* older = *static_cast<void**>(b);
        const sortedBlock* found = blockOf(static_cast<char*>(b));
        if (found && found->free == perBlock) {
            *static_cast<void**>(newer) = older;
            std::free(b);
        } else {
            newer = b;
        }
        b = older;
    }
    return gone;
}

std::size_t fixedPool::releaseUnusedBlocks() {
    return releaseFreeBlocks(lastBlock_, freeSlots_, blockHeaderBytes, slotBytes_, slotsPerBlock());
}

std::size_t fixedPool::slotsPerBlock() const {
    return blockBytes_ > blockHeaderBytes + slotBytes_ ? (blockBytes_ - blockHeaderBytes) / slotBytes_ : 1;
}

void* fixedPool::takeSlow() {
    if (freeSlots_) {
        void* slot = freeSlots_;
        unpoison(slot, sizeof(void*));
        freeSlots_ = *static_cast<void**>(slot);
        unpoison(slot, slotBytes_);
        ++inUse_;
        return slot;
    }
    if (unusedCount_ == 0) {
        const std::size_t perBlock = slotsPerBlock();
        void* block = std::malloc(blockHeaderBytes + perBlock * slotBytes_);
        if (!block) throw std::bad_alloc();
        // From the second block on the pool is filling a large page: its blocks will be used
        // whole. A small design's one block is left to be touched as it is used.
        if (lastBlock_) populateFreshBlock(block, blockHeaderBytes + perBlock * slotBytes_);
        *static_cast<void**>(block) = lastBlock_;
        lastBlock_ = block;
        unused_ = static_cast<char*>(block) + blockHeaderBytes;
        unusedCount_ = perBlock;
        poison(unused_, perBlock * slotBytes_);
    }
    void* slot = unused_;
    unused_ += slotBytes_;
    --unusedCount_;
    unpoison(slot, slotBytes_);
    ++inUse_;
    return slot;
}

void fixedPool::giveSlow(void* slot) {
    if (!slot) return;
    // A slot given twice is poisoned already: the write below is caught by the sanitizer.
    *static_cast<void**>(slot) = freeSlots_;
    freeSlots_ = slot;
    poison(slot, slotBytes_);
    // The last object gone (a design unloaded): the blocks go back to the heap, for what is built
    // next (the nets of a run) to use; the newest block is kept for the next objects.
    if (--inUse_ == 0 && lastBlock_ && *static_cast<void**>(lastBlock_)) releaseBlocks(true);
}

// With KELBOR_POOL_HEAP set every object of a class's pool comes from the heap, so that heap tools
// see each one.
static bool heapOnly() {
    static const bool on = std::getenv("KELBOR_POOL_HEAP") != nullptr;
    return on;
}

void* fixedPool::takeSlow(std::size_t bytes) {
    return takes(bytes) && !heapOnly() ? takeSlow() : ::operator new(bytes);
}

void fixedPool::giveSlow(void* slot, std::size_t bytes) {
    if (takes(bytes) && !heapOnly()) giveSlow(slot);
    else ::operator delete(slot);
}
