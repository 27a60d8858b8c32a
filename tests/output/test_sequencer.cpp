// Command strings and MIDI files in; parsed commands, timing, answers and notifications out.
#include "output/CCommandSequencer.h"
#include "output/MidiTiming.h"
#include "output/SequencerCommand.h"

#include "support/SmallMidi.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

// ---- Command parsing ----

TEST(SequencerCommand, ParsesTheCommandsThePlayerSends) {
    struct Case {
        const char* text;
        SeqVerb verb;
        const char* alias;
        const char* path;
        long from; // -1: none
        bool notify;
        SeqStatusItem item;
    };
    const Case cases[] = {
        {"open .\\DiduMIDI.tmp type sequencer alias MELODYMIDI", SeqVerb::Open, "MELODYMIDI",
         ".\\DiduMIDI.tmp", -1, false, SeqStatusItem::Mode},
        {"OPEN \"my song.mid\"  alias m   TYPE Sequencer", SeqVerb::Open, "m", "my song.mid", -1, false,
         SeqStatusItem::Mode},
        {"play MELODYMIDI from 0 notify", SeqVerb::Play, "MELODYMIDI", "", 0, true, SeqStatusItem::Mode},
        {"play MELODYMIDI from 2147483647", SeqVerb::Play, "MELODYMIDI", "", 2147483647, false,
         SeqStatusItem::Mode},
        {"play MELODYMIDI notify", SeqVerb::Play, "MELODYMIDI", "", -1, true, SeqStatusItem::Mode},
        {"pause MELODYMIDI", SeqVerb::Pause, "MELODYMIDI", "", -1, false, SeqStatusItem::Mode},
        {"stop MELODYMIDI", SeqVerb::Stop, "MELODYMIDI", "", -1, false, SeqStatusItem::Mode},
        {"close MELODYMIDI", SeqVerb::Close, "MELODYMIDI", "", -1, false, SeqStatusItem::Mode},
        {"close all", SeqVerb::CloseAll, "", "", -1, false, SeqStatusItem::Mode},
        {"Close ALL", SeqVerb::CloseAll, "", "", -1, false, SeqStatusItem::Mode},
        {"status MELODYMIDI mode", SeqVerb::Status, "MELODYMIDI", "", -1, false, SeqStatusItem::Mode},
        {"status MELODYMIDI length", SeqVerb::Status, "MELODYMIDI", "", -1, false, SeqStatusItem::Length},
        {" status\tMELODYMIDI  position ", SeqVerb::Status, "MELODYMIDI", "", -1, false,
         SeqStatusItem::Position},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto cmd = ParseSequencerCommand(c.text);
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->verb, c.verb);
        EXPECT_EQ(cmd->alias, c.alias);
        EXPECT_EQ(cmd->path, c.path);
        EXPECT_EQ(cmd->from.value_or(-1), c.from);
        EXPECT_EQ(cmd->notify, c.notify);
        if (c.verb == SeqVerb::Status) {
            EXPECT_EQ(cmd->item, c.item);
        }
    }
}

// The practice player's additions: a play that stops at a point, and the playback speed.
TEST(SequencerCommand, ParsesPlayWindowsAndSpeed) {
    const auto window = ParseSequencerCommand("play MELODYMIDI from 1500 to 3000 notify");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->from.value_or(-1), 1500);
    EXPECT_EQ(window->to.value_or(-1), 3000);
    EXPECT_TRUE(window->notify);
    EXPECT_FALSE(ParseSequencerCommand("play MELODYMIDI from 0")->to);
    const auto speed = ParseSequencerCommand("SET MELODYMIDI Speed 750");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->verb, SeqVerb::Set);
    EXPECT_EQ(speed->alias, "MELODYMIDI");
    EXPECT_EQ(speed->speed, 750);
}

