// Score texts, instruments, include and solo choices in; the roll's notes, rows, legend, hits and index out.
#include "output/PianoRollLayout.h"
#include "output/PianoRollScene.h"
#include "output/WorkspaceConversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zezi {

namespace {

constexpr int kDrumSet = 200;

class PianoRollTest : public ::testing::Test {
protected:
    PianoRollTest() : ws(std::make_unique<CPartWorkspace>()) {
        for (int i = 0; i < kPartCount; ++i)
            ws->Part(i).TabName = "T" + std::to_string(i + 1);
    }
    // Text as a load puts it: the part is included and needs a conversion.
    void SetText(int index, const std::string& text, int program = 0, int session = 1) {
        CPartRecord& part = ws->Part(index);
        part.History.ResetTo(text);
        part.Program = program;
        part.Session = session;
        part.NeedsConversion = 1;
    }
    RollScene Scene() {
        ConvertChangedParts(*ws);
        return BuildRollScene(*ws);
    }

    std::unique_ptr<CPartWorkspace> ws;
};

struct NoteCase {
    const char* text;
    int program;
    std::vector<RollNote> notes; // start, end, (event index ignored), pitch
};

// Notes start where the file sounds them: after the 500 ms lead-in, at every tempo change.
TEST_F(PianoRollTest, NotesAreTimedAsTheFilePlaysThem) {
    const NoteCase cases[] = {
        {"C D", 0, {{500, 1000, 0, 60}, {1000, 1500, 0, 62}}},
        {"<Q:60>C D", 0, {{500, 1500, 0, 60}, {1500, 2500, 0, 62}}},
        {"C<Q:60>DE", 0, {{500, 1000, 0, 60}, {1000, 2000, 0, 62}, {2000, 3000, 0, 64}}},
        {"C z c2", 0, {{500, 1000, 0, 60}, {1500, 2500, 0, 72}}},
        {"C C", 0, {{500, 1000, 0, 60}, {1000, 1500, 0, 60}}},
        {"[CE]", 0, {{500, 1000, 0, 60}, {500, 1000, 0, 64}}},
        {"C ^F D", kDrumSet, {{500, 1000, 0, 36}, {1000, 1500, 0, 42}, {1500, 2000, 0, 38}}},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.text);
        SetText(0, c.text, c.program);
        const RollScene scene = Scene();
        const auto& notes = scene.parts[0].notes;
        ASSERT_EQ(notes.size(), c.notes.size());
        std::multiset<std::tuple<double, double, int>> got, want;
        for (const RollNote& n : notes)
            got.insert({n.startMs, n.endMs, n.pitch});
        for (const RollNote& n : c.notes)
            want.insert({n.startMs, n.endMs, n.pitch});
        EXPECT_EQ(got, want);
        EXPECT_EQ(scene.parts[0].drum, c.program == kDrumSet);
    }
}

// Time runs left to right at the zoom; pitch rows are whole octaves, highest at the top; drum keys in
// use make a lane below, lowest key at the bottom; rows and y map both ways.
TEST_F(PianoRollTest, TimesPitchesAndLanesMapToTheView) {
    SetText(0, "C e");            // 60 and 76: rows C4 (60) to B5 (83)
    SetText(1, "C ^F", kDrumSet); // keys 36 and 42
    const RollScene scene = Scene();
    EXPECT_EQ(scene.lowPitch, 60);
    EXPECT_EQ(scene.highPitch, 83);
    EXPECT_EQ(scene.drumKeys, (std::vector<std::uint8_t>{36, 42}));

    RollMetrics m;
    m.rowHeight = 10;
    m.laneGap = 12;
    const RollLayout layout(scene, 100.0, m);
    struct RowCase {
        RollRow row;
        double top;
    };
    const RowCase rows[] = {
        {{false, 83}, 0}, {{false, 76}, 70}, {{false, 60}, 230}, {{true, 42}, 252}, {{true, 36}, 262},
    };
    for (const RowCase& r : rows) {
        SCOPED_TRACE(int{r.row.key});
        EXPECT_EQ(layout.RowTop(r.row), r.top);
        EXPECT_EQ(layout.RowAt(r.top + 5), r.row);
    }
    EXPECT_FALSE(layout.RowTop({false, 59}));
    EXPECT_FALSE(layout.RowTop({true, 38}));
    EXPECT_FALSE(layout.RowAt(245)); // the gap between the melodic rows and the drum lane
    EXPECT_FALSE(layout.RowAt(272)); // below the lane
    EXPECT_EQ(layout.ContentHeight(), 272);

    const struct { double ms, x; } times[] = {{0, 0}, {500, 50}, {1500, 150}, {2750, 275}};
    for (const auto& t : times) {
        EXPECT_DOUBLE_EQ(layout.XOfMs(t.ms), t.x);
        EXPECT_DOUBLE_EQ(layout.MsOfX(t.x), t.ms);
    }
    // The e (76) from 1000 to 1500 ms.
    const RollNote& e = scene.parts[0].notes[1];
    const auto rect = layout.NoteRect(scene.parts[0], e);
    ASSERT_TRUE(rect);
    EXPECT_DOUBLE_EQ(rect->x, 100);
    EXPECT_DOUBLE_EQ(rect->width, 50);
    EXPECT_DOUBLE_EQ(rect->y, 70);

    // Widget coordinates add the strips and take off the scroll.
    const RollViewport view{30, 20, 400, 200};
    EXPECT_DOUBLE_EQ(layout.WidgetX(100, view), m.keyboardWidth + 70);
    EXPECT_DOUBLE_EQ(layout.WidgetY(70, view), m.timeStripHeight + 50);
    EXPECT_DOUBLE_EQ(layout.FirstVisibleMs(view), 300);
    EXPECT_EQ(layout.TimeStripMs(m.keyboardWidth + 70, 5, view), 1000.0);
    EXPECT_FALSE(layout.TimeStripMs(m.keyboardWidth + 70, m.timeStripHeight + 1, view));
    EXPECT_FALSE(layout.TimeStripMs(m.keyboardWidth - 1, 5, view));
}

