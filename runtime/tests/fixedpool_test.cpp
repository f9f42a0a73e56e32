#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "runtime/fixedpool.h"

#include <sys/mman.h>

namespace {

// Random takes and gives against a set of live slots: slots never overlap, stay aligned, keep
// what was written into them while live, and released slots are handed out again before new
// blocks are begun.
TEST(FixedPool, LiveSlotsNeverOverlapAndKeepTheirContents) {
    struct row {
        std::size_t slotBytes;
        std::size_t blockBytes;
    };
    for (const row r : {row{1, 256}, row{24, 256}, row{40, 64 * 1024}, row{200, 128}}) {
        fixedPool pool(r.slotBytes, r.blockBytes);
        std::mt19937 rng(7);
        std::vector<unsigned char*> live;
        for (int step = 0; step < 4000; ++step) {
            if (live.empty() || rng() % 3 != 0) {
                auto* p = static_cast<unsigned char*>(pool.take());
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(void*), 0u);
                for (std::size_t i = 0; i < r.slotBytes; ++i) p[i] = static_cast<unsigned char>(live.size() + i);
                live.push_back(p);
            } else {
                const std::size_t k = rng() % live.size();
                pool.give(live[k]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        ASSERT_EQ(pool.inUse(), live.size()) << r.slotBytes;
        std::set<unsigned char*> starts(live.begin(), live.end());
        unsigned char* previousEnd = nullptr;
        for (unsigned char* p : starts) {
            ASSERT_TRUE(!previousEnd || p >= previousEnd) << "overlapping slots of " << r.slotBytes;
            previousEnd = p + r.slotBytes;
        }
        // The slot given last is the next one taken.
        void* last = live.back();
        pool.give(last);
        EXPECT_EQ(pool.take(), last);
        for (unsigned char* p : live) pool.give(p);
        EXPECT_EQ(pool.inUse(), 0u);
    }
}

// When the last object is released (a design unloaded) the blocks go back to the heap but the
// newest, whose slots are all handed out again before a new block is begun.
TEST(FixedPool, TheLastReleaseReturnsAllButOneBlock) {
    fixedPool pool(40, 1024);
    std::vector<void*> taken;
    for (int i = 0; i < 100; ++i) taken.push_back(pool.take());
    ASSERT_GT(pool.blockCount(), 3u);
    for (std::size_t i = 0; i + 1 < taken.size(); ++i) pool.give(taken[i]);
    EXPECT_GT(pool.blockCount(), 3u) << "one object still in use keeps every block";
    pool.give(taken.back());
    EXPECT_EQ(pool.blockCount(), 1u);
    std::set<void*> again;
    for (int i = 0; i < 20; ++i) {
        void* p = pool.take();
        std::memset(p, 0x5a, 40);
        again.insert(p);
    }
    EXPECT_EQ(again.size(), 20u);
    EXPECT_EQ(pool.blockCount(), 1u);
    EXPECT_EQ(pool.inUse(), 20u);
    for (void* p : again) pool.give(p);
    EXPECT_EQ(pool.blockCount(), 1u) << "a single block is kept";
}

// A class's operator new sends objects of the pooled size to the pool and a larger derived
// class to the heap; deleting through the base gives each back where it came from.
struct pooledBase {
    static fixedPool pool;
    long a = 1;
    virtual ~pooledBase() = default;
    static void* operator new(std::size_t bytes) { return pool.take(bytes); }
    static void operator delete(void* p, std::size_t bytes) { pool.give(p, bytes); }
};
fixedPool pooledBase::pool(sizeof(pooledBase));
struct largerDerived : pooledBase {
    long more[6] = {};
};

// `count` slots taken one after another, slot i filled with the low byte of i.
std::vector<unsigned char*> takeMarked(fixedPool& pool, std::size_t slotBytes, std::size_t count) {
    std::vector<unsigned char*> taken;
    for (std::size_t i = 0; i < count; ++i) {
        auto* p = static_cast<unsigned char*>(pool.take());
        std::memset(p, static_cast<int>(i & 0xff), slotBytes);
        taken.push_back(p);
    }
    return taken;
}

// Blocks whose slots were all given back go to the heap on request, but the newest; the slots
// still in use keep their contents, and the free slots of the blocks that stay are handed out
// again before a new block is begun, never a place in a block that went.
TEST(FixedPool, BlocksWhollyReleasedGoBackOnRequestAndTheRestServesOn) {
    constexpr std::size_t slot = 40, perBlock = (1024 - alignof(std::max_align_t)) / slot;
    struct row {
        const char* what;
        std::vector<int> emptied;  // blocks (in the order they were begun) given back whole
        std::size_t halfGiven;     // a block half given back (0: none)
        std::size_t freed;         // blocks that go
    };
    const std::vector<row> rows = {
        {"none whole", {}, 2, 0},
        {"the oldest and a middle one", {0, 3}, 2, 2},
        {"the newest only: it stays", {5}, 1, 0},
        {"all but one slot's block", {0, 1, 2, 4, 5}, 3, 4},
    };
    for (const row& r : rows) {
        fixedPool pool(slot, 1024);
        const std::vector<unsigned char*> taken = takeMarked(pool, slot, 6 * perBlock);
        ASSERT_EQ(pool.blockCount(), 6u) << r.what;
        std::set<unsigned char*> given;
        for (int b : r.emptied)
            for (std::size_t i = 0; i < perBlock; ++i) given.insert(taken[b * perBlock + i]);
        for (std::size_t i = 0; i < perBlock; i += 2) given.insert(taken[r.halfGiven * perBlock + i]);
        for (unsigned char* p : given) pool.give(p);
        // The ranges of the blocks that go: nothing may be handed out there afterwards.
        std::vector<std::pair<unsigned char*, unsigned char*>> gone;
        for (int b : r.emptied)
            if (b != 5) gone.emplace_back(taken[b * perBlock], taken[b * perBlock + perBlock - 1] + slot);
        EXPECT_EQ(pool.releaseUnusedBlocks(), r.freed) << r.what;
        EXPECT_EQ(pool.blockCount(), 6u - r.freed) << r.what;
        EXPECT_EQ(pool.releaseUnusedBlocks(), 0u) << r.what << ": a second request finds nothing";
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (given.count(taken[i])) continue;
            for (std::size_t k = 0; k < slot; ++k)
                ASSERT_EQ(taken[i][k], static_cast<unsigned char>(i & 0xff)) << r.what << ": slot " << i;
        }
        std::vector<void*> live;
        for (unsigned char* p : taken)
            if (!given.count(p)) live.push_back(p);
        const std::size_t stillFree = given.size() - r.freed * perBlock;
        for (std::size_t i = 0; i < stillFree; ++i) {
            auto* p = static_cast<unsigned char*>(pool.take());
            for (const auto& [from, to] : gone) ASSERT_FALSE(p >= from && p < to) << r.what;
            std::memset(p, 0x5a, slot);
            live.push_back(p);
        }
        EXPECT_EQ(pool.blockCount(), 6u - r.freed) << r.what << ": the free slots served before a new block";
        live.push_back(pool.take());
        EXPECT_EQ(pool.blockCount(), 7u - r.freed) << r.what;
        for (void* p : live) pool.give(p);
        EXPECT_EQ(pool.inUse(), 0u);
    }
}

// After a request the free slots of the blocks that stay are handed out block by block in address
// order, whatever order they were given back in, each once and none lost, before a new block is
// begun; the slots in use keep their contents.
TEST(FixedPool, AfterARequestTheFreeSlotsComeBlockByBlockInAddressOrder) {
    constexpr std::size_t slot = 24, perBlock = (1024 - alignof(std::max_align_t)) / slot;
    enum class order { ascending, descending, shuffled };
    struct row {
        const char* what;
        order given;
        std::vector<int> emptied;  // blocks (in the order they were begun) given back whole
        std::size_t requests = 1;  // the slots given back in as many runs, a request after each
    };
    const std::vector<row> rows = {
        {"every other slot, ascending", order::ascending, {}},
        {"every other slot, descending", order::descending, {}},
        {"every other slot, shuffled, two blocks whole", order::shuffled, {1, 4}},
        {"descending, the newest whole", order::descending, {7}},
        {"shuffled, two blocks whole, over three requests", order::shuffled, {1, 4}, 3},
        {"descending, three blocks whole, over seven requests", order::descending, {0, 3, 6}, 7},
        {"ascending, the newest and another whole, over five requests", order::ascending, {2, 7}, 5},
    };
    for (const row& r : rows) {
        fixedPool pool(slot, 1024);
        const std::vector<unsigned char*> taken = takeMarked(pool, slot, 8 * perBlock);
        std::vector<unsigned char*> given;
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const auto block = static_cast<int>(i / perBlock);
            if (i % 2 == 1 || std::find(r.emptied.begin(), r.emptied.end(), block) != r.emptied.end())
                given.push_back(taken[i]);
        }
        if (r.given == order::descending) std::reverse(given.begin(), given.end());
        if (r.given == order::shuffled) std::shuffle(given.begin(), given.end(), std::mt19937(3));
        std::size_t freed = 0;
        for (std::size_t run = 0; run < r.requests; ++run) {
            const std::size_t from = given.size() * run / r.requests, to = given.size() * (run + 1) / r.requests;
            for (std::size_t i = from; i < to; ++i) pool.give(given[i]);
            freed += pool.releaseUnusedBlocks();
        }
        const bool newestWhole = std::find(r.emptied.begin(), r.emptied.end(), 7) != r.emptied.end();
        EXPECT_EQ(freed, r.emptied.size() - (newestWhole ? 1 : 0)) << r.what;
        // The slots of the blocks that went are no longer free; the rest are, each once.
        std::set<unsigned char*> expected;
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const auto block = static_cast<int>(i / perBlock);
            const bool whole = std::find(r.emptied.begin(), r.emptied.end(), block) != r.emptied.end();
            if (whole && block != 7) continue;
            if (i % 2 == 1 || whole) expected.insert(taken[i]);
        }
        // The blocks by address: a block's first slot is the first taken from it.
        std::vector<unsigned char*> blockStarts;
        for (std::size_t b = 0; b < 8; ++b) blockStarts.push_back(taken[b * perBlock]);
        std::sort(blockStarts.begin(), blockStarts.end());
        auto blockRank = [&](unsigned char* p) {
            return std::upper_bound(blockStarts.begin(), blockStarts.end(), p) - blockStarts.begin();
        };
        const std::size_t blocks = pool.blockCount();
        std::vector<void*> live;
        for (unsigned char* p : taken)
            if (!std::count(given.begin(), given.end(), p)) live.push_back(p);
        std::set<unsigned char*> again;
        std::ptrdiff_t rank = 0;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            auto* p = static_cast<unsigned char*>(pool.take());
            ASSERT_TRUE(expected.count(p)) << r.what << ": slot " << k << " was not free";
            ASSERT_TRUE(again.insert(p).second) << r.what << ": handed out twice";
            ASSERT_GE(blockRank(p), rank) << r.what << ": slot " << k << " is in a block below the one before";
            rank = blockRank(p);
            std::memset(p, 0x5a, slot);
            live.push_back(p);
        }
        EXPECT_EQ(pool.blockCount(), blocks) << r.what << ": every free slot served before a new block";
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (expected.count(taken[i]) || std::count(given.begin(), given.end(), taken[i])) continue;
            for (std::size_t b = 0; b < slot; ++b)
                ASSERT_EQ(taken[i][b], static_cast<unsigned char>(i & 0xff)) << r.what << ": slot " << i;
        }
        for (void* p : live) pool.give(p);
        EXPECT_EQ(pool.inUse(), 0u) << r.what;
    }
}

