// A fixed-capacity pool of records: acquire from the front of the free list, release to its
// back, release-all restores the free list in storage order.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

// The free list is modelled as the untouched records behind a high-water mark (in storage
// order), followed by a queue of released records (in release order). Storage is reserved but
// a record is constructed only when first handed out, so an unused pool costs no resident memory.
template <typename T, std::size_t N>
class CRecordPool {
public:
    CRecordPool()
        : storage_(static_cast<T*>(::operator new(sizeof(T) * N, std::align_val_t(alignof(T))))),
          released_(new T*[N]) {}
    ~CRecordPool() { ::operator delete(storage_, std::align_val_t(alignof(T))); }
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;

    static constexpr std::size_t Capacity() { return N; }

    // The front record of the free list, initialised; nullptr when every record is in use.
    T* Acquire() {
        if (highWater_ < N) {
            ++inUse_;
            return new (storage_ + highWater_++) T{};
        }
        if (releasedCount_ == 0)
            return nullptr;
        T* record = released_[releasedHead_];
        releasedHead_ = (releasedHead_ + 1) % N;
        --releasedCount_;
        ++inUse_;
        return record;
    }

    // Initialises the record and appends it to the free list.
    void Release(T* record) {
        if (record == nullptr || inUse_ == 0)
            return;
        *record = T{};
        released_[(releasedHead_ + releasedCount_) % N] = record;
        ++releasedCount_;
        --inUse_;
    }

    // Every record is free again, in storage order; records are re-initialised when handed out.
    void ReleaseAll() {
        highWater_ = 0;
        releasedHead_ = 0;
        releasedCount_ = 0;
        inUse_ = 0;
    }

    std::size_t InUse() const { return inUse_; }

private:
    T* storage_;
    std::unique_ptr<T*[]> released_;
    std::size_t highWater_ = 0;
    std::size_t releasedHead_ = 0;
    std::size_t releasedCount_ = 0;
    std::size_t inUse_ = 0;
};