struct LegendCase {
    const char* name;
    int solo;
    std::set<int> included;
    std::set<int> drums;
    std::vector<TrackStatus> status; // of parts 0.. with text
};

// A part left out of the file is not drawn, and the legend says why; parts without text are not
// listed at all.
TEST_F(PianoRollTest, LegendSaysWhyAPartIsNotDrawn) {
    using S = TrackStatus;
    std::vector<S> sixteenMelodic(15, S::Written);
    sixteenMelodic.push_back(S::NoChannel);
    std::vector<S> fifteenAndDrums(15, S::Written);
    fifteenAndDrums.push_back(S::Written);
    const LegendCase cases[] = {
        {"included or not", kNoSolo, {0, 2}, {}, {S::Written, S::NotIncluded, S::Written}},
        {"solo", 1, {0, 2}, {}, {S::SilentBySolo, S::Written, S::SilentBySolo}},
        {"beyond fifteen melodic channels",
         kNoSolo,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {},
         sixteenMelodic},
        {"drums need no melodic channel",
         kNoSolo,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {15},
         fifteenAndDrums},
    };
    for (const LegendCase& c : cases) {
        SCOPED_TRACE(c.name);
        ws = std::make_unique<CPartWorkspace>();
        for (int i = 0; i < static_cast<int>(c.status.size()); ++i)
            SetText(i, "C", c.drums.count(i) ? kDrumSet : 0, c.included.count(i) ? 1 : 0);
        ws->Solo = c.solo;
        const RollScene scene = Scene();
        for (int i = 0; i < kPartCount; ++i) {
            const RollPart& part = scene.parts[i];
            if (i >= static_cast<int>(c.status.size())) {
                EXPECT_FALSE(InLegend(part));
                continue;
            }
            SCOPED_TRACE(i);
            EXPECT_EQ(part.status, c.status[i]);
            EXPECT_TRUE(InLegend(part));
            EXPECT_EQ(part.notes.empty(), c.status[i] != S::Written);
            const std::string reason = TrackStatusReason(part.status);
            EXPECT_EQ(reason.empty(), c.status[i] == S::Written);
            EXPECT_NE(LegendText(part).find(reason), std::string::npos);
        }
    }
    EXPECT_EQ(TrackStatusReason(TrackStatus::NotIncluded), "演奏に含めていません");
    EXPECT_EQ(TrackStatusReason(TrackStatus::SilentBySolo), "他のパートのソロ演奏中は鳴りません");
    EXPECT_EQ(TrackStatusReason(TrackStatus::NoChannel), "15 チャンネルを超えるため鳴りません");
}

// The legend names the instrument and, for a part with errors, that what could be converted is shown.
TEST_F(PianoRollTest, LegendNamesInstrumentAndWarnings) {
    SetText(0, "C", 40);
    SetText(1, "CD\x82\xa0"
               "EF");
    const RollScene scene = Scene();
    EXPECT_EQ(LegendText(scene.parts[0]), "T1 - 41.ヴァイオリン");
    EXPECT_EQ(scene.parts[1].notes.size(), 4u);
    EXPECT_EQ(LegendText(scene.parts[1]),
              "T2 - 1.アコースティックピアノ (警告 1 件: 変換できた音だけを表示)");
}

