// Keyed entries in; the ordered iteration and lookups of a std::map or std::multimap out, from one array.
#pragma once

#include "engine/PageMapping.h"
#include "engine/RegionAllocator.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace zezi {

// An ordered map (kUnique) or multimap kept as one array sorted by key. Among equal keys the
// entries stay in the order of insertion, as in std::multimap: a new entry goes behind all entries
// with an equal key. The stages enter their entries in key order or just before a few later ones,
// so an insertion at the end costs nothing and one near the end moves only the entries behind it;
// lookups are binary searches, iteration walks the array, and the array keeps its capacity when
// cleared, so clearing is immediate and a converter's containers stop allocating once they have
// held their largest part. Positions (iterators) are invalidated by every insertion and erasure.
template <typename K, typename V, bool kUnique> class CSortedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    // Entries are moved about as plain values and never destroyed.
    static_assert(std::is_trivially_destructible_v<value_type>);

    CSortedMap() = default;
    // Room for `capacity` entries taken from `pages`, so that filling the map never copies it to a
    // larger array and touches only the entries it writes.
    CSortedMap(CPageMapping& pages, std::size_t capacity)
        : allocator_(pages.Take<value_type>(capacity), capacity) {
        Reserve(capacity);
    }
    CSortedMap(const CSortedMap&) = delete;
    CSortedMap& operator=(const CSortedMap&) = delete;
    ~CSortedMap() {
        if (begin_ != nullptr)
            allocator_.deallocate(begin_, Capacity());
    }
    // What a map of that capacity takes from its mapping.
    static constexpr std::size_t MappedBytes(std::size_t capacity) {
        return CPageMapping::ArrayBytes<value_type>(capacity);
    }

    iterator begin() { return begin_; }
    iterator end() { return end_; }
    const_iterator begin() const { return begin_; }
    const_iterator end() const { return end_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    bool empty() const { return end_ == begin_; }
    void clear() { end_ = begin_; }

    // Enters the entry behind every entry with an equal key; a unique map keeps a present key's
    // entry unchanged. Returns the position of the key's entry.
    iterator emplace(K key, V value) {
        // Most entries come in key order and go straight to the end.
        if (empty() || end_[-1].first < key || (!kUnique && !(key < end_[-1].first))) {
            Append(key, value);
            return end_ - 1;
        }
        const iterator place = UpperBound(key);
        if (kUnique && place != begin_ && !(place[-1].first < key))
            return place - 1;
        return InsertAt(place, value_type(key, value));
    }
    iterator insert(const value_type& entry) { return emplace(entry.first, entry.second); }
    // Enters an entry whose key is above every key in the map (the caller knows it), at the end
    // without a search.
    [[gnu::always_inline]] void Append(K key, V value) {
        if (end_ != limit_) [[likely]] {
            std::construct_at(end_, key, value);
            ++end_;
        } else {
            GrowAndAppend(key, value);
        }
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const iterator place = begin_ + (first - begin_);
        end_ = std::move(begin_ + (last - begin_), end_, place);
        return place;
    }

    // The first entry with the key; end() when there is none.
    iterator find(K key) {
        const iterator found = LowerBound(key);
        return found != end_ && !(key < found->first) ? found : end_;
    }
    const_iterator find(K key) const { return const_cast<CSortedMap*>(this)->find(key); }

    // The value of the key's entry, entered with a default value when there is none (maps only).
    V& operator[](K key) {
        static_assert(kUnique, "a multimap has no single value per key");
        return emplace(key, V{})->second;
    }
    const V& at(K key) const {
        static_assert(kUnique, "a multimap has no single value per key");
        const const_iterator found = find(key);
        if (found == end())
            throw std::out_of_range("CSortedMap::at");
        return found->second;
    }

private:
    static bool KeyBefore(const value_type& entry, K key) { return entry.first < key; }
    static bool KeyAfter(K key, const value_type& entry) { return key < entry.first; }

    std::size_t Capacity() const { return static_cast<std::size_t>(limit_ - begin_); }

    // Moves the entries up to `end` (the map's end, or an open run's) to an array of at least
    // `capacity` entries; nothing happens when the present one holds that many. Rare, so out of
    // line.
    [[gnu::noinline]] void Reserve(std::size_t capacity, value_type* end) {
        if (capacity <= Capacity())
            return;
        value_type* const entries = allocator_.allocate(capacity);
        value_type* const moved = std::uninitialized_move(begin_, end, entries);
        if (begin_ != nullptr)
            allocator_.deallocate(begin_, Capacity());
        begin_ = entries;
        end_ = moved;
        limit_ = entries + capacity;
    }
    void Reserve(std::size_t capacity) { Reserve(capacity, end_); }
    // Room for one more entry behind `end`; returns the end in the new array. Rare, so kept out
    // of the appends.
    [[gnu::noinline]] value_type* Grow(value_type* end) {
        Reserve(std::max<std::size_t>(2 * Capacity(), kFirstCapacity), end);
        return end_;
    }

    // Append once the array is full.
    [[gnu::noinline]] void GrowAndAppend(K key, V value) {
        end_ = Grow(end_);
        std::construct_at(end_, key, value);
        ++end_;
    }

    iterator InsertAt(iterator place, const value_type& entry) {
        const std::size_t index = static_cast<std::size_t>(place - begin_);
        if (end_ == limit_)
            end_ = Grow(end_);
        place = begin_ + index;
        if (place == end_) {
            std::construct_at(end_, entry);
        } else {
            std::construct_at(end_, std::move(end_[-1]));
            std::move_backward(place, end_ - 1, end_);
            *place = entry;
        }
        ++end_;
        return place;
    }

    iterator LowerBound(K key) { return std::lower_bound(begin_, end_, key, KeyBefore); }
    // Where a new entry with the key goes: behind every entry with a key not above it. Looked
    // for among the last few entries first, where the stages' entries nearly always go.
    iterator UpperBound(K key) {
        iterator place = end_;
        for (int step = 0; step < kNearEnd; ++step) {
            if (place == begin_ || !(key < place[-1].first))
                return place;
            --place;
        }
        return std::upper_bound(begin_, place, key, KeyAfter);
    }

    static constexpr int kNearEnd = 8;
    static constexpr std::size_t kFirstCapacity = 16;

    CRegionAllocator<value_type> allocator_;
    value_type* begin_ = nullptr;
    value_type* end_ = nullptr;
    value_type* limit_ = nullptr;
};

} // namespace zezi
