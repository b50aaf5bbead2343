// The help viewer when memory runs out. Its buffers and file handle are
// made once, at start-up; making them with memory running out at any of
// their allocations keeps nothing, and a later attempt succeeds. Once they
// exist, opening the viewer, paging, following related topics, the index
// and the last topic need no memory at all, so help still works when the
// arena is full.
#include "screen/help/help_test_support.h"

namespace {

using namespace help_test;

TEST_F(HelpViewerTest, MakingTheBuffersFailsAtEachAllocationAndKeepsNothing) {
    help_reset_state();
    const unsigned long start = heap_allocation_count();
    ASSERT_EQ(help_init(), 1);
    const unsigned long allocations = heap_allocation_count() - start;
    ASSERT_GT(allocations, 0u);
    for (unsigned long n = 0; n < allocations; ++n) {
        heap_reset();
        help_reset_state();
        const std::size_t empty = heap_free_blocks();
        heap_fail_after(static_cast<long>(n));
        EXPECT_EQ(help_init(), 0) << n;
        heap_fail_after(-1);
        EXPECT_EQ(heap_free_blocks(), empty) << n;
        EXPECT_EQ(help_init(), 1) << n;
    }
}

TEST_F(HelpViewerTest, ViewingAndFollowingTopicsNeedsNoMemory) {
    install_fixture();
    // A viewer as start-up leaves it (it remembers its last topic and index place).
    auto fresh_viewer = [] {
        heap_reset();
        help_reset_state();
        ASSERT_EQ(help_init(), 1);
    };
    // Page on, follow a related topic, the index, an entry of it, the last
    // topic, help on help, and leave.
    const std::vector<KeyCode> keys = {KEY_PGDN, KEY_RIGHT, KEY_ENTER, KEY_PGDN, 'I', KEY_DOWN,
                                       KEY_ENTER, 'L', KEY_F1, KEY_RIGHT, KEY_ENTER, 'Q'};
    fresh_viewer();
    const unsigned long start = heap_allocation_count();
    run("t21", keys);
    EXPECT_EQ(heap_allocation_count(), start);
    const std::vector<Capture> with_memory = captures;

    fresh_viewer();
    heap_fail_after(0);  // every allocation from here on fails
    run("t21", keys);
    heap_fail_after(-1);
    ASSERT_EQ(captures.size(), with_memory.size());
    for (size_t i = 0; i < captures.size(); ++i) {
        EXPECT_EQ(captures[i].text, with_memory[i].text) << "before key " << i;
        EXPECT_EQ(captures[i].attrs, with_memory[i].attrs) << "before key " << i;
    }
}

}  // namespace