// Anything else is refused: other verbs, missing or repeated words, starts that are not whole
// numbers from 0 to the largest int, other device types, and a device called "all".
TEST(SequencerCommand, RefusesEverythingElse) {
    const char* refused[] = {
        "",
        "play",
        "record MELODYMIDI",
        "seek MELODYMIDI to 0",
        "open .\\DiduMIDI.tmp type waveaudio alias MELODYMIDI",
        "open .\\DiduMIDI.tmp type sequencer",
        "open .\\DiduMIDI.tmp alias MELODYMIDI",
        "open .\\DiduMIDI.tmp type sequencer alias all",
        "open \"unclosed.mid type sequencer alias M",
        "open .\\DiduMIDI.tmp type sequencer alias MELODYMIDI shareable",
        "play MELODYMIDI from",
        "play MELODYMIDI from -1",
        "play MELODYMIDI from 12ms",
        "play MELODYMIDI from 2147483648",
        "play MELODYMIDI from 18446744073709551617", // 2^64 + 1, which wraps round to 1
        "play MELODYMIDI from 1 from 2",
        "play MELODYMIDI to",
        "play MELODYMIDI to 1 to 2",
        "set MELODYMIDI speed",
        "set MELODYMIDI speed 1.5",
        "set MELODYMIDI volume 500",
        "play MELODYMIDI notify notify",
        "play MELODYMIDI to -100",
        "pause MELODYMIDI now",
        "stop",
        "close",
        "status MELODYMIDI",
        "status MELODYMIDI volume",
        "status MELODYMIDI mode length",
    };
    for (const char* text : refused)
        EXPECT_FALSE(ParseSequencerCommand(text)) << text;
}

// ---- File timing ----

TEST(MidiTiming, LengthAndTempoMap) {
    // The writer's shape: conductor, then a part of 960 ticks at tempo 120: one second.
    auto timing = ReadMidiTiming(Midi({kConductor, NoteTrack(960)}));
    ASSERT_TRUE(timing);
    EXPECT_EQ(timing->division, 480);
    EXPECT_EQ(timing->totalTicks, 960u);
    EXPECT_EQ(timing->LengthMs(), 1000);
    EXPECT_DOUBLE_EQ(timing->TicksToMs(480), 500.0);
    EXPECT_EQ(timing->MsToTicks(500.0), 480u);
    EXPECT_EQ(timing->MsToTicks(-5.0), 0u);

    // Twice as fast from tick 480 (set in another track), division 96, running status.
    const std::string faster =
        std::string("\x83\x60\xFF\x51\x03\x03\xD0\x90", 8) + std::string("\x00\xFF\x2F\x00", 4);
    const std::string running = std::string("\x00\x90\x3C\x64", 4) + std::string("\x87\x40\x3C\x00", 4) +
                                std::string("\x00\xFF\x2F\x00", 4);
    timing = ReadMidiTiming(Midi({running, faster}, 480));
    ASSERT_TRUE(timing);
    EXPECT_EQ(timing->totalTicks, 960u);
    EXPECT_DOUBLE_EQ(timing->TicksToMs(960), 750.0);
    EXPECT_EQ(timing->LengthMs(), 750);
    EXPECT_EQ(timing->MsToTicks(600.0), 672u);
    for (std::uint32_t tick : {0u, 1u, 479u, 480u, 481u, 959u, 960u})
        EXPECT_EQ(timing->MsToTicks(timing->TicksToMs(tick)), tick) << tick;
}

// The slowest tempo (16.7 s a quarter) at one tick a quarter and the longest delta: far beyond
// the largest int of milliseconds, where the length is held.
TEST(MidiTiming, LengthsBeyondTheLargestIntAreHeldThere) {
    const std::string slow = std::string("\x00\xFF\x51\x03\xFF\xFF\xFF", 7) +
                             std::string("\xFF\xFF\xFF\x7F\x90\x3C\x00", 7) +
                             std::string("\x00\xFF\x2F\x00", 4);
    const auto timing = ReadMidiTiming(Midi({slow}, 1));
    ASSERT_TRUE(timing);
    EXPECT_GT(timing->TicksToMs(timing->totalTicks), 4e12);
    EXPECT_EQ(timing->LengthMs(), std::numeric_limits<int>::max());
    EXPECT_EQ(timing->WholeMs(1), 16777);
}

TEST(MidiTiming, RefusesBrokenFiles) {
    const std::string good = Midi({kConductor, NoteTrack(960)});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a MIDI file", "RIFF" + good.substr(4)},
        {"cut inside a track", good.substr(0, good.size() - 3)},
        {"fewer tracks than the header says", Midi({kConductor}).replace(10, 2, Be(2, 2))},
        {"SMPTE division", Midi({kConductor}, 0xE728)},
        {"data byte without a status", Midi({std::string("\x00\x3C\x64", 3)})},
        {"five-byte delta", Midi({std::string("\x81\x81\x81\x81\x01\x90\x3C\x64", 8)})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadMidiTiming(c.bytes)) << c.name;
}

