// A size in bytes in; an anonymous private mapping, zero and unbacked until written, out.
#include "engine/PageMapping.h"

#include <new>

#include <sys/mman.h>

namespace zezi {

CPageMapping::CPageMapping(std::size_t bytes) : size_(bytes) {
    void* pages = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    base_ = static_cast<char*>(pages);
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
