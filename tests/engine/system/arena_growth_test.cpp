// The arena while large models are on: it grows in chunks from the host,
// handles stay stable and distinct across chunks, blocks of two chunks are
// never joined, the ceiling and the test hooks still make allocations fail,
// the free-memory figure counts what may still be grown, and heap_reset
// gives the chunks back. With the setting off nothing grows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/model/model_limits.h"
#include "engine/system/memory.h"

namespace {

class ArenaGrowth : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        large_models = 1;
    }
    void TearDown() override {
        large_models = 0;
        heap_reset();
    }

    // Allocates `bytes` in blocks of `size`, filling each with its index.
    std::vector<unsigned char*> fill(std::size_t bytes, std::size_t size) {
        std::vector<unsigned char*> blocks;
        for (std::size_t done = 0; done < bytes; done += size) {
            auto* b = static_cast<unsigned char*>(alloc_zeroed(size));
            if (!b) break;
            std::memset(b, static_cast<int>(blocks.size() & 0xFF), size);
            blocks.push_back(b);
        }
        return blocks;
    }
};

TEST_F(ArenaGrowth, OffTheArenaStaysFull) {
    large_models = 0;
    std::vector<unsigned char*> blocks = fill(2 * HEAP_ARENA_BYTES, 1024);
    EXPECT_LT(blocks.size() * 1024, HEAP_ARENA_BYTES);
    EXPECT_EQ(heap_arena_bytes(), HEAP_ARENA_BYTES);
    EXPECT_EQ(alloc_zeroed(1024), nullptr);
    EXPECT_LT(heap_free_blocks(), 4u);
}

TEST_F(ArenaGrowth, OnItGrowsAndHandlesStayStable) {
    const std::size_t bytes = 8 * HEAP_ARENA_BYTES;
    std::vector<unsigned char*> blocks = fill(bytes, 1000);
    ASSERT_EQ(blocks.size(), (bytes + 999) / 1000);
    EXPECT_GT(heap_arena_bytes(), bytes);
    std::set<uint32_t> handles;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        uint32_t h = heap_handle(blocks[i]);
        EXPECT_NE(h, 0u);
        EXPECT_EQ(heap_block_at(h), blocks[i]) << i;
        handles.insert(h);
        // Nothing written to one block reached another.
        EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i & 0xFF));
        EXPECT_EQ(blocks[i][999], static_cast<unsigned char>(i & 0xFF));
    }
    EXPECT_EQ(handles.size(), blocks.size());
}

TEST_F(ArenaGrowth, ReleasedBlocksAreReusedAndNeverJoinedAcrossChunks) {
    std::vector<unsigned char*> blocks = fill(4 * HEAP_ARENA_BYTES, 4096);
    std::size_t grown = heap_arena_bytes();
    for (std::size_t i = 0; i < blocks.size(); i += 2) release(blocks[i]);
    for (std::size_t i = 1; i < blocks.size(); i += 2) release(blocks[i]);
    // Everything free again: the same bytes serve a second time without growth.
    std::vector<unsigned char*> again = fill(4 * HEAP_ARENA_BYTES, 4096);
    EXPECT_EQ(again.size(), blocks.size());
    EXPECT_EQ(heap_arena_bytes(), grown);
    for (unsigned char* b : again) release(b);
    // No chunk holds half the arena's bytes: a block that large would mean
    // two chunks were joined.
    heap_limit_growth(grown);
    EXPECT_EQ(alloc_zeroed(grown / 2 + 4096), nullptr);
}

TEST_F(ArenaGrowth, TheCeilingAndTheTestHooksStillMakeAllocationsFail) {
    heap_limit_growth(2 * HEAP_ARENA_BYTES);
    std::vector<unsigned char*> blocks = fill(4 * HEAP_ARENA_BYTES, 1024);
    EXPECT_LT(blocks.size() * 1024, 2 * HEAP_ARENA_BYTES);
    EXPECT_LE(heap_arena_bytes(), 2 * HEAP_ARENA_BYTES);
    EXPECT_EQ(alloc_zeroed(1024), nullptr);
    EXPECT_LT(heap_free_blocks() * 256, 8 * 1040u);  // what no further 1 KB block fits in

    heap_reset();
    large_models = 1;
    EXPECT_EQ(heap_arena_bytes(), HEAP_ARENA_BYTES);  // the chunks went back
    heap_fail_after(0);
    EXPECT_EQ(alloc_zeroed(2 * HEAP_ARENA_BYTES), nullptr);  // fails before growing
    heap_fail_after(-1);
    EXPECT_EQ(heap_arena_bytes(), HEAP_ARENA_BYTES);
    EXPECT_NE(alloc_zeroed(2 * HEAP_ARENA_BYTES), nullptr);
}

TEST_F(ArenaGrowth, TheFreeFigureCountsWhatMayStillBeGrown) {
    std::size_t off_figure = (large_models = 0, heap_free_blocks());
    large_models = 1;
    std::size_t on_figure = heap_free_blocks();
    EXPECT_EQ(on_figure, off_figure + (HEAP_GROWTH_CEILING - HEAP_ARENA_BYTES) / 256);
    std::vector<unsigned char*> blocks = fill(3 * HEAP_ARENA_BYTES, 1024);
    // What was taken, and a little for block headers and chunk guards (and
    // the red zone behind every block in a sanitizer build).
    std::size_t used = (on_figure - heap_free_blocks()) * 256;
    EXPECT_GE(used, 3 * HEAP_ARENA_BYTES);
    EXPECT_LT(used, 3 * HEAP_ARENA_BYTES + 3 * HEAP_ARENA_BYTES / 50 + blocks.size() * HEAP_RED_ZONE);
}

}  // namespace
