// A size and a page choice in; an anonymous private mapping (2 MB-aligned and advised for huge pages on
// request) out.
#include "engine/PageMapping.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace zezi {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* MapAnonymous(std::size_t bytes) {
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

// A mapping that starts on a huge-page boundary: a larger one, with the ends around the aligned
// range given back. Only a 2 MB range that lies wholly inside a mapping can be one huge page.
char* MapHugeAligned(std::size_t bytes) {
    char* wide = static_cast<char*>(MapAnonymous(bytes + kHugePage));
    if (wide == nullptr)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(wide);
    char* aligned = wide + ((kHugePage - address % kHugePage) % kHugePage);
    if (aligned > wide)
        munmap(wide, static_cast<std::size_t>(aligned - wide));
    const std::size_t tail = kHugePage - static_cast<std::size_t>(aligned - wide);
    if (tail > 0)
        munmap(aligned + bytes, tail);
    return aligned;
}

} // namespace

CPageMapping::CPageMapping(std::size_t bytes, PageSize pages) : size_(bytes) {
    if (pages == PageSize::Huge) {
        size_ = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        base_ = MapHugeAligned(size_);
        // Refused where huge pages are off or unknown; the mapping then works with small pages.
        advisedHuge_ = base_ != nullptr && madvise(base_, size_, MADV_HUGEPAGE) == 0;
    } else {
        base_ = static_cast<char*>(MapAnonymous(size_));
    }
    if (base_ == nullptr)
        throw std::bad_alloc();
}

CPageMapping::~CPageMapping() {
    munmap(base_, size_);
}

void* CPageMapping::TakeBytes(std::size_t bytes) {
    if (bytes > size_ - taken_)
        throw std::bad_alloc();
    void* array = base_ + taken_;
    taken_ += bytes;
    return array;
}

} // namespace zezi
