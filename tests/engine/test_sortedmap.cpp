// Sorted maps: insertions in any order, merges and erasures in; the order of std::map and multimap checked.
#include "engine/SortedMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zezi {

namespace {

using Multi = CSortedMap<unsigned, int, false>;
using Unique = CSortedMap<unsigned, int, true>;

template <typename Map> std::vector<std::pair<unsigned, int>> Entries(const Map& map) {
    std::vector<std::pair<unsigned, int>> out;
    for (const auto& [key, value] : map)
        out.emplace_back(key, value);
    return out;
}

} // namespace

// Whatever the order of insertion, the entries come out as from a std::multimap (or std::map):
// by key, equal keys in insertion order (a map keeps the first value of a key). Keys drawn from a
// small range so that equal keys are common; some rounds mostly ascending, as the stages insert.
TEST(SortedMap, InsertionOrderMatchesTheStandardMaps) {
    std::mt19937 random(11u);
    for (int round = 0; round < 40; ++round) {
        Multi multi;
        Unique unique;
        std::multimap<unsigned, int> multiReference;
        std::map<unsigned, int> uniqueReference;
        unsigned base = 0;
        for (int i = 0; i < 300; ++i) {
            const bool ascending = round % 2 == 0 && random() % 8 != 0;
            base += ascending ? random() % 3 : 0;
            const unsigned key = ascending ? base : static_cast<unsigned>(random() % 40);
            multi.emplace(key, i);
            unique.emplace(key, i);
            multiReference.emplace(key, i);
            uniqueReference.emplace(key, i);
        }
        EXPECT_EQ(Entries(multi), Entries(multiReference)) << round;
        EXPECT_EQ(Entries(unique), Entries(uniqueReference)) << round;
        for (unsigned key = 0; key < 45; ++key) {
            const bool present = uniqueReference.count(key) != 0;
            ASSERT_EQ(unique.find(key) != unique.end(), present) << key;
            if (present) {
                EXPECT_EQ(unique.find(key)->second, uniqueReference.at(key));
            }
        }
    }
}

TEST(SortedMap, MapAccessAndErasure) {
    Unique map;
    map[4] = 40;
    map[2] = 20;
    map[4] = 41; // the present entry is changed, not repeated
    EXPECT_EQ(Entries(map), (std::vector<std::pair<unsigned, int>>{{2, 20}, {4, 41}}));
    EXPECT_EQ(map.at(2), 20);
    EXPECT_THROW(map.at(3), std::out_of_range);
    EXPECT_EQ(map.find(3), map.end());

    Multi multi;
    for (int i = 0; i < 6; ++i)
        multi.emplace(static_cast<unsigned>(i / 2), i);
    multi.erase(multi.begin() + 1);
    multi.erase(multi.begin() + 3, multi.end());
    EXPECT_EQ(Entries(multi), (std::vector<std::pair<unsigned, int>>{{0, 0}, {1, 2}, {1, 3}}));
    multi.clear();
    EXPECT_TRUE(multi.empty());
}

} // namespace zezi
