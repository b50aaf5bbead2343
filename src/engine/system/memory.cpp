// The arena behind alloc_zeroed and release.
//
// A first-fit free list over one static array and, while large models are
// on, the chunks it grew by. Every block carries a 16-byte header holding
// its size; free blocks are kept in address order and joined with their
// neighbours when released, so the arena does not fragment into useless
// slivers during long editing sessions. A grown chunk keeps its first and
// last 16 bytes out of the free list, so blocks of two chunks that happen
// to lie side by side in the host's memory are never joined.
//
// In an AddressSanitizer build the arena tells the sanitizer what may be
// touched: only the bytes asked for in a live block are addressable; block
// headers, the slack after each block, a red zone of HEAP_RED_ZONE bytes
// behind it and every free block are poisoned, so an overflow or a use
// after release inside the arena is reported like one on the C heap. The
// allocator's own bookkeeping runs uninstrumented to read the headers.
#include "engine/system/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/model/model_limits.h"

#if HEAP_POISONING
#include <sanitizer/asan_interface.h>
#define ARENA_BOOKKEEPING __attribute__((no_sanitize("address")))
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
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

// A chunk the arena grew by: its memory from the host and the first handle
// of its bytes (handles of the first block run from 0 to HEAP_ARENA_BYTES).
struct Chunk {
    unsigned char* start;
    std::size_t size;
    uint32_t base;
};
constexpr int MAX_CHUNKS = 48;  // each chunk at least doubles the arena
Chunk chunks[MAX_CHUNKS];
int chunk_count = 0;
std::size_t grown_bytes = 0;  // the chunks' bytes together
std::size_t growth_ceiling = HEAP_GROWTH_CEILING;
constexpr std::size_t CHUNK_GUARD = 16;          // kept out of the free list at both ends
constexpr std::size_t MIN_CHUNK = 256 * 1024;

void ensure_ready() {
    if (arena_ready) return;
    heap_reset(0);
}

std::size_t round_up(std::size_t n) { return (n + ALIGN - 1) / ALIGN * ALIGN; }

// The bytes the arena may still grow by.
std::size_t growth_room() {
    if (!large_models) return 0;
    std::size_t held = arena_size + grown_bytes;
    return held < growth_ceiling ? growth_ceiling - held : 0;
}

ARENA_BOOKKEEPING void insert_free(FreeBlock* f);

// Takes a chunk from the host big enough for a block of `need` bytes and
// puts it on the free list: true, or false when the ceiling or the host
// refuses (nothing changes then).
ARENA_BOOKKEEPING bool grow(std::size_t need) {
    if (chunk_count == MAX_CHUNKS) return false;
    std::size_t room = growth_room();
    std::size_t want = need + 2 * CHUNK_GUARD;
    std::size_t held = arena_size + grown_bytes;
    std::size_t size = held > want ? held : want;
    if (size < MIN_CHUNK) size = MIN_CHUNK;
    size = round_up(size);
    if (size > room) size = room / ALIGN * ALIGN;
    if (size < want) return false;
    auto* start = static_cast<unsigned char*>(std::malloc(size));
    if (!start) return false;
    Chunk& chunk = chunks[chunk_count];
    chunk.start = start;
    chunk.size = size;
    chunk.base = static_cast<uint32_t>(HEAP_ARENA_BYTES + grown_bytes);
    ++chunk_count;
    grown_bytes += size;
    ASAN_POISON_MEMORY_REGION(start, size);
    auto* f = reinterpret_cast<FreeBlock*>(start + CHUNK_GUARD);
    f->size = size - 2 * CHUNK_GUARD;
    insert_free(f);
    return true;
}

void drop_chunks() {
    for (int i = 0; i < chunk_count; ++i) {
        ASAN_UNPOISON_MEMORY_REGION(chunks[i].start, chunks[i].size);
        std::free(chunks[i].start);
    }
    chunk_count = 0;
    grown_bytes = 0;
}

// The chunk holding the address, or null for the first block.
const Chunk* chunk_of(const unsigned char* p) {
    for (int i = 0; i < chunk_count; ++i)
        if (p >= chunks[i].start && p < chunks[i].start + chunks[i].size) return &chunks[i];
    return nullptr;
}

// Puts a free block into the list in address order and joins it with its
// neighbours.
ARENA_BOOKKEEPING void insert_free(FreeBlock* f) {
    unsigned char* start = reinterpret_cast<unsigned char*>(f);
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

// First fit: the link that points to a free block of `need` bytes, or null.
ARENA_BOOKKEEPING FreeBlock** find_fit(std::size_t need) {
    for (FreeBlock** link = &free_list; *link; link = &(*link)->next)
        if ((*link)->size >= need) return link;
    return nullptr;
}

}  // namespace

ARENA_BOOKKEEPING void heap_reset(std::size_t bytes) {
    if (bytes == 0 || bytes > HEAP_ARENA_BYTES) bytes = HEAP_ARENA_BYTES;
    drop_chunks();
    growth_ceiling = HEAP_GROWTH_CEILING;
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

void heap_limit_growth(std::size_t bytes) { growth_ceiling = bytes; }

std::size_t heap_arena_bytes() {
    ensure_ready();
    return arena_size + grown_bytes;
}

ARENA_BOOKKEEPING void* alloc_zeroed(std::size_t count) {
    ensure_ready();
    if (fail_countdown == 0) return nullptr;
    if (fail_countdown > 0) --fail_countdown;
    std::size_t need = round_up(count + HEADER + HEAP_RED_ZONE);
    if (need < sizeof(FreeBlock) + HEADER) need = round_up(sizeof(FreeBlock) + HEADER);
    FreeBlock** link = find_fit(need);
    if (!link && grow(need)) link = find_fit(need);
    if (!link) return nullptr;
    FreeBlock* b = *link;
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

ARENA_BOOKKEEPING void release(void* block) {
    if (!block) return;
    unsigned char* start = static_cast<unsigned char*>(block) - HEADER;
    std::size_t size = *reinterpret_cast<std::size_t*>(start);
    ASAN_POISON_MEMORY_REGION(start, size);
    FreeBlock* f = reinterpret_cast<FreeBlock*>(start);
    f->size = size;
    insert_free(f);
}

ARENA_BOOKKEEPING std::size_t heap_free_blocks() {
    ensure_ready();
    std::size_t blocks = 0;
    for (FreeBlock* b = free_list; b; b = b->next)
        if (b->size > HEADER) blocks += (b->size - HEADER) / 256;
    return blocks + growth_room() / 256;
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
    const auto* p = static_cast<const unsigned char*>(block);
    if (const Chunk* chunk = chunk_of(p)) return chunk->base + static_cast<uint32_t>(p - chunk->start);
    return static_cast<uint32_t>(p - arena);
}

void* heap_block_at(uint32_t handle) {
    if (handle < HEAP_ARENA_BYTES) return arena + handle;
    for (int i = 0; i < chunk_count; ++i)
        if (handle >= chunks[i].base && handle - chunks[i].base < chunks[i].size)
            return chunks[i].start + (handle - chunks[i].base);
    return nullptr;
}
