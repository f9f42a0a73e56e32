#include "runtime/fixedpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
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
    if (setAside_) takeSetAside();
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

namespace {

// A block of the chain as the free list is sorted out: its free slots gathered on a chain of their
// own, linked through the slots as the free list is.
struct sortedBlock {
    char* start;
    void* first;  // its free slots, the one met last first
    void* last;
    std::size_t free;
};

// A block of a pool's table, kept from one request to the next: its place in the chain (which the
// table outlives), the newest 0, and while a request gathers, the chain the requests before left.
struct agedBlock : sortedBlock {
    std::size_t age;
    void* keptFirst;
    void* keptLast;
};

std::size_t chainLength(void* newest) {
    std::size_t count = 0;
    for (void* b = newest; b; b = *static_cast<void**>(b)) ++count;
    return count;
}

// The blocks of the chain from `newest`, by address, none with a free slot yet.
template <class Block>
void sortBlocks(void* newest, Block* begin, Block* end) {
    Block* fill = begin;
    std::size_t age = 0;
    for (void* b = newest; b; b = *static_cast<void**>(b), ++age, ++fill) {
        *fill = Block{};
        fill->start = static_cast<char*>(b);
        if constexpr (std::is_same_v<Block, agedBlock>) fill->age = age;
    }
    std::sort(begin, end, [](const Block& a, const Block& b) { return a.start < b.start; });
}

template <class Block>
Block* blockOf(Block* begin, Block* end, const char* at, std::size_t blockBytes) {
    Block* it = std::upper_bound(begin, end, at, [](const char* p, const Block& b) { return p < b.start; });
    if (it == begin) return nullptr;
    --it;
    return at < it->start + blockBytes ? it : nullptr;
}

// One walk puts every slot of `list` in front of its block's chain and counts it, so each block's
// count is known and the list is made again without another walk. Slots released one after another
// mostly lie in one block: the block found last is looked at before the search. (A slot outside
// every block cannot be; should one be met, it goes on the list answered.)
template <class Block>
void* gatherSlots(void* list, Block* begin, Block* end, std::size_t blockBytes) {
    Block* in = nullptr;
    void* strays = nullptr;
    for (void* s = list; s;) {
        void* next = nextFree(s);
        char* at = static_cast<char*>(s);
        if (!in || static_cast<std::size_t>(at - in->start) >= blockBytes) {
            in = blockOf(begin, end, at, blockBytes);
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
    return strays;
}

// Every block but the newest whose slots are all free goes back to the heap.
bool goes(const sortedBlock& b, std::size_t perBlock, const void* newest) {
    return b.free == perBlock && b.start != newest;
}

// The blocks' chains one after the other in address order, then `tail`; a block that goes is left
// out.
template <class Block>
void* linkChains(const Block* begin, const Block* end, void* tail, std::size_t perBlock, const void* newest) {
    void* list = tail;
    for (const Block* it = end; it-- != begin;) {
        if (!it->first || goes(*it, perBlock, newest)) continue;
        linkFree(it->last, list);
        list = it->first;
    }
    return list;
}

bool byAge(const agedBlock& a, const agedBlock& b) { return a.age < b.age; }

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
    const std::size_t count = chainLength(newest);
    sortedBlock sortedBlocksHere[sortedBlocksRoom];
    std::vector<sortedBlock> more;
    if (count > sortedBlocksRoom) more.resize(count);
    sortedBlock* const begin = count > sortedBlocksRoom ? more.data() : sortedBlocksHere;
    sortedBlock* const end = begin + count;
    sortBlocks(newest, begin, end);
    void* const strays = gatherSlots(freeSlots, begin, end, blockBytes);
    // The free list again, block after block in address order, without the blocks that go.
    freeSlots = linkChains(begin, end, strays, perBlock, newest);
    const auto gone = static_cast<std::size_t>(
        std::count_if(begin, end, [&](const sortedBlock& b) { return goes(b, perBlock, newest); }));
    if (gone == 0) return 0;
    // The chain of blocks without those that go.
    void* newer = newest;
    for (void* b = *static_cast<void**>(newest); b;) {
        void* older = *static_cast<void**>(b);
        const sortedBlock* found = blockOf(begin, end, static_cast<char*>(b), blockBytes);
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

// The table's blocks follow its count in the same allocation: a few kilobytes from the heap (a
// mapping of its own would cost a page for each pool that holds one).
struct fixedPool::setAsideTable {
    std::size_t count;
    agedBlock* blocks() { return reinterpret_cast<agedBlock*>(this + 1); }
};

std::size_t fixedPool::blockCount() const {
    if (setAside_) return setAside_->count;
    std::size_t n = 0;
    for (void* b = lastBlock_; b; b = *static_cast<void**>(b)) ++n;
    return n;
}

std::size_t fixedPool::releaseUnusedBlocks() {
    if (!setAside_) {
        // The newest block is kept whatever it holds: with no other there is nothing to give back.
        if (!lastBlock_ || !*static_cast<void**>(lastBlock_)) return 0;
        const std::size_t count = chainLength(lastBlock_);
        const std::size_t bytes = sizeof(setAsideTable) + count * sizeof(agedBlock);
        void* room = std::malloc(bytes);
        // Without room for the table the free list is sorted out once, as the blocks' chain allows.
        if (!room) return releaseFreeBlocks(lastBlock_, freeSlots_, blockHeaderBytes, slotBytes_, slotsPerBlock());
        setAside_ = static_cast<setAsideTable*>(room);
        setAside_->count = count;
        sortBlocks(lastBlock_, setAside_->blocks(), setAside_->blocks() + count);
        setAsideUnused_ = unusedCount_;
        unusedCount_ = 0;
    } else if (!freeSlots_) {
        return 0;
    }
    const std::size_t perBlock = slotsPerBlock();
    agedBlock* const begin = setAside_->blocks();
    agedBlock* const end = begin + setAside_->count;
    // The slots released since go after those left before, block by block.
    for (agedBlock* it = begin; it != end; ++it) {
        it->keptFirst = it->first;
        it->keptLast = it->last;
        it->first = it->last = nullptr;
    }
    freeSlots_ = gatherSlots(freeSlots_, begin, end, blockHeaderBytes + perBlock * slotBytes_);
    for (agedBlock* it = begin; it != end; ++it) {
        if (!it->keptFirst) continue;
        if (it->first) linkFree(it->keptLast, it->first);
        else it->last = it->keptLast;
        it->first = it->keptFirst;
    }
    // The blocks that go leave the table (the others keep their order) and go back to the heap
    // newest first, as they do from the chain.
    agedBlock* stays = begin;
    for (agedBlock* it = begin; it != end; ++it)
        if (!goes(*it, perBlock, lastBlock_)) std::swap(*stays++, *it);
    std::sort(stays, end, byAge);
    for (agedBlock* it = stays; it != end; ++it) std::free(it->start);
    setAside_->count = static_cast<std::size_t>(stays - begin);
    return static_cast<std::size_t>(end - stays);
}

void fixedPool::takeSetAside() {
    agedBlock* const begin = setAside_->blocks();
    agedBlock* const end = begin + setAside_->count;
    freeSlots_ = linkChains(begin, end, freeSlots_, slotsPerBlock(), lastBlock_);
    // The blocks' chain again, in the order it had.
    std::sort(begin, end, byAge);
    void* older = nullptr;
    for (const agedBlock* it = end; it-- != begin;) {
        *reinterpret_cast<void**>(it->start) = older;
        older = it->start;
    }
    unusedCount_ = setAsideUnused_;
    setAsideUnused_ = 0;
    std::free(setAside_);
    setAside_ = nullptr;
}

std::size_t fixedPool::slotsPerBlock() const {
    return blockBytes_ > blockHeaderBytes + slotBytes_ ? (blockBytes_ - blockHeaderBytes) / slotBytes_ : 1;
}

void* fixedPool::takeSlow() {
    if (setAside_ && !freeSlots_) takeSetAside();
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
    // (While slots are set aside the table, not the chain, knows the blocks.)
    if (--inUse_ == 0 && (setAside_ || (lastBlock_ && *static_cast<void**>(lastBlock_)))) releaseBlocks(true);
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
