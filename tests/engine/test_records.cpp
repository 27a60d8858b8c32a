// Pools, input records, error recording: acquisitions, texts, error requests in; records, spans checked.
#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/EventList.h"
#include "engine/RecordPool.h"
#include "engine/Records.h"
#include "support/Span.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

struct Slot {
    int value = 7; // the initialised state
};

// A record with a constructor of its own, like a track block: the pool builds it with that.
struct BuiltSlot {
    int value;
    BuiltSlot() : value(9) {}
};

std::vector<Span> SpansOf(const ErrorList& list) {
    std::vector<Span> out;
    for (const auto& [start, span] : list)
        out.push_back({span.start, span.end, span.code});
    return out;
}

} // namespace

// The free list hands out untouched records in storage order first, then released records in
// the order they were released; release-all restores storage order.
TEST(RecordPool, AcquiresInFreeListOrderAndReleasesAllInStorageOrder) {
    CPageMapping pages(CRecordPool<Slot, 4>::MappedBytes());
    CRecordPool<Slot, 4> pool(pages);
    Slot* r0 = pool.Acquire();
    Slot* r1 = pool.Acquire();
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r1, r0 + 1);
    EXPECT_EQ(r0->value, 7);
    r1->value = 1;
    r0->value = 0;

    pool.Release(r1);
    EXPECT_EQ(r1->value, 7) << "a released record is initialised";
    pool.Release(r0);
    EXPECT_EQ(pool.InUse(), 0u);

    EXPECT_EQ(pool.Acquire(), r0 + 2);
    EXPECT_EQ(pool.Acquire(), r0 + 3);
    EXPECT_EQ(pool.Acquire(), r1) << "released first, handed out first";
    EXPECT_EQ(pool.Acquire(), r0);
    EXPECT_EQ(pool.Acquire(), nullptr);
    EXPECT_EQ(pool.InUse(), 4u);

    for (int i = 0; i < 4; ++i)
        r0[i].value = 100 + i;
    pool.ReleaseAll();
    EXPECT_EQ(pool.InUse(), 0u);
    for (int i = 0; i < 4; ++i) {
        Slot* again = pool.Acquire();
        EXPECT_EQ(again, r0 + i);
        EXPECT_EQ(again->value, 7);
    }
}

// Acquiring unfilled takes records from the same free list in the same order and with the same
// count, but leaves a record as it was: the caller writes every field.
TEST(RecordPool, AcquiresUnfilledFromTheSameFreeList) {
    CPageMapping pages(CRecordPool<Slot, 3>::MappedBytes());
    CRecordPool<Slot, 3> pool(pages);
    Slot* r0 = pool.Acquire();
    Slot* r1 = pool.AcquireUnfilled();
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r1, r0 + 1);
    r0->value = 10;
    r1->value = 11;
    pool.Release(r0);
    EXPECT_EQ(pool.InUse(), 1u);
    EXPECT_EQ(pool.AcquireUnfilled(), r0 + 2);
    EXPECT_EQ(pool.AcquireUnfilled(), r0) << "the released record, initialised when it was released";
    EXPECT_EQ(r0->value, 7);
    EXPECT_EQ(pool.AcquireUnfilled(), nullptr);
    EXPECT_EQ(pool.InUse(), 3u);

    r0[2].value = 12;
    pool.ReleaseAll();
    EXPECT_EQ(pool.InUse(), 0u);
    for (int i = 0; i < 3; ++i) {
        Slot* again = pool.AcquireUnfilled();
        EXPECT_EQ(again, r0 + i);
        EXPECT_EQ(again->value, i == 0 ? 7 : 10 + i) << "left as the last conversion wrote it";
    }
}

// The untouched run is the records AcquireUnfilled would hand out next, in the same order; taking
// some of them leaves the pool as that many acquisitions would, released records still behind them.
TEST(RecordPool, HandsOutItsUntouchedRunAsUnfilledAcquisitionsWould) {
    CPageMapping pages(CRecordPool<Slot, 4>::MappedBytes());
    CRecordPool<Slot, 4> pool(pages);
    Slot* r0 = pool.Acquire();
    pool.Release(r0);
    std::size_t count = 0;
    Slot* run = pool.Untouched(count);
    EXPECT_EQ(run, r0 + 1);
    EXPECT_EQ(count, 3u);

    pool.TakeUntouched(2);
    EXPECT_EQ(pool.InUse(), 2u);
    EXPECT_TRUE(pool.Owns(run + 1));
    EXPECT_FALSE(pool.Owns(run + 2)) << "not handed out yet";
    EXPECT_EQ(pool.Untouched(count), r0 + 3);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(pool.AcquireUnfilled(), r0 + 3);
    EXPECT_EQ(pool.AcquireUnfilled(), r0) << "the released record comes behind the run";
    EXPECT_EQ(pool.AcquireUnfilled(), nullptr);
    EXPECT_EQ(pool.Untouched(count), r0 + 4);
    EXPECT_EQ(count, 0u);
}

