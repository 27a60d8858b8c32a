// Track post-processing: hand-built item timelines in; joined ties, drum rests, spans and messages checked.
#include "engine/BuildMessages.h"
#include "engine/DrumRange.h"
#include "engine/TieJoin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace zezi {

namespace {

struct Note {
    std::uint32_t time;
    std::int32_t noteId = 50;
    std::int32_t octave = 0;
    std::int32_t accidental = 0;
    float ticks = 480.0f;
    std::uint32_t tied = 0;
    std::uint32_t seq = 0;
    std::uint32_t kind = ITEM_NOTE;
};

// Pools and containers of one conversion, filled by hand.
class PostProcessTest : public ::testing::Test {
protected:
    std::unique_ptr<ConversionRecords> records = std::make_unique<ConversionRecords>();
    std::unique_ptr<EventList> events = std::make_unique<EventList>();

    // The blocks' messages, built in the unused records of the event list.
    ConvResult Build() {
        records->messages.Open(*events);
        return BuildMessages(records->items, records->messages, *records);
    }

    MusicItem* AddItem(std::uint32_t block, const Note& n) {
        MusicItem* item = records->itemPool.Acquire();
        item->kind = n.kind;
        item->blockId = block;
        item->noteId = n.noteId;
        item->octave = n.octave;
        item->accidental = n.accidental;
        item->lengthTicks = n.ticks;
        item->tiedToNext = n.tied;
        item->noteSeq = n.seq;
        records->items[block].emplace(n.time, item);
        return item;
    }

    // A block starting at `startOffset` of the part's text.
    void AddBlock(std::uint16_t block, std::uint32_t startOffset) {
        TrackText* track = records->trackPool.Acquire();
        track->blockId = block;
        track->startOffset = startOffset;
        records->tracks[block] = track;
    }

    // Token `number` (above every number entered so far) of a block at `offset` of the block's
    // text; the numbers skipped have no record.
    void AddToken(std::uint32_t block, std::uint32_t number, std::uint32_t offset, const char* text) {
        ScoreToken token;
        token.kind = TOKEN_NOTE;
        token.blockId = block;
        token.offset = offset;
        std::strncpy(token.text, text, kTokenTextSize);
        TokenList& list = records->tokens[block];
        while (list.size() < number)
            list.Append(nullptr);
        list.Append(records->KeepToken(token));
    }
};

struct Joined {
    std::uint32_t time;
    float ticks;
};

std::vector<Joined> Notes(const ItemTimeline& items) {
    std::vector<Joined> out;
    for (const auto& [time, item] : items) {
        if (item->kind == ITEM_NOTE) {
            EXPECT_EQ(item->tiedToNext, 0u) << "at " << time;
            out.push_back({time, item->lengthTicks});
        }
    }
    return out;
}

} // namespace

TEST(PitchArithmetic, ClampedNoteIdAndMidiNoteNumber) {
    // Pitch = noteId + accidental + 12 * octave into 2..109; the MIDI number adds 10 to a valid
    // noteId (60 replaces an invalid one) and is held to 12..119.
    struct Case {
        std::int32_t noteId, accidental, octave;
        std::int32_t clamped, midi;
    };
    const Case cases[] = {
        {50, 0, 0, 50, 60},
        {50, 1, 1, 63, 73},
        {50, 0, 5, 109, 119},
        {2, -5, 0, 2, 12},
        {109, 1, 0, 109, 119},
        {0, 0, 0, 2, 60},
        {120, 0, 0, 109, 60},
        {0, 0, 1, 12, 72},
        {50, -1, -4, 2, 12},
        // The ends of every field's range.
        {-128, -128, -128, 2, 12},
        {127, 127, 127, 109, 119},
        {109, -128, 0, 2, 12},
        {2, 127, 0, 109, 119},
        {60, 10, -1, 58, 68},
        {-128, 0, 0, 2, 60},
    };
    for (const Case& c : cases) {
        MusicItem item;
        item.noteId = c.noteId;
        item.accidental = c.accidental;
        item.octave = c.octave;
        EXPECT_EQ(ClampedNoteId(item), c.clamped) << c.noteId << " " << c.accidental << " " << c.octave;
        EXPECT_EQ(MidiNoteNumber(item), c.midi) << c.noteId << " " << c.accidental << " " << c.octave;
    }
}