// Requests made again and again among takes and gives, as a page's parts let go of their objects
// a run at a time: at each request exactly the blocks (but the newest) whose every slot is free go,
// whether their slots were given back since the last request or before it and left over from it;
// a slot is never handed out while in use nor from a block that went, and the slots in use keep
// their contents. Each row is a run of random steps checked against the pool's blocks as the test
// sees them.
TEST(FixedPool, RepeatedRequestsFreeExactlyTheWhollyFreeBlocks) {
    struct row {
        const char* what;
        std::size_t slotBytes;
        unsigned seed;
        unsigned givePercent;      // of the steps that are not requests
        unsigned requestPerMille;  // of all steps
        int steps;
        int fill;  // slots taken before the steps
    };
    const row rows[] = {
        {"mostly giving, frequent requests", 40, 11, 70, 40, 6000, 0},
        {"balanced, rare requests", 24, 5, 50, 5, 8000, 0},
        {"mostly taking, frequent requests", 64, 9, 35, 60, 6000, 0},
        {"requests after every few steps", 16, 2, 55, 250, 4000, 0},
        // A page let go of: only gives between the requests, each block emptied over several.
        {"letting go of many, a request every few gives", 40, 4, 100, 100, 3000, 2500},
        {"letting go of many, now and then a take", 48, 8, 95, 30, 6000, 5000},
    };
    for (const row& r : rows) {
        constexpr std::size_t blockBytes = 1024;
        const std::size_t perBlock = (blockBytes - alignof(std::max_align_t)) / r.slotBytes;
        fixedPool pool(r.slotBytes, blockBytes);
        std::mt19937 rng(r.seed);
        // The blocks as seen from outside: each begun by the take that made the pool hold one more,
        // its slots following that one's.
        std::vector<unsigned char*> blockStarts;
        unsigned char* newest = nullptr;
        std::vector<unsigned char*> live;  // in use, each marked with its index at the take
        std::set<unsigned char*> inUse;
        std::vector<unsigned char> marks;
        auto blockOf = [&](unsigned char* p) -> unsigned char* {
            for (unsigned char* b : blockStarts)
                if (p >= b && p < b + perBlock * r.slotBytes) return b;
            return nullptr;
        };
        for (int step = -r.fill; step < r.steps; ++step) {
            if (step >= 0 && rng() % 1000 < r.requestPerMille) {
                // The blocks that must go: every slot free (never handed out counts as in use for
                // the newest only, whose rest is never given back).
                std::set<unsigned char*> busy;
                for (unsigned char* p : live) busy.insert(blockOf(p));
                std::size_t expected = 0;
                for (unsigned char* b : blockStarts)
                    if (b != newest && !busy.count(b)) ++expected;
                ASSERT_EQ(pool.releaseUnusedBlocks(), expected) << r.what << ": step " << step;
                std::erase_if(blockStarts, [&](unsigned char* b) { return b != newest && !busy.count(b); });
                ASSERT_EQ(pool.blockCount(), blockStarts.size()) << r.what << ": step " << step;
                continue;
            }
            if (step >= 0 && !live.empty() && rng() % 100 < r.givePercent) {
                const std::size_t k = rng() % live.size();
                unsigned char* p = live[k];
                for (std::size_t b = 0; b < r.slotBytes; ++b)
                    ASSERT_EQ(p[b], marks[k]) << r.what << ": step " << step << ", contents of a slot in use";
                inUse.erase(p);
                pool.give(p);
                live[k] = live.back();
                marks[k] = marks.back();
                live.pop_back();
                marks.pop_back();
                // The last release gives back every block but the newest there and then.
                if (live.empty()) std::erase_if(blockStarts, [&](unsigned char* b) { return b != newest; });
                continue;
            }
            const std::size_t blocksBefore = pool.blockCount();
            auto* p = static_cast<unsigned char*>(pool.take());
            if (pool.blockCount() != blocksBefore) {
                ASSERT_EQ(pool.blockCount(), blocksBefore + 1) << r.what;
                newest = p;
                blockStarts.push_back(p);
            } else {
                ASSERT_NE(blockOf(p), nullptr) << r.what << ": step " << step << ", a slot of a block that went";
            }
            ASSERT_TRUE(inUse.insert(p).second) << r.what << ": step " << step << ", a slot handed out twice";
            const auto mark = static_cast<unsigned char>(step);
            std::memset(p, mark, r.slotBytes);
            live.push_back(p);
            marks.push_back(mark);
        }
        for (unsigned char* p : live) pool.give(p);
        EXPECT_EQ(pool.inUse(), 0u) << r.what;
        EXPECT_EQ(pool.blockCount(), 1u) << r.what << ": the last release keeps only the newest";
    }
}

