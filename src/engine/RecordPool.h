// A fixed-capacity record pool: acquire from the free list's front, release to its back, reset in order;
// and the count of a pool whose records nobody reads.
#pragma once

#include "engine/PageMapping.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace zezi {

// The free list is modelled as the untouched records behind a high-water mark (in storage
// order), followed by a queue of released records (in release order). The arrays are taken from a
// mapping, whose fresh pages are zero and unbacked; a record is constructed only when first handed
// out, so an unused pool costs no resident memory, and release-all costs only what the last
// conversion used.
template <typename T, std::size_t N> class CRecordPool {
    static_assert(std::is_trivially_destructible_v<T>, "records are dropped without destruction");
    static_assert(N > 0);

public:
    // The records, the release queue and the released bits, taken from `pages` in that order.
    explicit CRecordPool(CPageMapping& pages)
        : storage_(pages.Take<T>(N)), released_(pages.Take<T*>(N)),
          releasedBits_(pages.Take<std::uint8_t>(kBitBytes)) {}
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;

    static constexpr std::size_t Capacity() { return N; }
    // What the pool takes from its mapping.
    static constexpr std::size_t MappedBytes() {
        return CPageMapping::ArrayBytes<T>(N) + CPageMapping::ArrayBytes<T*>(N) +
               CPageMapping::ArrayBytes<std::uint8_t>(kBitBytes);
    }

    // The front record of the free list, initialised; nullptr when every record is in use.
    T* Acquire() { return Take<true>(); }
    // The same record with whatever its fields hold, for a caller that writes every field itself.
    T* AcquireUnfilled() { return Take<false>(); }

    // The records behind the high-water mark, which are handed out first and in storage order:
    // the first of them (unfilled), with how many there are in `count`.
    T* Untouched(std::size_t& count) const {
        count = static_cast<std::size_t>(end_ - untouched_);
        return untouched_;
    }
    // Hands out the first `count` untouched records (at most as many as there are), as that many
    // AcquireUnfilled calls would, for a caller that has filled them in place.
    void TakeUntouched(std::size_t count) { untouched_ += count; }

    // Initialises the record and appends it to the free list. A record that is not in use (not
    // from this pool, or already released) is ignored, so it can never be handed out twice.
    void Release(T* record) {
        if (!Owns(record))
            return;
        const std::size_t index = static_cast<std::size_t>(record - storage_);
        if (IsReleased(index))
            return;
        SetReleased(index, true);
        Initialise(record);
        released_[(releasedHead_ + releasedCount_) % N] = record;
        ++releasedCount_;
    }

    // Every record is free again, in storage order; records are re-initialised when handed out.
    void ReleaseAll() {
        std::memset(releasedBits_, 0, (HighWater() + 7) / 8);
        untouched_ = storage_;
        releasedHead_ = 0;
        releasedCount_ = 0;
    }

    // Every record below the high-water mark that is not in the release queue.
    std::size_t InUse() const { return HighWater() - releasedCount_; }
    // Whether the record is one this pool has handed out since the last release-all.
    bool Owns(const T* record) const {
        if (record == nullptr)
            return false;
        // Compared as addresses, since a pointer from elsewhere is not part of this array.
        const auto address = reinterpret_cast<std::uintptr_t>(record);
        const auto first = reinterpret_cast<std::uintptr_t>(storage_);
        if (address < first || address >= reinterpret_cast<std::uintptr_t>(untouched_))
            return false;
        return (address - first) % sizeof(T) == 0;
    }

private:
    static constexpr std::size_t kBitBytes = (N + 7) / 8;

    template <bool kFill> T* Take() {
        T* record = nullptr;
        if (untouched_ != end_) {
            record = untouched_++;
            if (record == nullptr)
                __builtin_unreachable(); // a record of the storage; said, so that callers test no null
            if constexpr (kFill)
                Initialise(record);
        } else {
            if (releasedCount_ == 0)
                return nullptr;
            record = released_[releasedHead_];
            releasedHead_ = (releasedHead_ + 1) % N;
            --releasedCount_;
            SetReleased(static_cast<std::size_t>(record - storage_), false);
        }
        return record;
    }

    // Records with fields to fill (aggregates) are initialised by copying a value-initialised one:
    // a copy of a constant compiles to plain stores, where building a large record in place can
    // become a slow string instruction. A record with a constructor of its own (a large buffer
    // that need only be terminated) is built by it.
    static void Initialise(T* record) {
        if constexpr (std::is_aggregate_v<T>) {
            static constexpr T kInitial{};
            new (record) T(kInitial);
        } else {
            new (record) T();
        }
    }

    std::size_t HighWater() const { return static_cast<std::size_t>(untouched_ - storage_); }

    // A record below the high-water mark is in use unless its released bit is set, so handing out
    // an untouched record costs no bit.
    bool IsReleased(std::size_t index) const { return (releasedBits_[index / 8] >> (index % 8)) & 1u; }
    void SetReleased(std::size_t index, bool on) {
        const auto bit = static_cast<std::uint8_t>(1u << (index % 8));
        releasedBits_[index / 8] = on ? static_cast<std::uint8_t>(releasedBits_[index / 8] | bit)
                                      : static_cast<std::uint8_t>(releasedBits_[index / 8] & ~bit);
    }

    T* const storage_;
    T* const end_ = storage_ + N; // behind the last record
    T** const released_;
    std::uint8_t* const releasedBits_; // zero as mapped: no record is released
    T* untouched_ = storage_;          // the high-water mark: the first record never handed out
    std::size_t releasedHead_ = 0;
    std::size_t releasedCount_ = 0;
};

// A pool of N records that are never read or released, kept as their count only: records are
// handed out while fewer than N are in use, exactly as CRecordPool hands them out, and a
// release-all makes all N free again.
template <std::size_t N> class CRecordCounter {
    static_assert(N > 0);

public:
    static constexpr std::size_t Capacity() { return N; }

    // Takes one record; false when every record is in use.
    bool Acquire() {
        if (inUse_ == N)
            return false;
        ++inUse_;
        return true;
    }
    // Takes `count` records at once, as many Acquire calls would, for a caller that knows they fit.
    void AcquireFitting(std::size_t count) { inUse_ += count; }
    void ReleaseAll() { inUse_ = 0; }
    std::size_t InUse() const { return inUse_; }

private:
    std::size_t inUse_ = 0;
};

} // namespace zezi