TEST_F(PostProcessTest, JoinTiesFusesChains) {
    // A tied note takes the next entries (at most 30) whose noteSeq is one more and whose clamped
    // pitch is the same; a chain holds at most 5 notes; the joined note keeps the head's time and
    // sums the lengths into 30..30,720 ticks; the joined partners leave the timeline.
    struct Case {
        const char* name;
        std::vector<Note> notes;
        std::vector<Joined> expected;
    };
    std::vector<Case> cases = {
        {"three tied quarters",
         {{0, 50, 0, 0, 480, 1, 0}, {500000, 50, 0, 0, 480, 1, 1}, {1000000, 50, 0, 0, 480, 0, 2}},
         {{0, 1440}}},
        {"seven tied notes make chains of five and two",
         {{0, 50, 0, 0, 480, 1, 0},
          {1, 50, 0, 0, 480, 1, 1},
          {2, 50, 0, 0, 480, 1, 2},
          {3, 50, 0, 0, 480, 1, 3},
          {4, 50, 0, 0, 480, 1, 4},
          {5, 50, 0, 0, 480, 1, 5},
          {6, 50, 0, 0, 480, 0, 6}},
         {{0, 2400}, {5, 960}}},
        {"another pitch is no partner",
         {{0, 50, 0, 0, 480, 1, 0}, {9, 52, 0, 0, 480, 0, 1}},
         {{0, 480}, {9, 480}}},
        {"a rest takes the next number",
         {{0, 50, 0, 0, 480, 1, 0}, {5, 50, 0, 0, 480, 0, 1, ITEM_REST}, {9, 50, 0, 0, 480, 0, 2}},
         {{0, 480}, {9, 480}}},
        {"the joined length is held to 30,720 ticks",
         {{0, 50, 0, 0, 15360, 1, 0}, {1, 50, 0, 0, 15360, 1, 1}, {2, 50, 0, 0, 960, 0, 2}},
         {{0, 30720}}},
        {"a lone tied note is held to at least 30 ticks", {{0, 50, 0, 0, 10, 1, 0}}, {{0, 30}}},
        {"the same pitch spelt another way joins",
         {{0, 50, 1, 0, 480, 1, 0}, {7, 61, 0, 1, 240, 0, 1}},
         {{0, 720}}},
        {"pitches clamped to the same end of the scale join",
         {{0, 50, 6, 0, 480, 1, 0}, {7, 50, 7, 0, 480, 0, 1}},
         {{0, 960}}},
        {"tied chords join note by note",
         {{0, 50, 0, 0, 480, 1, 0},
          {0, 54, 0, 0, 480, 1, 0},
          {0, 57, 0, 0, 480, 1, 0},
          {500000, 50, 0, 0, 240, 0, 1},
          {500000, 54, 0, 0, 240, 0, 1},
          {500000, 57, 0, 0, 240, 0, 1}},
         {{0, 720}, {0, 720}, {0, 720}}},
    };
    // The partner as the 30th entry behind the head still joins; as the 31st it does not.
    for (int gap : {29, 30}) {
        Case c{gap == 29 ? "partner 30 entries on" : "partner 31 entries on", {{0, 50, 0, 0, 480, 1, 0}}, {}};
        for (int k = 0; k < gap; ++k)
            c.notes.push_back({1, 60, 0, 0, 480, 0, 5});
        c.notes.push_back({2, 50, 0, 0, 480, 0, 1});
        c.expected.push_back({0, gap == 29 ? 960.0f : 480.0f});
        for (int k = 0; k < gap; ++k)
            c.expected.push_back({1, 480});
        if (gap == 30)
            c.expected.push_back({2, 480});
        cases.push_back(c);
    }

    for (const Case& c : cases) {
        records = std::make_unique<ConversionRecords>();
        for (const Note& n : c.notes)
            AddItem(0, n);
        EXPECT_EQ(JoinTies(&records->items[0], *records), CONV_OK) << c.name;
        const std::vector<Joined> got = Notes(records->items[0]);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].time, c.expected[i].time) << c.name << " note " << i;
            EXPECT_EQ(got[i].ticks, c.expected[i].ticks) << c.name << " note " << i;
        }
        // Joined partners go back to the pool at once.
        EXPECT_EQ(records->itemPool.InUse(), records->items[0].size()) << c.name;
    }
}

