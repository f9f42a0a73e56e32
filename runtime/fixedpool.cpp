#include "runtime/fixedpool.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FIXEDPOOL_POISONED_SLOTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIXEDPOOL_POISONED_SLOTS 1
#endif
#endif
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

}  // namespace

fixedPool::~fixedPool() {
    if (inUse_ != 0) return;
    while (lastBlock_) {
        void* block = lastBlock_;
        unpoison(block, sizeof(void*));
        lastBlock_ = *static_cast<void**>(block);
        std::free(block);
    }
    // Nothing points into the freed blocks any more: a later take begins a new one.
    unused_ = nullptr;
    unusedCount_ = 0;
    freeSlots_ = nullptr;
}

void* fixedPool::take() {
    if (freeSlots_) {
        void* slot = freeSlots_;
        unpoison(slot, sizeof(void*));
        freeSlots_ = *static_cast<void**>(slot);
        unpoison(slot, slotBytes_);
        ++inUse_;
        return slot;
    }
    if (unusedCount_ == 0) {
        const std::size_t perBlock =
            blockBytes_ > blockHeaderBytes + slotBytes_ ? (blockBytes_ - blockHeaderBytes) / slotBytes_ : 1;
        void* block = std::malloc(blockHeaderBytes + perBlock * slotBytes_);
        if (!block) throw std::bad_alloc();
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

void fixedPool::give(void* slot) {
    if (!slot) return;
    // A slot given twice is poisoned already: the write below is caught by the sanitizer.
    *static_cast<void**>(slot) = freeSlots_;
    freeSlots_ = slot;
    poison(slot, slotBytes_);
    --inUse_;
}

void* fixedPool::take(std::size_t bytes) { return takes(bytes) ? take() : ::operator new(bytes); }

void fixedPool::give(void* slot, std::size_t bytes) {
    if (takes(bytes)) give(slot);
    else ::operator delete(slot);
}
