// A fixed array in; an allocator handing it to a container that fits in it, the heap otherwise, out.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace zezi {

// For containers that reserve their largest size once: the region (taken from a converter's
// mapping) serves any request it can hold, so filling the container touches only the pages it
// writes. A container that outgrows the region moves to the heap as with std::allocator. A
// container holds one array at a time, and asks for a larger one only beyond the region's room,
// so the region is never handed out twice. Without a region it is std::allocator. A container
// over a region is never moved (its owner, a conversion's records, cannot be): a moved-from one
// would keep the region too. A copy, or the target of an assignment, keeps or gets an allocator
// of its own.
template <typename T> class CRegionAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;

    CRegionAllocator() = default;
    CRegionAllocator(T* region, std::size_t capacity) : region_(region), capacity_(capacity) {}
    template <typename U> CRegionAllocator(const CRegionAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (region_ != nullptr && count <= capacity_)
            return region_;
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* array, std::size_t count) {
        if (array != region_)
            std::allocator<T>().deallocate(array, count);
    }
    // A copied container allocates for itself: it must not share the original's region.
    CRegionAllocator select_on_container_copy_construction() const { return CRegionAllocator(); }

    bool operator==(const CRegionAllocator& other) const { return region_ == other.region_; }

private:
    T* region_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace zezi