// ---- The command interpreter over a scripted engine ----

struct EngineLog {
    std::vector<std::string> calls;
    int tick = 0;
    bool finished = true;
    bool loadOk = true;
    int seekRefusals = 0; // seeks refused before one is taken
    double tempoFactor = 1.0;
    int endTick = -1;
};

class FakeEngine : public ISequencerEngine {
public:
    explicit FakeEngine(std::shared_ptr<EngineLog> log) : log_(std::move(log)) {}
    bool Load(const std::string& path) override {
        log_->calls.push_back("Load " + path);
        log_->tick = 0;
        log_->finished = true;
        return log_->loadOk;
    }
    void Unload() override { log_->calls.push_back("Unload"); }
    bool Start() override {
        log_->calls.push_back("Start");
        log_->finished = false;
        return true;
    }
    void Halt() override {
        log_->calls.push_back("Halt");
        log_->finished = true;
    }
    bool Seek(int tick) override {
        if (log_->seekRefusals > 0) {
            --log_->seekRefusals;
            return false;
        }
        log_->calls.push_back("Seek " + std::to_string(tick));
        log_->tick = tick;
        return true;
    }
    int CurrentTick() override { return log_->tick; }
    bool Finished() override { return log_->finished; }
    void SetTempoFactor(double factor) override { log_->tempoFactor = factor; }
    void SetEndTick(int tick) override { log_->endTick = tick; }

private:
    std::shared_ptr<EngineLog> log_;
};

class CommandSequencerTest : public ::testing::Test {
protected:
    CommandSequencerTest() : log(std::make_shared<EngineLog>()), seq(std::make_unique<FakeEngine>(log)) {
        file = WriteInto(folder, "one second.mid", Midi({kConductor, NoteTrack(960)}));
        seq.SetNotifyTarget([this](int flags) { notified.push_back(flags); });
    }
    int Send(const std::string& command) { return seq.SendCommand(command, answer); }
    std::string Ask(const std::string& item) {
        EXPECT_EQ(Send("status M " + item), 0) << item;
        return answer;
    }
    void OpenFile() {
        ASSERT_EQ(Send("open \"" + file + "\" type sequencer alias M"), 0);
        log->calls.clear();
    }

    TempFolder folder{"zezi-seq"};
    std::string file;
    std::shared_ptr<EngineLog> log;
    CCommandSequencer seq;
    std::string answer;
    std::vector<int> notified;
};

