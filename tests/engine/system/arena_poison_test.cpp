// The arena under AddressSanitizer: bytes outside the live blocks are
// poisoned, so overflows and uses after release inside the arena are
// reported. In a build without the sanitizer there is nothing to see.
#include <gtest/gtest.h>

#include "engine/system/memory.h"

namespace {

#if HEAP_POISONING

class ArenaPoison : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        heap_reset();
    }
    void TearDown() override { heap_reset(); }
};

// Writes through a volatile pointer so the compiler keeps the access.
void poke(void* block, long offset) { static_cast<volatile unsigned char*>(block)[offset] = 1; }

TEST_F(ArenaPoison, EveryRequestedByteIsUsable) {
    for (std::size_t count : {1u, 7u, 16u, 33u, 256u}) {
        void* block = alloc_zeroed(count);
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < count; ++i) poke(block, static_cast<long>(i));
        release(block);
    }
}

TEST_F(ArenaPoison, OverflowPastABlockIsReported) {
    struct Case { std::size_t count; long offset; } cases[] = {
        {20, 20},   // one past the end, inside the rounding slack
        {32, 32},   // one past the end of a block that fills its rounding
        {32, 40},   // into the red zone
        {24, -1},   // before the start, into the header
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(
            {
                void* block = alloc_zeroed(c.count);
                alloc_zeroed(16);  // a neighbour, so the overflow lands between blocks
                poke(block, c.offset);
            },
            "AddressSanitizer")
            << c.count << " " << c.offset;
    }
}

TEST_F(ArenaPoison, UseAfterReleaseIsReported) {
    EXPECT_DEATH(
        {
            void* block = alloc_zeroed(64);
            release(block);
            poke(block, 8);
        },
        "AddressSanitizer");
}

TEST_F(ArenaPoison, ReleasedBlocksComeBackUsable) {
    void* a = alloc_zeroed(100);
    void* b = alloc_zeroed(100);
    release(a);
    release(b);
    void* c = alloc_zeroed(250);  // spans the joined blocks and their old headers
    ASSERT_NE(c, nullptr);
    for (long i = 0; i < 250; ++i) poke(c, i);
    EXPECT_EQ(static_cast<unsigned char*>(c)[249], 1);
}

#else

TEST(ArenaPoison, NotASanitizerBuild) { EXPECT_EQ(HEAP_RED_ZONE, 0u); }

#endif

}  // namespace
