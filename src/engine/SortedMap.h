// Keyed entries in; the ordered iteration and lookups of a std::map or std::multimap out, from one array.
#pragma once

#include "engine/PageMapping.h"
#include "engine/RegionAllocator.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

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
    using Entries = std::vector<value_type, CRegionAllocator<value_type>>;
    using iterator = typename Entries::iterator;
    using const_iterator = typename Entries::const_iterator;

    CSortedMap() = default;
    // Room for `capacity` entries taken from `pages`, so that filling the map never copies it to a
    // larger array and touches only the entries it writes.
    CSortedMap(CPageMapping& pages, std::size_t capacity)
        : entries_(CRegionAllocator<value_type>(pages.Take<value_type>(capacity), capacity)) {
        entries_.reserve(capacity);
    }
    // What a map of that capacity takes from its mapping.
    static constexpr std::size_t MappedBytes(std::size_t capacity) {
        return CPageMapping::ArrayBytes<value_type>(capacity);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // Enters the entry behind every entry with an equal key; a unique map keeps a present key's
    // entry unchanged. Returns the position of the key's entry.
    iterator emplace(K key, V value) {
        // Most entries come in key order and go straight to the end.
        if (entries_.empty() || entries_.back().first < key || (!kUnique && !(key < entries_.back().first))) {
            entries_.emplace_back(key, value);
            return std::prev(end());
        }
        const iterator place = UpperBound(key);
        if (kUnique && place != begin() && !(std::prev(place)->first < key))
            return std::prev(place);
        return entries_.insert(place, value_type(key, value));
    }
    iterator insert(const value_type& entry) { return emplace(entry.first, entry.second); }
    // Enters an entry whose key is above every key in the map (the caller knows it), at the end
    // without a search.
    void Append(K key, V value) { entries_.emplace_back(key, value); }

    iterator erase(const_iterator position) { return entries_.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return entries_.erase(first, last); }

    // The first entry with the key; end() when there is none.
    iterator find(K key) {
        const iterator found = LowerBound(key);
        return found != end() && !(key < found->first) ? found : end();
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

    iterator LowerBound(K key) { return std::lower_bound(begin(), end(), key, KeyBefore); }
    // Where a new entry with the key goes: behind every entry with a key not above it. Looked
    // for among the last few entries first, where the stages' entries nearly always go.
    iterator UpperBound(K key) {
        iterator place = end();
        for (int step = 0; step < kNearEnd; ++step) {
            if (place == begin() || !(key < std::prev(place)->first))
                return place;
            --place;
        }
        return std::upper_bound(begin(), place, key, KeyAfter);
    }

    static constexpr int kNearEnd = 8;

    Entries entries_;
};

} // namespace zezi