// A point on a note finds it, the current part's note first where parts overlap; a point between
// notes, on the strips or outside every row finds none.
TEST_F(PianoRollTest, HitTestFindsTheTopmostNote) {
    SetText(0, "C D E");
    SetText(1, "C z E");
    RollMetrics m;
    m.rowHeight = 10;
    ws->Select(1);
    RollScene scene = Scene();
    const RollLayout layout(scene, 100.0, m);
    const RollViewport view{0, 0, 800, 400};
    auto at = [&](double ms, int key) {
        return std::pair{layout.WidgetX(layout.XOfMs(ms), view),
                         layout.WidgetY(*layout.RowTop({false, static_cast<std::uint8_t>(key)}) + 5, view)};
    };
    const auto [cx, cy] = at(700, 60);
    EXPECT_EQ(HitTest(scene, layout, view, cx, cy), (RollHit{1, 0}));
    const auto [dx, dy] = at(1200, 62);
    EXPECT_EQ(HitTest(scene, layout, view, dx, dy), (RollHit{0, 1}));
    const auto [gx, gy] = at(1200, 64);
    EXPECT_FALSE(HitTest(scene, layout, view, gx, gy));
    EXPECT_FALSE(HitTest(scene, layout, view, m.keyboardWidth - 1, cy));
    EXPECT_FALSE(HitTest(scene, layout, view, cx, m.timeStripHeight - 1));

    scene.currentPart = 0; // now part 0 is drawn on top
    EXPECT_EQ(HitTest(scene, layout, view, cx, cy), (RollHit{0, 0}));
    EXPECT_EQ(DrawOrder(scene), (std::vector<int>{1, 0}));
}

// The source of a hit note: its record in the event list leads to its bytes in the text.
TEST_F(PianoRollTest, AHitNoteLeadsToItsSourceText) {
    const std::string text = "C [DF] (3EFG";
    SetText(0, text);
    const RollScene scene = Scene();
    const NoteSourceTable& sources = ws->Part(0).Converter().GetNoteSources();
    std::multiset<std::string> tokens;
    for (const RollNote& note : scene.parts[0].notes) {
        const NoteSource* source = sources.OfEvent(note.eventIndex);
        ASSERT_NE(source, nullptr);
        tokens.insert(text.substr(source->start, source->length));
    }
    EXPECT_EQ(tokens, (std::multiset<std::string>{"C", "D", "F", "E", "F", "G"}));
}

// The index gives every note that sounds in a window exactly once, however many buckets it spans.
TEST_F(PianoRollTest, TimeIndexFindsEachSoundingNoteOnce) {
    std::vector<RollNote> notes;
    for (int i = 0; i < 400; ++i) {
        const double start = (i * 37) % 9000 + 0.5;
        notes.push_back({start, start + (i % 7) * 900.0 + 10.0, 0, static_cast<std::uint8_t>(i % 128), 100});
    }
    RollTimeIndex index;
    index.Build(notes);
    const std::pair<double, double> windows[] = {
        {0, 100}, {950, 1050}, {2500, 7000}, {8999, 20000}, {-50, 5}};
    for (const auto& [from, to] : windows) {
        SCOPED_TRACE(from);
        std::multiset<std::size_t> got, want;
        index.ForEachInWindow(notes, from, to, [&](std::size_t n) { got.insert(n); });
        for (std::size_t n = 0; n < notes.size(); ++n)
            if (notes[n].endMs > from && notes[n].startMs < to)
                want.insert(n);
        EXPECT_EQ(got, want);
    }
}

// Only parts that changed are converted, and then marked for the next file; include flags stay.
TEST_F(PianoRollTest, OnlyChangedPartsAreConverted) {
    SetText(0, "C");
    SetText(1, "D", 0, 0);
    SetText(2, "");
    ws->Part(2).Session = 1;
    EXPECT_EQ(ConvertChangedParts(*ws), 2);
    EXPECT_EQ(ws->Part(0).NeedsRewrite, 1);
    EXPECT_EQ(ws->Part(2).Session, 1);
    ws->ClearNeedsRewrite();
    EXPECT_EQ(ConvertChangedParts(*ws), 0);
    EXPECT_FALSE(ws->AnyNeedsRewrite());

    SetText(0, "E");
    SetText(1, "F");
    ws->Solo = 1;
    EXPECT_EQ(ConvertChangedParts(*ws), 1);
    EXPECT_EQ(ws->Part(0).NeedsConversion, 1);
    EXPECT_EQ(ws->Part(1).NeedsConversion, 0);
}