TEST(RecordPool, BuildsRecordsWithTheirOwnConstructorWhenHandedOutAndReleased) {
    CPageMapping pages(CRecordPool<BuiltSlot, 2>::MappedBytes());
    CRecordPool<BuiltSlot, 2> pool(pages);
    BuiltSlot* a = pool.Acquire();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 9);
    a->value = 1;
    pool.Release(a);
    EXPECT_EQ(a->value, 9) << "a released record is initialised";
    EXPECT_EQ(pool.Acquire(), a + 1);
    EXPECT_EQ(pool.Acquire(), a);

    auto records = std::make_unique<ConversionRecords>();
    TrackText* track = records->trackPool.Acquire();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->blockId, 0u);
    EXPECT_EQ(track->startOffset, 0u);
    EXPECT_EQ(track->length, 0u);
    EXPECT_EQ(track->text[0], '\0') << "a block is handed out empty";
}

// A record that is not in use cannot enter the free list, so no record is ever handed out twice.
TEST(RecordPool, IgnoresReleasesOfRecordsNotInUse) {
    CPageMapping pages(CRecordPool<Slot, 3>::MappedBytes());
    CRecordPool<Slot, 3> pool(pages);
    Slot* a = pool.Acquire();
    Slot* b = pool.Acquire();
    pool.Release(a);
    pool.Release(a); // second release of the same record
    Slot foreign;
    pool.Release(&foreign);
    pool.Release(nullptr);
    pool.Release(b + 1); // inside the storage, never handed out
    EXPECT_EQ(pool.InUse(), 1u);

    Slot* c = pool.Acquire();
    Slot* d = pool.Acquire();
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(d, a);
    EXPECT_EQ(pool.Acquire(), nullptr) << "a was queued once only";

    pool.ReleaseAll();
    pool.Release(a); // stale pointer from before the release-all
    EXPECT_EQ(pool.InUse(), 0u);
    EXPECT_EQ(pool.Acquire(), a);
}

// Pools side by side in one mapping: each refuses past its own capacity, its released records
// stay its own, and a mapping without room for another pool refuses it.
TEST(RecordPool, PoolsSharingAMappingKeepToTheirOwnRecords) {
    using Pool = CRecordPool<Slot, 3>;
    CPageMapping pages(2 * Pool::MappedBytes());
    Pool first(pages);
    Pool second(pages);
    std::vector<Slot*> taken;
    for (Slot* r = first.Acquire(); r != nullptr; r = first.Acquire())
        taken.push_back(r);
    ASSERT_EQ(taken.size(), 3u);
    Slot* other = second.Acquire();
    ASSERT_NE(other, nullptr);
    for (Slot* r : taken)
        EXPECT_NE(r, other);
    EXPECT_FALSE(first.Owns(other));
    first.Release(other);
    EXPECT_EQ(first.Acquire(), nullptr) << "a record of the other pool does not enter the free list";
    second.Release(other);
    EXPECT_EQ(second.InUse(), 0u);
    first.Release(taken[1]);
    EXPECT_EQ(first.Acquire(), taken[1]);
    EXPECT_THROW(Pool third(pages), std::bad_alloc);
}

// A counter hands out exactly as many records as a pool of its capacity, then none until all are
// released.
TEST(RecordCounter, HandsOutItsCapacityThenNoneUntilReleasedAll) {
    CRecordCounter<3> counter;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(counter.Acquire());
            EXPECT_EQ(counter.InUse(), i + 1);
        }
        EXPECT_FALSE(counter.Acquire());
        EXPECT_FALSE(counter.Acquire());
        EXPECT_EQ(counter.InUse(), 3u);
        counter.ReleaseAll();
        EXPECT_EQ(counter.InUse(), 0u);
    }
}

