// The fixed arena behind alloc_zeroed and release.
//
// A first-fit free list over one static array. Every block carries a
// 16-byte header holding its size; free blocks are kept in address order
// and joined with their neighbours when released, so the arena does not
// fragment into useless slivers during long editing sessions.
//
// In an AddressSanitizer build the arena tells the sanitizer what may be
// touched: only the bytes asked for in a live block are addressable; block
// headers, the slack after each block, a red zone of HEAP_RED_ZONE bytes
// behind it and every free block are poisoned, so an overflow or a use
// after release inside the arena is reported like one on the C heap. The
// allocator's own bookkeeping runs uninstrumented to read the headers.
#include "engine/system/memory.h"

#include <cstdint>
#include <cstring>

#if HEAP_POISONING
#include <sanitizer/asan_interface.h>
#define ARENA_BOOKKEEPING __attribute__((no_sanitize("address")))
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ARENA_BOOKKEEPING
#endif

namespace {

constexpr std::size_t ALIGN = 16;
constexpr std::size_t HEADER = 16;

struct FreeBlock {
    std::size_t size;  // whole block, header included
    FreeBlock* next;
};

alignas(16) unsigned char arena[HEAP_ARENA_BYTES];
std::size_t arena_size = 0;
bool arena_ready = false;
FreeBlock* free_list = nullptr;
unsigned long allocations = 0;
long fail_countdown = -1;

void ensure_ready() {
    if (arena_ready) return;
    heap_reset(0);
}

std::size_t round_up(std::size_t n) { return (n + ALIGN - 1) / ALIGN * ALIGN; }

}  // namespace

ARENA_BOOKKEEPING void heap_reset(std::size_t bytes) {
    if (bytes == 0 || bytes > HEAP_ARENA_BYTES) bytes = HEAP_ARENA_BYTES;
    arena_size = bytes / ALIGN * ALIGN;
    free_list = reinterpret_cast<FreeBlock*>(arena);
    free_list->size = arena_size;
    free_list->next = nullptr;
    arena_ready = true;
    ASAN_POISON_MEMORY_REGION(arena, sizeof arena);
    allocations = 0;
    fail_countdown = -1;
}

void heap_fail_after(long n) { fail_countdown = n; }

ARENA_BOOKKEEPING void* alloc_zeroed(std::size_t count) {
    ensure_ready();
    if (fail_countdown == 0) return nullptr;
    if (fail_countdown > 0) --fail_countdown;
    std::size_t need = round_up(count + HEADER + HEAP_RED_ZONE);
    if (need < sizeof(FreeBlock) + HEADER) need = round_up(sizeof(FreeBlock) + HEADER);
    FreeBlock** link = &free_list;
    while (*link) {
        FreeBlock* b = *link;
        if (b->size >= need) {
            unsigned char* start = reinterpret_cast<unsigned char*>(b);
            if (b->size - need >= round_up(sizeof(FreeBlock) + HEADER)) {
                FreeBlock* rest = reinterpret_cast<FreeBlock*>(start + need);
                rest->size = b->size - need;
                rest->next = b->next;
                *link = rest;
            } else {
                need = b->size;
                *link = b->next;
            }
            *reinterpret_cast<std::size_t*>(start) = need;
#if HEAP_POISONING
            ASAN_UNPOISON_MEMORY_REGION(start + HEADER, count);
            std::memset(start + HEADER, 0, count);
#else
            std::memset(start + HEADER, 0, need - HEADER);
#endif
            ++allocations;
            return start + HEADER;
        }
        link = &b->next;
    }
    return nullptr;
}

ARENA_BOOKKEEPING void release(void* block) {
    if (!block) return;
    unsigned char* start = static_cast<unsigned char*>(block) - HEADER;
    std::size_t size = *reinterpret_cast<std::size_t*>(start);
    ASAN_POISON_MEMORY_REGION(start, size);
    FreeBlock* f = reinterpret_cast<FreeBlock*>(start);
    f->size = size;
    // Insert in address order, then join with the neighbours.
    FreeBlock* prev = nullptr;
    FreeBlock* cur = free_list;
    while (cur && reinterpret_cast<unsigned char*>(cur) < start) {
        prev = cur;
        cur = cur->next;
    }
    f->next = cur;
    if (prev) prev->next = f; else free_list = f;
    if (cur && start + f->size == reinterpret_cast<unsigned char*>(cur)) {
        f->size += cur->size;
        f->next = cur->next;
    }
    if (prev && reinterpret_cast<unsigned char*>(prev) + prev->size == start) {
        prev->size += f->size;
        prev->next = f->next;
    }
}

ARENA_BOOKKEEPING std::size_t heap_free_blocks() {
    ensure_ready();
    std::size_t blocks = 0;
    for (FreeBlock* b = free_list; b; b = b->next)
        if (b->size > HEADER) blocks += (b->size - HEADER) / 256;
    return blocks;
}

unsigned long heap_allocation_count() { return allocations; }

unsigned char* bytes_find(const unsigned char* first, long count, unsigned char byte) {
    if (count <= 0) return nullptr;
    return static_cast<unsigned char*>(const_cast<void*>(std::memchr(first, byte, count)));
}

void bytes_copy(unsigned char* to, const unsigned char* from, long count) {
    if (count > 0) std::memmove(to, from, count);
}

int bytes_compare(const unsigned char* a, const unsigned char* b, long count) {
    if (count <= 0) return 0;
    int c = std::memcmp(a, b, count);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void bytes_fill(unsigned char* first, long count, unsigned char byte) {
    if (count > 0) std::memset(first, byte, count);
}

uint32_t heap_handle(const void* block) {
    return static_cast<uint32_t>(static_cast<const unsigned char*>(block) - arena);
}

void* heap_block_at(uint32_t handle) { return arena + handle; }