TEST_F(PostProcessTest, JoinTiesReportsMissingRecords) {
    EXPECT_EQ(JoinTies(nullptr, *records), CONV_FAILED);
    AddItem(0, {0, 50, 0, 0, 480, 1, 0});
    records->items[0].emplace(1, nullptr);
    AddItem(0, {2, 50, 0, 0, 480, 0, 1});
    EXPECT_EQ(JoinTies(&records->items[0], *records), CONV_FAILED);
    EXPECT_EQ(records->items[0].size(), 2u);
    EXPECT_EQ(records->items[0].begin()->second->lengthTicks, 960.0f);
}

TEST_F(PostProcessTest, DrumNotesOutsideTheKeyRangeBecomeReportedRests) {
    // Drum set: written two octaves above the keys, which must lie in 35..59 once lowered.
    // Percussion set: keys 60..81 as written. A note outside becomes a rest with a span over its token.
    struct Case {
        int instrument;
        std::int32_t noteId, octave;
        bool sounds;
        std::int32_t octaveAfter;
    };
    const Case cases[] = {
        {200, 50, 0, true, -2},  // middle C, MIDI 60, plays key 36
        {200, 50, 2, false, 0},  // MIDI 84 lowers to 60
        {200, 49, 0, true, -2},  // lowers to 35
        {200, 48, 0, false, -2}, // lowers to 34
        {200, 73, 0, true, -2},  // lowers to 59
        {201, 49, 0, false, 0},  // B below middle C, 59
        {201, 50, 0, true, 0},   // 60
        {201, 71, 0, true, 0},   // 81
        {201, 72, 0, false, 0},  // 82
    };
    for (const Case& c : cases) {
        records = std::make_unique<ConversionRecords>();
        AddBlock(1, 40);
        AddToken(1, 3, 7, "C''2");
        MusicItem* note = AddItem(1, {0, c.noteId, c.octave});
        note->tokenNo = 3;
        const ConvResult result = CheckDrumRange(records->items[1], c.instrument, *records);
        const std::string name =
            std::to_string(c.instrument) + "/" + std::to_string(c.noteId) + "/" + std::to_string(c.octave);
        EXPECT_EQ(note->octave, c.octaveAfter) << name;
        if (c.sounds) {
            EXPECT_EQ(result, CONV_OK) << name;
            EXPECT_EQ(note->kind, ITEM_NOTE) << name;
            EXPECT_EQ(records->errors.Count(), 0u) << name;
        } else {
            EXPECT_EQ(result, CONV_ERR_DRUM) << name;
            EXPECT_EQ(note->kind, ITEM_REST) << name;
            ASSERT_EQ(records->errors.Count(), 1u) << name;
            const ErrorSpan& span = records->errors.begin()->second;
            EXPECT_EQ(span.start, 47u) << name;
            EXPECT_EQ(span.end, 51u) << name;
            EXPECT_EQ(span.code, CONV_ERR_DRUM) << name;
        }
    }
}

