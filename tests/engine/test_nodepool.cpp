// Node pool: node requests, releases and rewinds in; reused blocks and the chunks held checked.
#include "engine/CScoreConverter.h"
#include "engine/NodePool.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// A released node is the next one handed out for that size; other sizes do not take it.
TEST(NodePool, ReleasedNodeIsHandedOutAgain) {
    CNodePool pool;
    EXPECT_EQ(pool.ChunkBytes(), 0u); // nothing is held before the first request
    void* a = pool.allocate(48, 8);
    void* b = pool.allocate(48, 8);
    EXPECT_NE(a, b);
    pool.deallocate(a, 48, 8);
    void* other = pool.allocate(16, 8);
    EXPECT_NE(other, a);
    EXPECT_EQ(pool.allocate(48, 8), a);
    EXPECT_EQ(pool.ChunkBytes(), CNodePool::kChunkSize);
}

// Requests larger than a node, or more strictly aligned, come from the heap and take no chunk.
TEST(NodePool, LargeRequestsBypassTheChunks) {
    CNodePool pool;
    void* big = pool.allocate(CNodePool::kMaxNodeSize + 1, 8);
    void* aligned = pool.allocate(32, 64);
    EXPECT_EQ(pool.ChunkBytes(), 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    pool.deallocate(big, CNodePool::kMaxNodeSize + 1, 8);
    pool.deallocate(aligned, 32, 64);
}

// After a rewind the same blocks are carved again in the same order, across chunk boundaries,
// and no further chunk is taken.
TEST(NodePool, RewindReusesTheChunksInOrder) {
    CNodePool pool;
    const std::size_t count = 3 * CNodePool::kChunkSize / 48;
    std::vector<void*> first;
    for (std::size_t i = 0; i < count; ++i)
        first.push_back(pool.allocate(48, 8));
    EXPECT_EQ(std::set<void*>(first.begin(), first.end()).size(), count);
    const std::size_t held = pool.ChunkBytes();
    pool.Rewind();
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(pool.allocate(48, 8), first[i]) << i;
    EXPECT_EQ(pool.ChunkBytes(), held);
}

// Equal keys stay in insertion order in a multimap over the pool, as over the heap.
TEST(NodePool, MultimapKeepsEqualKeysInInsertionOrder) {
    CNodePool pool;
    MusicItem items[4];
    ItemTimeline timeline(&pool);
    timeline.emplace(5, &items[0]);
    timeline.emplace(1, &items[1]);
    timeline.emplace(5, &items[2]);
    timeline.emplace_hint(timeline.end(), 5, &items[3]);
    std::vector<MusicItem*> order;
    for (const auto& [time, item] : timeline)
        order.push_back(item);
    EXPECT_EQ(order, (std::vector<MusicItem*>{&items[1], &items[0], &items[2], &items[3]}));
}

// Converting the same part again after Reset takes no further node memory: the second run
// lives entirely on the nodes of the first.
TEST(NodePool, RepeatedConversionTakesNoNewChunks) {
    std::string text = "{<K:G>";
    for (int i = 0; i < 400; ++i)
        text += "C D [CEG]2 (3abc z c-c |";
    text += "}{";
    for (int i = 0; i < 300; ++i)
        text += "<Q:100>E2 F/2 G3/2 ";
    text += "}";
    auto input = std::make_unique<PartInput>();
    input->Clear();
    input->maxTracks = 2;
    input->lowestNote = 2;
    input->highestNote = 109;
    CopyScoreText(*input, text.c_str());

    auto converter = std::make_unique<CScoreConverter>();
    EXPECT_EQ(converter->Records().nodes.ChunkBytes(), 0u);
    std::size_t held = 0;
    for (int run = 0; run < 3; ++run) {
        converter->Reset();
        converter->SetInput(input.get());
        EXPECT_EQ(converter->Convert(), CONV_OK);
        if (run == 0)
            held = converter->Records().nodes.ChunkBytes();
        EXPECT_EQ(converter->Records().nodes.ChunkBytes(), held) << run;
    }
    EXPECT_GT(held, CNodePool::kChunkSize);
}
