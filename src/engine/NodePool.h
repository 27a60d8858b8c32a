// Node requests of the converter's maps in; memory carved from chunks and recycled between conversions out.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

// Memory for the nodes of one converter's maps. Node-sized requests are carved from chunks that
// are allocated only when a conversion first needs them (a new converter holds none); a released
// node goes onto the free list of its size and is handed out again, and Rewind makes every chunk
// free again, so a conversion no larger than an earlier one calls no allocator at all. Larger
// requests go to the heap. Used by one thread at a time, like the converter.
class CNodePool final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kMaxNodeSize = 64; // a map node of a key and a pointer is 48
    static constexpr std::size_t kChunkSize = 64 * 1024;

    CNodePool() = default;
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;

    // Every chunk is free again and nodes are carved from the start of the first one. Only for
    // when no container holds a node from this pool any more.
    void Rewind();
    // Bytes of the chunks held.
    std::size_t ChunkBytes() const { return chunks_.size() * kChunkSize; }

private:
    struct FreeNode {
        FreeNode* next;
    };
    static constexpr std::size_t kGrain = 16; // size step of the free lists, and their alignment
    static constexpr std::size_t kSizeClasses = kMaxNodeSize / kGrain;

    static bool IsNodeRequest(std::size_t bytes, std::size_t alignment) {
        return bytes <= kMaxNodeSize && alignment <= kGrain;
    }
    // 0 for 0..16 bytes, 1 for 17..32, and so on.
    static std::size_t SizeClass(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
    // A never used block of `size` bytes from the current chunk, or else from the next one.
    void* Carve(std::size_t size) {
        if (static_cast<std::size_t>(limit_ - cursor_) < size)
            NextChunk();
        void* block = cursor_;
        cursor_ += size;
        return block;
    }
    // Moves the carving on to the start of the next chunk, allocating it when there is none.
    void NextChunk();

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t chunk_ = 0;       // chunks before this index are used up
    std::byte* cursor_ = nullptr; // next byte to hand out in the current chunk
    std::byte* limit_ = nullptr;  // end of the current chunk
    FreeNode* free_[kSizeClasses] = {};
};