TEST_F(PostProcessTest, DrumRangeLeavesOtherItemsAlone) {
    AddBlock(0, 0);
    MusicItem* rest = AddItem(0, {0, 90, 3, 0, 480, 0, 0, ITEM_REST});
    MusicItem* tempo = AddItem(0, {0, 90, 3, 0, 480, 0, 0, ITEM_TEMPO});
    records->items[0].emplace(5, nullptr);
    EXPECT_EQ(CheckDrumRange(records->items[0], 200, *records), CONV_FAILED);
    EXPECT_EQ(rest->octave, 3);
    EXPECT_EQ(tempo->kind, ITEM_TEMPO);
    EXPECT_EQ(records->errors.Count(), 0u);

    // Not a set: nothing is touched.
    MusicItem* high = AddItem(1, {0, 100, 2});
    EXPECT_EQ(CheckDrumRange(records->items[1], 0, *records), CONV_OK);
    EXPECT_EQ(high->kind, ITEM_NOTE);
    EXPECT_EQ(high->octave, 2);
}

namespace {

struct Message {
    std::uint32_t time;
    MidiMessage message;
};

std::vector<Message> Messages(const MessageTimeline& timeline) {
    std::vector<Message> out;
    for (std::size_t i = 0; i < timeline.size(); ++i)
        out.push_back({timeline.Records()[i].delta, timeline.Records()[i].message});
    return out;
}

} // namespace

TEST_F(PostProcessTest, BuildMessagesTimesNotesWithTheirBlocksTempo) {
    // Each block keeps its own tempo from 120; a quarter note (480 ticks) lasts 125000 * 480 / tempo us.
    auto add = [&](std::uint32_t block, std::uint32_t time, std::uint32_t kind) {
        MusicItem* item = records->itemPool.Acquire();
        item->kind = kind;
        item->blockId = block;
        records->items[block].emplace(time, item);
        return item;
    };
    add(0, 0, ITEM_NOTE);
    add(1, 0, ITEM_TEMPO)->tempo = 60;
    add(1, 0, ITEM_NOTE)->noteId = 52;
    add(0, 500000, ITEM_TEMPO)->tempo = 100;
    add(0, 500000, ITEM_NOTE)->velocity = 0;
    add(1, 1000000, ITEM_NOTE)->velocity = 200;
    add(0, 1100000, ITEM_REST);
    add(0, 1100000, ITEM_KEY);
    add(0, 1100000, ITEM_VELOCITY);
    add(0, 1100000, ITEM_UNIT_LENGTH);
    add(0, 1100000, ITEM_VOLUME)->volume = 0x50;
    add(1, 1100000, ITEM_TONE)->program = 0x41;
    MusicItem* triplet = add(0, 1200000, ITEM_NOTE);
    triplet->lengthTicks = 160.0f;

    EXPECT_EQ(Build(), CONV_OK);
    const std::vector<Message> expected = {
        {0, {0x90, 60, 100, 0}},          {0, {0x90, 62, 100, 0}},
        {500000, {0x80, 60, 0, 0}},       {500000, {0x90, 60, 1, 0}}, // velocity 0 is sent as 1
        {1000000, {0x80, 62, 0, 0}},                                  // block 1 at tempo 60
        {1000000, {0x90, 60, 127, 0}},                                // above 127 is sent as 127
        {1100000, {0x80, 60, 0, 0}},                                  // block 0 at tempo 100: 600,000 us
        {1100000, {0xB0, 0x0B, 0x50, 0}}, {1100000, {0xC0, 0x41, 0, 0}},
        {1200000, {0x90, 60, 100, 0}},    {1400000, {0x80, 60, 0, 0}}, // 160 ticks at 100: 200,000 us
        {2000000, {0x80, 60, 0, 0}},
    };
    const std::vector<Message> got = Messages(records->messages);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].time, expected[i].time) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
    }
}

TEST_F(PostProcessTest, BuildMessagesTruncatesDurations) {
    // 480 ticks at tempo 110 last 545,454.5 us; the note-off falls at the whole microsecond below.
    MusicItem* tempo = records->itemPool.Acquire();
    tempo->kind = ITEM_TEMPO;
    tempo->tempo = 110;
    records->items[0].emplace(0, tempo);
    MusicItem* note = records->itemPool.Acquire();
    note->kind = ITEM_NOTE;
    records->items[0].emplace(7, note);
    Build();
    ASSERT_EQ(records->messages.size(), 2u);
    EXPECT_EQ(records->messages.Records()[1].delta, 7u + 545454u);
}

