#pragma once

#include <cstddef>

// Storage for many objects of one size: blocks of the process's own, handed out a slot after the
// other, a released slot kept on a free list that the next object is taken from. A pooled object
// costs its own size (no heap header), taking and releasing one is a few instructions, and the
// blocks are reused until the last object is released, when all but one go back to the heap. Not
// for use from more than one thread at a time.
//
// A class gives its objects a pool with a class-level operator new and delete that ask
// `takes(bytes)`: a derived class of another size passes through to the heap.
class fixedPool {
public:
    // Slots of `slotBytes` (rounded up to a pointer's alignment) from blocks of about
    // `blockBytes`. Constant-initialised, so a pool at namespace scope is ready before any
    // static constructor runs.
    constexpr fixedPool(std::size_t slotBytes, std::size_t blockBytes = 64 * 1024)
        : slotBytes_(roundUp(slotBytes)), blockBytes_(blockBytes) {}
    // Frees the blocks when no slot is in use; otherwise they stay (an object of a static owner
    // may be deleted after the pool at exit).
    ~fixedPool();
    fixedPool(const fixedPool&) = delete;
    fixedPool& operator=(const fixedPool&) = delete;

    // 1 when objects of `bytes` come from this pool.
    bool takes(std::size_t bytes) const { return roundUp(bytes) == slotBytes_; }
    // A slot (uninitialised); throws std::bad_alloc when no block can be had.
    void* take();
    // Returns a slot taken from this pool; null is ignored.
    void give(void* slot);
    // Slots handed out and not given back (for tests and figures).
    std::size_t inUse() const { return inUse_; }
    // Blocks held (for tests).
    std::size_t blockCount() const;
    // Gives back to the heap every block but the newest whose slots are all released, so that
    // what is built next of another kind can use the room; the slots still in use stay where they
    // are. Answers the number of blocks freed. Costs a look at every free slot: for a moment when
    // many objects have just gone (a page's attributes let go of), not for every release.
    std::size_t releaseUnusedBlocks();

    // For a class's operator new and delete: the pool when it takes `bytes`, else the heap.
    void* take(std::size_t bytes);
    void give(void* slot, std::size_t bytes);

private:
    // Slots keep a pointer's alignment: a class of a stricter one is not pooled.
    static constexpr std::size_t roundUp(std::size_t n) {
        return n < sizeof(void*) ? sizeof(void*) : (n + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
    }

    // Frees the blocks (all, or all but the newest): only when no slot is in use.
    void releaseBlocks(bool keepLast);
    // KELBOR_POOL_HEAP set: every object goes to the heap (for the sanitizer's view of each one).
    enum class heapMode : unsigned char { unknown, pool, heap };
    bool usesHeapOnly() { return heapOnly_ == heapMode::unknown ? decideHeapOnly() : heapOnly_ == heapMode::heap; }
    [[gnu::noinline]] bool decideHeapOnly();
    std::size_t slotsPerBlock() const;

    std::size_t slotBytes_;
    std::size_t blockBytes_;
    void* lastBlock_ = nullptr;  // each block's first word chains it to the one before
    char* unused_ = nullptr;     // the rest of the last block, never handed out yet
    std::size_t unusedCount_ = 0;
    void* freeSlots_ = nullptr;  // released slots, each holding the next one's address
    std::size_t inUse_ = 0;
    heapMode heapOnly_ = heapMode::unknown;
};

// Has the kernel give a freshly allocated block its pages in one call, instead of one fault a
// page as the objects made in it first touch them. Pages the block shares with its neighbours are
// left alone; where the system cannot, nothing happens.
void populateFreshBlock(void* block, std::size_t bytes);
