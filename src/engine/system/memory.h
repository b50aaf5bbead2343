// The program's heap: the arena from which every model object is taken.
//
// The arena starts as one block with a compile-time size below 1000 KB, so
// that the status line's free-memory figure, " LOW " and " OUT " mean what
// they meant on the old machine, and a full arena answers "Out of memory"
// instead of growing. While large models are on (`large_models`,
// model_limits.h), a full arena grows instead: it takes further chunks from
// the host, each at least as large as all it holds already, until the
// arena's bytes would pass HEAP_GROWTH_CEILING or the host refuses; only
// then does an allocation fail. Chunks are kept until heap_reset.
// Tests may shrink the arena, cap its growth or make the Nth allocation fail
// to reach every out-of-memory path.
#pragma once

#include <cstddef>
#include <cstdint>

// The arena's size in bytes.
constexpr std::size_t HEAP_ARENA_BYTES = 600 * 1024;
// The most the arena's chunks together may hold while large models are on.
constexpr std::size_t HEAP_GROWTH_CEILING = std::size_t{1} << 30;

// Whether the arena poisons what is not handed out (an AddressSanitizer
// build), and the red zone it then keeps behind every block, which costs
// arena space: a block takes its size, a 16-byte header, this red zone,
// rounded up to 16 bytes.
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_POISONING 1
#endif
#endif
#ifndef HEAP_POISONING
#define HEAP_POISONING 0
#endif
constexpr std::size_t HEAP_RED_ZONE = HEAP_POISONING ? 16 : 0;

// Returns a zero-filled block of `count` bytes, or nullptr when the arena
// cannot hold it (or a test asked this allocation to fail). The caller owns
// the block and gives it back with `release`.
void* alloc_zeroed(std::size_t count);

// Frees a block from `alloc_zeroed`; nullptr is ignored.
void release(void* block);

// Typed convenience: a zero-filled T from the arena, or nullptr. T must be
// a plain record (no constructor runs).
template <class T>
T* alloc_record() {
    return static_cast<T*>(alloc_zeroed(sizeof(T)));
}

// The number of free 256-byte blocks in the arena (the status line shows
// this divided by 4 as kilobytes). While large models are on this counts
// the free space of every chunk plus what the arena may still grow by
// before it reaches its ceiling: what could still be allocated if the host
// gives the memory.
std::size_t heap_free_blocks();

// The bytes the arena's chunks hold together (the first block included).
std::size_t heap_arena_bytes();

// The number of allocations made since start (or since heap_reset); tests
// use it to check that an operation allocates nothing.
unsigned long heap_allocation_count();

// Test hooks. heap_reset drops every block, gives the grown chunks back to
// the host and makes the arena `bytes` long (at most HEAP_ARENA_BYTES; 0
// means the full size); the growth ceiling returns to HEAP_GROWTH_CEILING.
// heap_fail_after makes the allocation after the next `n` fail (n < 0 turns
// this off). heap_limit_growth lowers the ceiling of the arena's bytes, as
// a host that refuses memory would.
void heap_reset(std::size_t bytes = 0);
void heap_fail_after(long n);
void heap_limit_growth(std::size_t bytes);

// Byte ranges.
// Returns the first occurrence of `byte` in [first, first+count), or nullptr.
unsigned char* bytes_find(const unsigned char* first, long count, unsigned char byte);
// Copies count bytes; correct for overlapping ranges in either direction.
void bytes_copy(unsigned char* to, const unsigned char* from, long count);
// Compares two ranges as unsigned bytes: -1, 0 or 1.
int bytes_compare(const unsigned char* a, const unsigned char* b, long count);
void bytes_fill(unsigned char* first, long count, unsigned char byte);

// A stable, non-zero 32-bit handle for a block of the arena, and back. The
// symbolic values of names are built from these handles. The first block's
// handles are offsets into it; each grown chunk takes the handles after the
// chunks before it, so a handle never changes while its block lives.
uint32_t heap_handle(const void* block);
void* heap_block_at(uint32_t handle);