TEST_F(PostProcessTest, BuildMessagesStopsMakingMessagesWhenThePoolRunsDry) {
    // With one record left a note cannot be made (it keeps the one record); a volume change
    // after it then finds none either.
    while (records->messagePool.InUse() + 1 < records->messagePool.Capacity())
        records->messagePool.Acquire();
    MusicItem* note = records->itemPool.Acquire();
    note->kind = ITEM_NOTE;
    records->items[0].emplace(0, note);
    MusicItem* volume = records->itemPool.Acquire();
    volume->kind = ITEM_VOLUME;
    records->items[0].emplace(10, volume);
    records->items[1].emplace(20, nullptr);
    EXPECT_EQ(Build(), CONV_FAILED);
    EXPECT_TRUE(records->messages.empty());
    EXPECT_EQ(records->messagePool.InUse(), records->messagePool.Capacity());
}

TEST_F(PostProcessTest, BuildMessagesKeepsInsertionOrderAtEqualTimes) {
    // Whatever the lengths, tempi and changes, the timeline must equal the one made by taking the
    // items in time order (block 0's first at equal times) and inserting every message behind the
    // entries of equal time: note-on at t, note-off at t + duration, changes at t. Some rounds
    // start so late that note-offs wrap around to the start of the microsecond count, and so lie
    // before every message entered.
    std::mt19937 random(7u);
    for (int round = 0; round < 50; ++round) {
        records = std::make_unique<ConversionRecords>();
        std::vector<std::pair<std::uint32_t, const MusicItem*>> entered;
        const bool wraps = round % 5 == 0;
        std::uint32_t time = wraps ? 0xFFFFFFFFu - 1000000u : 0;
        for (int i = 0; i < 200; ++i) {
            const std::uint32_t step = wraps ? 1000 : 250000; // the late rounds stay below the wrap
            time += (random() % 4 == 0) ? 0 : static_cast<std::uint32_t>(random() % 3) * step;
            MusicItem* item = records->itemPool.Acquire();
            item->blockId = random() % 2;
            const std::uint32_t pick = random() % 10;
            item->kind =
                pick < 7 ? ITEM_NOTE : (pick == 7 ? ITEM_TEMPO : (pick == 8 ? ITEM_VOLUME : ITEM_TONE));
            item->noteId = 40 + static_cast<std::int32_t>(random() % 30);
            item->lengthTicks = static_cast<float>((random() % 5) * 240); // 0 lets a note end where it starts
            item->tempo = 60 + static_cast<std::uint32_t>(random() % 3) * 60;
            item->volume = static_cast<std::uint16_t>(random() % 128);
            item->program = random() % 128;
            records->items[item->blockId].emplace(time, item);
            entered.emplace_back(time, item);
        }
        std::stable_sort(entered.begin(), entered.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->blockId < b.second->blockId;
        });

        std::multimap<std::uint32_t, MidiMessage> reference;
        std::uint32_t tempo[2] = {120, 120};
        for (const auto& [at, item] : entered) {
            const std::uint8_t note = static_cast<std::uint8_t>(item->noteId + 10);
            switch (item->kind) {
            case ITEM_NOTE:
                reference.emplace(at, MidiMessage{0x90, note, 100, 0});
                reference.emplace(
                    at + static_cast<std::uint32_t>(item->lengthTicks * 125000.0 / tempo[item->blockId]),
                    MidiMessage{0x80, note, 0, 0});
                break;
            case ITEM_TEMPO:
                tempo[item->blockId] = item->tempo;
                break;
            case ITEM_VOLUME:
                reference.emplace(at, MidiMessage{0xB0, 0x0B, static_cast<std::uint8_t>(item->volume), 0});
                break;
            default:
                reference.emplace(at, MidiMessage{0xC0, static_cast<std::uint8_t>(item->program), 0, 0});
                break;
            }
        }
        ASSERT_EQ(Build(), CONV_OK);
        const std::vector<Message> got = Messages(records->messages);
        ASSERT_EQ(got.size(), reference.size());
        auto want = reference.begin();
        for (std::size_t i = 0; i < got.size(); ++i, ++want) {
            ASSERT_EQ(got[i].time, want->first) << "round " << round;
            ASSERT_EQ(got[i].message, want->second) << "round " << round << " at " << want->first;
        }
    }
}

} // namespace zezi

