// Node requests in; blocks from free lists or freshly carved chunks out, and back.
#include "engine/NodePool.h"

#include <new>

void CNodePool::Rewind() {
    chunk_ = 0;
    cursor_ = nullptr;
    limit_ = nullptr;
    for (FreeNode*& head : free_)
        head = nullptr;
}

void* CNodePool::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (!IsNodeRequest(bytes, alignment))
        return ::operator new(bytes, std::align_val_t(alignment));
    FreeNode*& head = free_[SizeClass(bytes)];
    if (head != nullptr) {
        FreeNode* node = head;
        head = node->next;
        return node;
    }
    return Carve((SizeClass(bytes) + 1) * kGrain);
}

void CNodePool::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
    if (!IsNodeRequest(bytes, alignment)) {
        ::operator delete(p, bytes, std::align_val_t(alignment));
        return;
    }
    FreeNode*& head = free_[SizeClass(bytes)];
    head = new (p) FreeNode{head};
}

void CNodePool::NextChunk() {
    // Not written here, so the chunk's pages are backed only as nodes are carved from it.
    if (chunk_ == chunks_.size())
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkSize));
    cursor_ = chunks_[chunk_].get();
    limit_ = cursor_ + kChunkSize;
    ++chunk_;
}