TEST(PartInput, ClearAndCopyScoreText) {
    auto input = std::make_unique<PartInput>();
    input->instrument = 5;
    input->maxTracks = 2;
    input->lowestNote = 2;
    input->highestNote = 109;
    input->text[0] = 'x';
    input->Clear();
    EXPECT_EQ(input->instrument, -1);
    EXPECT_EQ(input->maxTracks, 0);
    EXPECT_EQ(input->lowestNote, 0);
    EXPECT_EQ(input->highestNote, 0);
    EXPECT_STREQ(input->text, "");

    // At most 20,000 bytes are copied, up to the source's terminator, and the copy is terminated;
    // the cut may fall between the two bytes of a double-byte character.
    struct Case {
        const char* name;
        std::string source;
        bool missing;
        std::size_t copied;
    };
    std::string cutKanji(kMaxScoreText - 1, 'a');
    cutKanji += "\x88\x9f";
    const std::vector<Case> cases = {
        {"missing source", "", true, 0},
        {"empty", "", false, 0},
        {"short", "abc", false, 3},
        {"exactly the limit", std::string(kMaxScoreText, 'c'), false, kMaxScoreText},
        {"longer than the limit", std::string(kMaxScoreText + 5, 'd'), false, kMaxScoreText},
        {"kanji cut at the limit", cutKanji, false, kMaxScoreText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input->text[0] = 'z';
        EXPECT_EQ(CopyScoreText(*input, c.missing ? nullptr : c.source.c_str()), c.copied);
        EXPECT_EQ(std::string(input->text), c.source.substr(0, c.copied));
    }
    EXPECT_EQ(static_cast<unsigned char>(input->text[kMaxScoreText - 1]), 0x88);
}

// Spans are ordered by start; equal starts keep their recording order; codes lose the top bit
// and a code that is then zero records nothing.
TEST(ErrorList, OrdersByStartAndMasksTheFailureBit) {
    ErrorList list;
    list.Add(5, 6, CONV_ERR_NOTE);
    list.Add(2, 4, CONV_ERR_CHORD);
    list.Add(5, 9, CONV_ERR_TUPLET);
    list.Add(1, 2, CONV_FAILED);
    list.Add(1, 3, CONV_FAILED | CONV_ERR_DRUM);
    list.Add(0, 1, CONV_OK);
    const std::vector<Span> expected = {
        {1, 3, CONV_ERR_DRUM}, {2, 4, CONV_ERR_CHORD}, {5, 6, CONV_ERR_NOTE}, {5, 9, CONV_ERR_TUPLET}};
    EXPECT_EQ(SpansOf(list), expected);
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

class ErrorRecording : public ::testing::Test {
protected:
    void SetUp() override {
        records = std::make_unique<ConversionRecords>();
        track = records->trackPool.Acquire();
        track->blockId = 1;
        track->startOffset = 10;
        records->tracks[1] = track;
        records->textLength = 100;
    }
    ScoreToken Token(const char* text, const char* extra, std::uint32_t offset, std::uint32_t blockId = 1) {
        ScoreToken t;
        std::snprintf(t.text, sizeof t.text, "%s", text);
        std::snprintf(t.extra, sizeof t.extra, "%s", extra);
        t.offset = offset;
        t.blockId = blockId;
        return t;
    }
    std::unique_ptr<ConversionRecords> records;
    TrackText* track = nullptr;
};

// A token span starts at the block's start plus the token's offset; plain mode covers the text,
// extra mode the extra and one byte more (the opening character), both mode all of them.
TEST_F(ErrorRecording, TokenSpansByMode) {
    const ScoreToken tuplet = Token("abc", "3", 4);
    records->AddTokenError(tuplet, CONV_ERR_TUPLET, SpanMode::Plain);
    records->AddTokenError(tuplet, CONV_ERR_TUPLET, SpanMode::Extra);
    records->AddTokenError(tuplet, CONV_ERR_TUPLET, SpanMode::Both);
    records->AddTokenError(Token("C", "", 0, 0), CONV_ERR_NOTE); // block 0 is unknown
    records->AddTokenError(tuplet, CONV_FAILED);
    const std::vector<Span> expected = {
        {14, 17, CONV_ERR_TUPLET}, {14, 16, CONV_ERR_TUPLET}, {14, 19, CONV_ERR_TUPLET}};
    EXPECT_EQ(SpansOf(records->errors), expected);
}

TEST_F(ErrorRecording, ItemSpansNeedTheirTokenAndBlock) {
    TokenRecord* token = records->KeepToken(Token("^C2", "", 7));
    for (TokenList& list : records->tokens) { // block 0 has no TrackText
        for (int number = 0; number < 3; ++number)
            list.Append(nullptr);
        list.Append(token);
    }

    MusicItem item;
    item.blockId = 1;
    item.tokenNo = 3;
    records->AddItemError(item, CONV_ERR_DRUM);
    item.tokenNo = 4;
    records->AddItemError(item, CONV_ERR_DRUM);
    item.tokenNo = 2; // no record
    records->AddItemError(item, CONV_ERR_DRUM);
    item.tokenNo = 3;
    item.blockId = 0;
    records->AddItemError(item, CONV_ERR_DRUM);
    item.blockId = 7;
    records->AddItemError(item, CONV_ERR_DRUM);
    EXPECT_EQ(SpansOf(records->errors), (std::vector<Span>{{17, 20, CONV_ERR_DRUM}}));
}

// Whatever a stage asks for, a span never leaves the text.
TEST_F(ErrorRecording, SpansAreClampedIntoTheText) {
    records->AddError(98, 5, CONV_ERR_NOTE);
    records->AddError(150, 2, CONV_ERR_NOTE);
    records->AddError(0xFFFFFFF0u, 0x20, CONV_ERR_NOTE);
    records->AddTokenError(Token("abc", "", 0xFFFFFFF0u), CONV_ERR_NOTE);
    const std::vector<Span> expected = {{98, 100, CONV_ERR_NOTE},
                                        {100, 100, CONV_ERR_NOTE},
                                        {100, 100, CONV_ERR_NOTE},
                                        {100, 100, CONV_ERR_NOTE}};
    EXPECT_EQ(SpansOf(records->errors), expected);
}

// Clear empties every container and returns every record, so the pools start over in storage order.
TEST_F(ErrorRecording, ClearReturnsEverything) {
    TrackText* first = track;
    records->AddError(1, 1, CONV_ERR_NOTE);
    records->items[0].emplace(0, records->itemPool.Acquire());
    EventList list;
    records->messages.Open(list);
    records->messagePool.Acquire();
    records->messages.AddAhead(0, MidiMessage{0x80, 60, 0, 0}, 0);
    ASSERT_FALSE(records->messages.empty());
    records->tokens[1].Append(records->tokenPool.Acquire());
    records->tokens[0].SetRun(records->tokenPool.Acquire(), 1);
    records->Clear();
    EXPECT_TRUE(records->tracks.empty());
    EXPECT_TRUE(records->tokens[1].empty());
    EXPECT_TRUE(records->tokens[0].empty());
    EXPECT_EQ(records->tokens[0].At(0), nullptr);
    EXPECT_TRUE(records->items[0].empty());
    EXPECT_TRUE(records->messages.empty());
    EXPECT_TRUE(records->errors.Empty());
    EXPECT_EQ(records->itemPool.InUse() + records->tokenPool.InUse() + records->messagePool.InUse() +
                  records->trackPool.InUse(),
              0u);
    EXPECT_EQ(records->textLength, kMaxScoreText);
    EXPECT_EQ(records->trackPool.Acquire(), first);
}

// A token made outside the tokenizer keeps its own copy of its texts and expands back to them;
// once the text store is full no record is handed out, until the records are cleared.
TEST(TokenRecords, KeptTokensExpandToTheirTextsAndAFullStoreGivesNone) {
    auto records = std::make_unique<ConversionRecords>();
    ScoreToken token;
    std::strcpy(token.text, "abc");
    std::strcpy(token.extra, "3");
    token.kind = TOKEN_TUPLET;
    token.offset = 9;
    token.blockId = 1;
    const TokenRecord* kept = records->KeepToken(token);
    ASSERT_NE(kept, nullptr);
    std::strcpy(token.text, "xyz");

    ScoreToken expanded;
    std::strcpy(expanded.extra, "leftover");
    ExpandToken(*kept, expanded);
    EXPECT_STREQ(expanded.text, "abc");
    EXPECT_STREQ(expanded.extra, "3");
    EXPECT_EQ(expanded.kind, TOKEN_TUPLET);
    EXPECT_EQ(expanded.offset, 9u);
    EXPECT_EQ(expanded.blockId, 1u);

    const std::string filler(4096, 'x');
    for (std::size_t size = filler.size(); size > 0; size /= 2)
        while (records->tokenTexts.Keep(filler.data(), size) != nullptr) {
        }
    const std::size_t inUse = records->tokenPool.InUse();
    EXPECT_EQ(records->KeepToken(token), nullptr);
    EXPECT_EQ(records->tokenPool.InUse(), inUse);
    records->Clear();
    EXPECT_NE(records->KeepToken(token), nullptr);
}

} // namespace zezi