TEST_F(CommandSequencerTest, OpenFailuresAndUnknownDevices) {
    EXPECT_EQ(Send("close all"), 0); // nothing open is no error
    EXPECT_EQ(Send("status M mode"), SEQ_ERR_NO_DEVICE);
    EXPECT_EQ(Send("play M from 0"), SEQ_ERR_NO_DEVICE);
    EXPECT_EQ(Send("dance M"), SEQ_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(Send("open \"" + (folder / "missing.mid") + "\" type sequencer alias M"), SEQ_ERR_FILE);
    const std::string text = WriteInto(folder, "text.mid", "not a MIDI file");
    EXPECT_EQ(Send("open \"" + text + "\" type sequencer alias M"), SEQ_ERR_FILE);
    log->loadOk = false;
    EXPECT_EQ(Send("open \"" + file + "\" type sequencer alias M"), SEQ_ERR_OUTPUT);
    EXPECT_EQ(Send("status M mode"), SEQ_ERR_NO_DEVICE);

    log->loadOk = true;
    // Backslashes in the path name folders, as the player writes them.
    std::string windowsStyle = file;
    for (char& c : windowsStyle)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(Send("open \"" + windowsStyle + "\" type sequencer alias M"), 0);
    EXPECT_EQ(log->calls.back(), "Load " + file);
    EXPECT_EQ(Send("open \"" + file + "\" type sequencer alias other"), SEQ_ERR_ALIAS_IN_USE);
    EXPECT_EQ(Send("status other mode"), SEQ_ERR_NO_DEVICE);
    EXPECT_EQ(Send("status m mode"), 0); // aliases ignore letter case
    EXPECT_EQ(Send("close all"), 0);
    EXPECT_EQ(Send("status M mode"), SEQ_ERR_NO_DEVICE);
}

// Open, play from a point, pause, continue, stop: modes, positions in milliseconds and the engine
// calls each step makes; a pending play ends with a notification delivered by Poll only.
TEST_F(CommandSequencerTest, PlayPauseContinueStop) {
    OpenFile();
    EXPECT_EQ(Ask("mode"), "stopped");
    EXPECT_EQ(Ask("length"), "1000");
    EXPECT_EQ(Ask("position"), "0");

    EXPECT_EQ(Send("play M from 1001 notify"), SEQ_ERR_OUT_OF_RANGE);
    EXPECT_EQ(Send("play M from 500 notify"), 0);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Seek 480", "Start"}));
    EXPECT_EQ(Ask("mode"), "playing");
    log->tick = 720;
    EXPECT_EQ(Ask("position"), "750");
    EXPECT_TRUE(seq.Poll());
    EXPECT_TRUE(notified.empty());

    log->calls.clear();
    EXPECT_EQ(Send("pause M"), 0);
    EXPECT_EQ(log->calls, std::vector<std::string>{"Halt"});
    EXPECT_EQ(Ask("mode"), "paused");
    EXPECT_EQ(Ask("position"), "750");
    EXPECT_TRUE(notified.empty()); // never from inside a command
    EXPECT_FALSE(seq.Poll());
    EXPECT_EQ(notified, std::vector<int>{kNotifyAborted});

    // Continuing without a start takes up from where it halted.
    log->calls.clear();
    EXPECT_EQ(Send("play M notify"), 0);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Seek 720", "Start"}));
    // A new play replaces the pending one.
    EXPECT_EQ(Send("play M from 100 notify"), 0);
    EXPECT_EQ(Send("stop M"), 0);
    EXPECT_EQ(Ask("mode"), "stopped");
    EXPECT_EQ(Send("close M"), 0);
    seq.Poll();
    EXPECT_EQ(notified, (std::vector<int>{kNotifyAborted, kNotifySuperseded, kNotifyAborted}));
}

// The end of play is the engine finishing while the sequencer plays, or its position reaching the
// file's end (a note without its note-off can keep an engine going). Either gives one
// notification; playing again loads the file afresh.
TEST_F(CommandSequencerTest, EndOfPlay) {
    struct Case {
        const char* name;
        bool finished;
        int tick;
    };
    const Case cases[] = {{"engine finished", true, 955}, {"position at the end", false, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notified.clear();
        OpenFile();
        ASSERT_EQ(Send("play M from 0 notify"), 0);
        log->tick = 900;
        EXPECT_TRUE(seq.Poll());
        EXPECT_TRUE(notified.empty());
        log->finished = c.finished;
        log->tick = c.tick;
        log->calls.clear();
        EXPECT_FALSE(seq.Poll());
        EXPECT_EQ(notified, std::vector<int>{kNotifySuccessful});
        EXPECT_EQ(log->calls, std::vector<std::string>{"Halt"});
        EXPECT_EQ(Ask("mode"), "stopped");
        EXPECT_EQ(Ask("position"), "1000");
        seq.Poll();
        EXPECT_EQ(notified.size(), 1u);

        log->calls.clear();
        EXPECT_EQ(Send("play M from 0"), 0);
        EXPECT_EQ(log->calls, (std::vector<std::string>{"Unload", "Load " + file, "Seek 0", "Start"}));
        EXPECT_EQ(Send("close all"), 0);
    }
    // A pause is not an end, though the engine reports that it no longer plays.
    notified.clear();
    OpenFile();
    Send("play M from 0");
    Send("pause M");
    EXPECT_FALSE(seq.Poll());
    EXPECT_TRUE(notified.empty());
}

// A seek the engine cannot take yet is kept and tried again on each Poll, for a while; meanwhile
// the mode is "seeking" and the position is the target.
TEST_F(CommandSequencerTest, SeekWhileAnotherIsPending) {
    OpenFile();
    Send("play M from 0 notify");
    log->tick = 100;
    log->seekRefusals = 2;
    EXPECT_EQ(Send("play M from 750 notify"), 0);
    EXPECT_EQ(Ask("mode"), "seeking");
    EXPECT_EQ(Ask("position"), "750");
    EXPECT_TRUE(seq.Poll());
    EXPECT_EQ(Ask("mode"), "seeking");
    EXPECT_TRUE(seq.Poll());
    EXPECT_EQ(Ask("mode"), "playing");
    EXPECT_EQ(log->tick, 720);
    EXPECT_EQ(notified, std::vector<int>{kNotifySuperseded});

    // A move refused for good is given up after a while, and the end is noticed again.
    log->seekRefusals = 1000;
    Send("play M from 100");
    int polls = 0;
    while (Ask("mode") == "seeking" && polls < 1000) {
        seq.Poll();
        ++polls;
    }
    EXPECT_LT(polls, 100);
    log->tick = 960;
    seq.Poll();
    EXPECT_EQ(Ask("mode"), "stopped");
}

// "play ... to": the window's end counts as the end of play, once the position has been seen
// inside the window (a move lands a little after it was asked for); the file stays loaded, so
// playing the window again only moves. Notes behind the end are kept silent by the engine.
TEST_F(CommandSequencerTest, PlayWindowEndsLikeTheFile) {
    OpenFile();
    log->tick = 900; // where the last play stopped, not yet moved away from
    ASSERT_EQ(Send("play M from 250 to 500 notify"), 0);
    EXPECT_EQ(log->endTick, 480);
    log->tick = 900;
    EXPECT_TRUE(seq.Poll());
    EXPECT_TRUE(notified.empty());
    log->tick = 300;
    EXPECT_TRUE(seq.Poll());
    log->tick = 480;
    log->calls.clear();
    EXPECT_FALSE(seq.Poll());
    EXPECT_EQ(notified, std::vector<int>{kNotifySuccessful});
    EXPECT_EQ(log->calls, std::vector<std::string>{"Halt"});
    EXPECT_EQ(Ask("mode"), "stopped");
    EXPECT_EQ(log->endTick, -1);

    log->calls.clear();
    ASSERT_EQ(Send("play M from 250 to 500 notify"), 0);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Seek 240", "Start"}));
    // A play without "to" plays to the end again.
    ASSERT_EQ(Send("play M from 250"), 0);
    EXPECT_EQ(log->endTick, -1);
    log->tick = 600;
    EXPECT_TRUE(seq.Poll());
    EXPECT_EQ(Ask("mode"), "playing");

    // A window that starts at its end is over at once.
    notified.clear();
    ASSERT_EQ(Send("play M from 500 to 500 notify"), 0);
    EXPECT_FALSE(seq.Poll());
    EXPECT_EQ(notified, (std::vector<int>{kNotifySuccessful}));
}

// "set ... speed" scales the engine's tempo and lasts through reloads, until the next open; the
// positions stay in the file's own time, so a move to 500 ms is still tick 480.
TEST_F(CommandSequencerTest, SpeedScalesTheTempoNotThePositions) {
    OpenFile();
    EXPECT_EQ(Send("set M speed 500"), 0);
    EXPECT_DOUBLE_EQ(log->tempoFactor, 0.5);
    EXPECT_EQ(Send("set M speed 0"), SEQ_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(Send("set M speed 10001"), SEQ_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(Send("set M tempo 500"), SEQ_ERR_UNKNOWN_COMMAND);
    EXPECT_EQ(Send("set other speed 500"), SEQ_ERR_NO_DEVICE);
    log->calls.clear();
    ASSERT_EQ(Send("play M from 500"), 0);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Seek 480", "Start"}));
    log->tick = 720;
    EXPECT_EQ(Ask("position"), "750");
    EXPECT_EQ(Ask("length"), "1000");

    // Played to the end, the file is loaded afresh and keeps the speed.
    log->tick = 960;
    seq.Poll();
    log->tempoFactor = 1.0;
    ASSERT_EQ(Send("play M from 0"), 0);
    EXPECT_DOUBLE_EQ(log->tempoFactor, 0.5);
    // A new open starts at the file's own tempo.
    Send("close all");
    OpenFile();
    EXPECT_DOUBLE_EQ(log->tempoFactor, 1.0);
}

} // namespace

} // namespace zezi