// The scene's stamp changes with what the roll draws from, not with the roll's own conversions.
TEST_F(PianoRollTest, StampFollowsTheWorkspace) {
    SetText(0, "C");
    ConvertChangedParts(*ws);
    const std::string before = RollSceneStamp(*ws);
    EXPECT_EQ(RollSceneStamp(*ws), before);
    ws->Part(0).History.Record({}, "CD");
    const std::string edited = RollSceneStamp(*ws);
    EXPECT_NE(edited, before);
    ws->Part(0).History.StepBack(); // an undo: the same length, another entry
    EXPECT_NE(RollSceneStamp(*ws), edited);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"solo", [&] { ws->Solo = 0; }},
        {"include", [&] { ws->Part(0).Session = 0; }},
        {"instrument", [&] { ws->Part(0).Program = 5; }},
        {"name", [&] { ws->Part(0).TabName = "X"; }},
        {"current tab", [&] { ws->Select(3); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::string was = RollSceneStamp(*ws);
        change();
        EXPECT_NE(RollSceneStamp(*ws), was);
    }
}

// Zoom, follow and the marks along the top.
TEST_F(PianoRollTest, ZoomFollowAndTimeMarks) {
    EXPECT_DOUBLE_EQ(ZoomedPixelsPerSecond(80, 1), 100);
    EXPECT_DOUBLE_EQ(ZoomedPixelsPerSecond(80, -1), 64);
    EXPECT_DOUBLE_EQ(ZoomedPixelsPerSecond(kMaxPixelsPerSecond, 3), kMaxPixelsPerSecond);
    EXPECT_DOUBLE_EQ(ZoomedPixelsPerSecond(kMinPixelsPerSecond, -3), kMinPixelsPerSecond);

    SetText(0, "C D E F G A B c");
    const RollScene scene = Scene();
    const RollLayout before(scene, 100), after(scene, 200);
    const RollViewport view{300, 0, 600, 300};
    const double anchor = 244; // 200 px into the note area: 5000 ms at 100 px/s with the scroll
    EXPECT_DOUBLE_EQ(ScrollXAfterZoom(before, after, view, anchor), 800); // 5000 ms at x 1000
    EXPECT_DOUBLE_EQ(ScrollXToFollow(500, 300, 600), 300);
    EXPECT_DOUBLE_EQ(ScrollXToFollow(900, 300, 600), 840);
    EXPECT_DOUBLE_EQ(ScrollXToFollow(100, 300, 600), 40);
    EXPECT_DOUBLE_EQ(ScrollXToFollow(20, 300, 600), 0);

    const struct {
        double pps, step;
    } steps[] = {{640, 100}, {320, 200}, {100, 1000}, {80, 1000}, {20, 5000}, {4, 30000}};
    for (const auto& s : steps)
        EXPECT_EQ(TimeMarkStepMs(s.pps), s.step) << s.pps;
    EXPECT_EQ(TimeMarkLabel(65000, 1000), "1:05");
    EXPECT_EQ(TimeMarkLabel(2500, 500), "0:02.5");
    EXPECT_EQ(TimeMarkLabel(599999.99, 1000), "10:00");
}

TEST_F(PianoRollTest, PitchNamesAndTooltips) {
    const std::pair<int, const char*> names[] = {
        {60, "C4"}, {78, "F#5"}, {0, "C-1"}, {127, "G9"}, {70, "A#4"}};
    for (const auto& [key, name] : names)
        EXPECT_EQ(PitchName(key), name);
    RollPart part;
    part.tabName = "Reel";
    EXPECT_EQ(NoteTooltip(part, {1250, 1750, 0, 78, 100}), "Reel\nF#5\n開始 1.250 秒\n長さ 0.500 秒");
    part.drum = true;
    EXPECT_EQ(NoteTooltip(part, {500, 1000, 0, 42, 100}),
              "Reel\nF#2 (ドラム 42)\n開始 0.500 秒\n長さ 0.500 秒");
}

// Rows fill the view's height within their limits.
TEST_F(PianoRollTest, RowsFillTheHeight) {
    RollScene scene; // C4 to B4: 12 rows
    EXPECT_EQ(FittingRowHeight(scene, 120, 12), 10);
    EXPECT_EQ(FittingRowHeight(scene, 1000, 12), kMaxRowHeight);
    EXPECT_EQ(FittingRowHeight(scene, 20, 12), kMinRowHeight);
    scene.drumKeys = {36, 38, 42, 46}; // 16 rows and the gap
    EXPECT_EQ(FittingRowHeight(scene, 172, 12), 10);
}

} // namespace

} // namespace zezi