namespace zezi {

namespace {

// The records of a part of 18,000 bytes whose two blocks start at 0 and 9,000.
std::unique_ptr<ConversionRecords> TwoBlocks() {
    auto records = std::make_unique<ConversionRecords>();
    for (std::uint16_t block = 0; block < 2; ++block) {
        TrackText* track = records->trackPool.Acquire();
        track->blockId = block;
        track->startOffset = block * 9000u;
        records->tracks[block] = track;
    }
    records->textLength = 18000;
    return records;
}

// One part's records filled with random items from `seed`: both blocks, every kind of item, a
// missing item now and then; in a late part the note-offs wrap round the microsecond count. With
// `notes` items the part may have more messages than the event list holds; `taken` message
// records are in use before the messages are built.
std::unique_ptr<ConversionRecords> RandomPart(std::uint32_t seed, bool late, int notes, std::size_t taken) {
    auto records = TwoBlocks();
    std::mt19937 random(seed);
    std::uint32_t time = late ? 0xFFFFFFFFu - 1000000u : 0;
    for (int i = 0; i < notes; ++i) {
        time += (random() % 4 == 0) ? 0 : static_cast<std::uint32_t>(random() % 3) * (late ? 1000 : 2000);
        const std::uint32_t block = random() % 2;
        if (random() % 97 == 0) {
            records->items[block].emplace(time, nullptr);
            continue;
        }
        MusicItem* item = records->itemPool.Acquire();
        item->blockId = static_cast<std::uint8_t>(block);
        const std::uint32_t pick = random() % 12;
        item->kind = pick < 8 ? ITEM_NOTE : (pick == 8 ? ITEM_TEMPO : (pick == 9 ? ITEM_VOLUME : ITEM_TONE));
        item->noteId = static_cast<std::int8_t>(40 + random() % 30);
        item->lengthTicks = static_cast<float>((random() % 5) * 120);
        item->tempo = static_cast<std::uint8_t>(60 + (random() % 3) * 60);
        item->volume = static_cast<std::uint8_t>(random() % 128);
        item->program = static_cast<std::uint8_t>(random() % 128);
        item->velocity = static_cast<std::uint8_t>(random() % 130);
        item->sourceOffset = random() % 9500;
        item->sourceLength = static_cast<std::uint16_t>(random() % 8);
        records->items[block].emplace(time, item);
    }
    for (std::size_t k = 0; k < taken; ++k)
        records->messagePool.Acquire();
    return records;
}

// The same event records and the same notes in both.
void ExpectSameRecords(const ConversionRecords& got, const ConversionRecords& want) {
    ASSERT_EQ(got.events.count, want.events.count);
    for (std::size_t i = 0; i < want.events.count; ++i) {
        ASSERT_EQ(got.events[i].delta, want.events[i].delta) << i;
        ASSERT_EQ(got.events[i].message, want.events[i].message) << i;
    }
    ASSERT_EQ(got.notes.size(), want.notes.size());
    for (std::size_t n = 0; n < want.notes.size(); ++n) {
        const NoteSource& a = got.notes[n];
        const NoteSource& b = want.notes[n];
        ASSERT_EQ(std::tie(a.start, a.length, a.onEvent, a.offEvent, a.onMs, a.offMs),
                  std::tie(b.start, b.length, b.onEvent, b.offEvent, b.onMs, b.offMs))
            << n;
    }
}

} // namespace

TEST(BuildEvents, WritesWhatTheTimelineAndWriteEventsWrite) {
    // Written as they are built, or (where note-offs wrap round) built again through the
    // timeline: the records, the notes, the flags and the message records taken are those of
    // BuildMessages followed by WriteEvents, also when the pool runs dry or the list fills up, and
    // with the note table left unfilled.
    struct Round {
        bool late;
        int notes;
        std::size_t taken;
        bool fill = true;
    };
    const Round rounds[] = {
        {false, 300, 0},        {true, 300, 0},        {false, 300, 40000},      {true, 300, 39900},
        {false, 39000, 0},      {true, 39000, 0},      {false, 2000, 100},       {true, 20, 0},
        {false, 300, 0, false}, {true, 300, 0, false}, {false, 39000, 0, false}, {false, 300, 39900, false}};
    std::uint32_t seed = 1;
    for (const Round& round : rounds) {
        for (int repeat = 0; repeat < (round.notes > 10000 ? 1 : 20); ++repeat, ++seed) {
            const auto streamed = RandomPart(seed, round.late, round.notes, round.taken);
            const auto reference = RandomPart(seed, round.late, round.notes, round.taken);
            for (ConversionRecords* records : {streamed.get(), reference.get()}) {
                BeginEventList(PartInput{}, records->events);
                records->fillNoteSources = round.fill;
            }

            const ConvResult got = BuildEvents(streamed->items, *streamed);
            reference->messages.Open(reference->events);
            ConvResult want = BuildMessages(reference->items, reference->messages, *reference);
            want |= WriteEvents(reference->messages, reference->events, reference->notes);

            SCOPED_TRACE("seed " + std::to_string(seed));
            EXPECT_EQ(got, want);
            EXPECT_EQ(streamed->messagePool.InUse(), reference->messagePool.InUse());
            ExpectSameRecords(*streamed, *reference);
        }
    }
}

namespace {

// One part of two blocks with tied notes from `seed`: chords, rests and notes of a few pitches,
// numbered as the interpreter numbers them, tied at random; late as in RandomPart.
std::unique_ptr<ConversionRecords> TiedPart(std::uint32_t seed, bool late) {
    auto records = TwoBlocks();
    std::mt19937 random(seed);
    for (std::uint16_t block = 0; block < 2; ++block) {
        std::uint32_t time = late ? 0xFFFFFFFFu - 3000000u : 0;
        std::uint32_t seq = 0;
        for (std::uint32_t i = 0; i < 400; ++i) {
            MusicItem* item = records->itemPool.Acquire();
            item->blockId = static_cast<std::uint8_t>(block);
            item->kind = random() % 9 == 0 ? ITEM_REST : ITEM_NOTE;
            item->noteId = static_cast<std::int8_t>(50 + random() % 3);
            item->lengthTicks = static_cast<float>(60 + (random() % 4) * 120);
            item->tiedToNext = random() % 3 == 0 ? 1 : 0;
            item->noteSeq = seq;
            item->sourceOffset = 20 * i;
            item->sourceLength = static_cast<std::uint16_t>(1 + random() % 4);
            records->items[block].emplace(time, item);
            // A chord's notes share their number and time.
            if (random() % 4 != 0) {
                ++seq;
                time += static_cast<std::uint32_t>(1 + random() % 3) * 5000;
            }
        }
    }
    return records;
}

} // namespace

TEST(BuildEvents, JoinsTiedNotesAsJoinTiesDoes) {
    // The chains joined as the messages are built give the records and notes of the timelines
    // joined first, also when the part is built again through the timeline.
    for (const bool late : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            const auto fused = TiedPart(seed, late);
            const auto joined = TiedPart(seed, late);
            for (ConversionRecords* records : {fused.get(), joined.get()})
                BeginEventList(PartInput{}, records->events);
            for (ItemTimeline& items : joined->items)
                ASSERT_EQ(JoinTies(&items, *joined), CONV_OK);

            SCOPED_TRACE("seed " + std::to_string(seed) + (late ? " late" : ""));
            EXPECT_EQ(BuildEvents(fused->items, *fused), BuildEvents(joined->items, *joined));
            EXPECT_EQ(fused->itemPool.InUse(), joined->itemPool.InUse());
            ExpectSameRecords(*fused, *joined);
        }
    }
}

} // namespace zezi
