#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define FIXEDPOOL_POISONED_SLOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIXEDPOOL_POISONED_SLOTS 1
#endif
#endif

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
    void* take() {
        if constexpr (!poisonedSlots) {
            if (freeSlots_) return popFree();
            if (unusedCount_) return carveUnused();
        }
        return takeSlow();
    }
    // Returns a slot taken from this pool; null is ignored.
    void give(void* slot) {
        if constexpr (!poisonedSlots) {
            // The last slot's release may free blocks: that one takes the long way.
            if (slot && inUse_ > 1) return pushFree(slot);
        }
        giveSlow(slot);
    }
    // Slots handed out and not given back (for tests and figures).
    std::size_t inUse() const { return inUse_; }
    // Blocks held (for tests).
    std::size_t blockCount() const;
    // Gives back to the heap every block but the newest whose slots are all released, so that
    // what is built next of another kind can use the room; the slots still in use stay where they
    // are. Answers the number of blocks freed. Costs a look at every free slot: for a moment when
    // many objects have just gone (a page's attributes let go of), not for every release.
    std::size_t releaseUnusedBlocks();

    // For a class's operator new and delete: the pool when it takes `bytes`, else the heap. A
    // pool serves either these two or take() and give() above, never both: with KELBOR_POOL_HEAP
    // set, these never give the pool a slot, so a pool with slots to hand out is in use.
    void* take(std::size_t bytes) {
        if constexpr (!poisonedSlots) {
            if (takes(bytes)) {
                if (freeSlots_) return popFree();
                if (unusedCount_) return carveUnused();
            }
        }
        return takeSlow(bytes);
    }
    void give(void* slot, std::size_t bytes) {
        if constexpr (!poisonedSlots) {
            if (slot && inUse_ > 1 && takes(bytes)) return pushFree(slot);
        }
        giveSlow(slot, bytes);
    }

private:
#ifdef FIXEDPOOL_POISONED_SLOTS
    // Under the address sanitizer every take and give marks the slot, out of line.
    static constexpr bool poisonedSlots = true;
#else
    static constexpr bool poisonedSlots = false;
#endif

    // The common take and give, inline: a slot off the free list or off the unused rest of the
    // last block, and a slot back on the free list while others stay in use. Everything else (a new
    // block, the last release, the heap) is out of line.
    void* popFree() {
        void* slot = freeSlots_;
        freeSlots_ = *static_cast<void**>(slot);
        ++inUse_;
        return slot;
    }
    void* carveUnused() {
        void* slot = unused_;
        unused_ += slotBytes_;
        --unusedCount_;
        ++inUse_;
        return slot;
    }
    void pushFree(void* slot) {
        *static_cast<void**>(slot) = freeSlots_;
        freeSlots_ = slot;
        --inUse_;
    }
    void* takeSlow();
    void giveSlow(void* slot);
    void* takeSlow(std::size_t bytes);
    void giveSlow(void* slot, std::size_t bytes);

    // Slots keep a pointer's alignment: a class of a stricter one is not pooled.
    static constexpr std::size_t roundUp(std::size_t n) {
        return n < sizeof(void*) ? sizeof(void*) : (n + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
    }

    // Frees the blocks (all, or all but the newest): only when no slot is in use.
    void releaseBlocks(bool keepLast);
    std::size_t slotsPerBlock() const;

    std::size_t slotBytes_;
    std::size_t blockBytes_;
    void* lastBlock_ = nullptr;  // each block's first word chains it to the one before
    char* unused_ = nullptr;     // the rest of the last block, never handed out yet
    std::size_t unusedCount_ = 0;
    void* freeSlots_ = nullptr;  // released slots, each holding the next one's address
    std::size_t inUse_ = 0;
};

// Has the kernel give a freshly allocated block its pages in one call, instead of one fault a
// page as the objects made in it first touch them. Only pages not present yet are asked for (the
// heap often gives a block of memory it holds already); pages the block shares with its neighbours
// are left alone; where the system cannot, nothing happens.
void populateFreshBlock(void* block, std::size_t bytes);

// Of a chain of blocks, newest first, each `headerBytes` (its first word the address of the block
// before it) and then `perBlock` slots of `slotBytes`, and of the list of free slots, linked
// through their first words: every block but the newest whose slots are all free goes back to the
// heap (std::free) and its slots leave the list. The list is left block by block in address order
// (within a block, the slot met last first), so that the slots taken next follow one another through
// memory and not the order their objects happened to go in. Answers how many blocks went.
std::size_t releaseFreeBlocks(void* newest, void*& freeSlots, std::size_t headerBytes, std::size_t slotBytes,
                              std::size_t perBlock);
