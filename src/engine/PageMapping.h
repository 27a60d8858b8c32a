// A size in bytes in; one anonymous mapping, handed out front to back as typed arrays, out.
#pragma once

#include <cstddef>
#include <type_traits>

namespace zezi {

// A converter's large arrays in one mapping. Fresh anonymous pages are zero and stay unbacked
// until written, so an unused array costs address space only. Arrays are taken in a fixed order;
// an owner sizes the mapping with ArrayBytes for every array it will take.
class CPageMapping {
public:
    // Throws std::bad_alloc when the system gives no mapping.
    explicit CPageMapping(std::size_t bytes);
    ~CPageMapping();
    CPageMapping(const CPageMapping&) = delete;
    CPageMapping& operator=(const CPageMapping&) = delete;

    // Bytes an array of `count` records takes from the mapping: each starts on a cache line.
    template <typename T> static constexpr std::size_t ArrayBytes(std::size_t count) {
        return (sizeof(T) * count + kAlignment - 1) / kAlignment * kAlignment;
    }
    // The next `count` records, zero and unconstructed; throws std::bad_alloc past the mapping's end.
    template <typename T> T* Take(std::size_t count) {
        static_assert(alignof(T) <= kAlignment && std::is_trivially_destructible_v<T>);
        return static_cast<T*>(TakeBytes(ArrayBytes<T>(count)));
    }

private:
    static constexpr std::size_t kAlignment = 64;
    void* TakeBytes(std::size_t bytes);

    char* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t taken_ = 0;
};

} // namespace zezi