TEST(FixedPool, ADerivedClassOfAnotherSizePassesThroughToTheHeap) {
    EXPECT_TRUE(pooledBase::pool.takes(sizeof(pooledBase)));
    EXPECT_FALSE(pooledBase::pool.takes(sizeof(largerDerived)));
    pooledBase* small = new pooledBase;
    pooledBase* large = new largerDerived;
    EXPECT_EQ(pooledBase::pool.inUse(), 1u);
    delete large;
    EXPECT_EQ(pooledBase::pool.inUse(), 1u);
    delete small;
    EXPECT_EQ(pooledBase::pool.inUse(), 0u);
}

// Populating a block makes every whole page inside it present, whether none, some or all of them
// were before, and no page outside it: the runs of pages not yet present are found and each asked
// for, across the stretches the pages are looked at in (64 pages).
TEST(FixedPool, PopulatingMakesTheBlocksWholePagesPresentAndNoOther) {
    constexpr std::size_t page = 4096, pages = 160;
    const struct {
        const char* what;
        std::size_t offset, bytes;
        std::vector<std::size_t> touched;  // pages present before
    } cases[] = {
        {"none present, page-aligned", 0, 17 * page, {}},
        {"unaligned ends: their pages are the neighbours'", 100, 17 * page, {}},
        {"every other page present", page, 20 * page, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"the first and last present", 3 * page, 10 * page, {3, 12}},
        {"all present", 0, 8 * page, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"runs across the stretches looked at", 5 * page + 8, 130 * page, {60, 61, 70, 127, 128, 129}},
        {"within one page", 10 * page + 16, 200, {}},
    };
    for (const auto& c : cases) {
        void* map = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        // One page touched must not bring its whole huge page with it.
        ::madvise(map, pages * page, MADV_NOHUGEPAGE);
        auto* base = static_cast<unsigned char*>(map);
#ifdef MADV_POPULATE_WRITE
        if (::madvise(base + (pages - 1) * page, page, MADV_POPULATE_WRITE) != 0) {
            ::munmap(map, pages * page);
            GTEST_SKIP() << "the system does not populate pages on request";
        }
#else
        ::munmap(map, pages * page);
        GTEST_SKIP() << "the system does not populate pages on request";
#endif
        std::vector<bool> expected(pages);
        expected[pages - 1] = true;
        for (std::size_t t : c.touched) {
            base[t * page] = 1;
            expected[t] = true;
        }
        populateFreshBlock(base + c.offset, c.bytes);
        for (std::size_t i = (c.offset + page - 1) / page; i < (c.offset + c.bytes) / page; ++i) expected[i] = true;
        std::vector<unsigned char> present(pages);
        ASSERT_EQ(::mincore(map, pages * page, present.data()), 0);
        for (std::size_t i = 0; i < pages; ++i)
            EXPECT_EQ((present[i] & 1) != 0, expected[i]) << c.what << ": page " << i;
        for (std::size_t t : c.touched) EXPECT_EQ(base[t * page], 1) << c.what << ": page " << t;
        ::munmap(map, pages * page);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define FIXEDPOOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIXEDPOOL_TEST_ASAN 1
#endif
#endif
#ifdef FIXEDPOOL_TEST_ASAN
// Making a block's pages present changes no byte of it or of its neighbours, whatever the
// block's start and length against the page bounds (within a page, across several, unaligned).
TEST(FixedPool, PopulatingAFreshBlockKeepsEveryByte) {
    const struct {
        std::size_t offset, bytes;
    } cases[] = {{0, 0}, {1, 100}, {4095, 2}, {17, 3 * 4096 + 5}, {0, 16 * 4096}, {2048, 64 * 1024 + 16}};
    std::vector<unsigned char> whole(80 * 1024 + 3 * 4096);
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<unsigned char>(i * 7 + 3);
    const std::vector<unsigned char> expected = whole;
    for (const auto& c : cases) {
        populateFreshBlock(whole.data() + c.offset, c.bytes);
        EXPECT_TRUE(whole == expected) << c.offset << " " << c.bytes;
    }
}

TEST(FixedPoolDeathTest, MisuseOfAReleasedSlotIsReportedByTheSanitizer) {
    EXPECT_DEATH(
        {
            fixedPool pool(32, 1024);
            auto* p = static_cast<volatile long*>(pool.take());
            pool.give(const_cast<long*>(p));
            std::fprintf(stderr, "%ld\n", p[2]);
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            fixedPool pool(32, 1024);
            void* p = pool.take();
            pool.give(p);
            pool.give(p);
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            fixedPool pool(32, 1024);
            void* p = pool.take();
            static_cast<volatile char*>(p)[32] = 1;  // past the slot: the next, not yet handed out
        },
        "use-after-poison");
}
#endif

}  // namespace
