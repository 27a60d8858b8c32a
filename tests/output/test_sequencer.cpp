// Command strings and MIDI files in; parsed commands, timing, answers, notifications and rendered sound out.
#include "output/CCommandSequencer.h"
#include "output/CFluidSequencer.h"
#include "output/FluidRenderer.h"
#include "output/MidiTiming.h"
#include "output/SequencerCommand.h"

#include "files/FileService.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---- Small MIDI files ----

std::string Be(std::uint32_t value, int size) {
    std::string out;
    for (int i = size - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string Chunk(const char* id, const std::string& data) {
    return std::string(id) + Be(static_cast<std::uint32_t>(data.size()), 4) + data;
}

std::string Midi(const std::vector<std::string>& tracks, int division = 480) {
    std::string file =
        Chunk("MThd", Be(1, 2) + Be(static_cast<std::uint32_t>(tracks.size()), 2) + Be(division, 2));
    for (const std::string& t : tracks)
        file += Chunk("MTrk", t);
    return file;
}

// The conductor track the writer puts first: GM System On, tempo 120 at tick 96, end.
const std::string kConductor = std::string("\x00\xF0\x05\x7E\x7F\x09\x01\xF7", 8) +
                               "\x60\xFF\x51\x03\x07\xA1\x20" + std::string("\x00\xFF\x2F\x00", 4);

// One note of the given length in ticks (below 0x4000), after a lead-in of 0 or 480 ticks, then
// the end of the track.
std::string NoteTrack(std::uint32_t ticks, bool leadIn = false) {
    std::string t = std::string("\x00\xC0\x00", 3) +
                    (leadIn ? std::string("\x83\x60") : std::string(1, '\0')) +
                    std::string("\x90\x3C\x64", 3);
    t += static_cast<char>(0x80 | (ticks >> 7));
    t += static_cast<char>(ticks & 0x7F);
    t += std::string("\x80\x3C\x00", 3) + std::string("\x00\xFF\x2F\x00", 4);
    return t;
}

// Writes bytes to a file of the folder; its path out.
std::string WriteInto(const TempFolder& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder / name;
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
}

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

// ---- FluidSynth, rendering into a WAV file instead of a sound device ----

class FluidSequencerTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = FindSoundFont();
        if (font.empty())
            GTEST_SKIP() << "no General MIDI sound font installed";
    }
    std::string font;
    TempFolder folder{"zezi-seq"};
};

// Mono or stereo 16-bit samples after the 44-byte header (and `skip` bytes more): the loudest
// magnitude.
int LoudestSample(const std::string& wav, std::size_t skip = 0) {
    const std::string bytes = ReadBytes(wav);
    if (bytes.size() <= 44)
        return 0;
    int loudest = 0;
    for (std::size_t i = 44 + skip; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                      (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

TEST_F(FluidSequencerTest, PlaysPausesAndEndsIntoAFile) {
    const std::string wav = folder / "out.wav";
    CFluidSequencer seq({font, {"file"}, wav});
    std::vector<int> notified;
    seq.SetNotifyTarget([&](int flags) { notified.push_back(flags); });
    std::string answer;
    auto send = [&](const std::string& command) { return seq.SendCommand(command, answer); };

    // Half a second of one note.
    const std::string midi = WriteInto(folder, "note.mid", Midi({kConductor, NoteTrack(480)}));
    ASSERT_EQ(send("open \"" + midi + "\" type sequencer alias MELODYMIDI"), 0);
    ASSERT_EQ(send("status MELODYMIDI length"), 0);
    EXPECT_EQ(answer, "500");
    ASSERT_EQ(send("play MELODYMIDI from 0 notify"), 0);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    auto position = [&] {
        send("status MELODYMIDI position");
        return std::atoi(answer.c_str());
    };
    while (position() < 100 && Clock::now() < deadline) {
        seq.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(send("pause MELODYMIDI"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a synthesis block under way ends
    const int paused = position();
    EXPECT_GE(paused, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(position(), paused);
    send("status MELODYMIDI mode");
    EXPECT_EQ(answer, "paused");

    ASSERT_EQ(send("play MELODYMIDI notify"), 0);
    while (notified.size() < 2 && Clock::now() < deadline) {
        seq.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(notified, (std::vector<int>{kNotifyAborted, kNotifySuccessful}));
    send("status MELODYMIDI mode");
    EXPECT_EQ(answer, "stopped");
    EXPECT_EQ(position(), 500);
    ASSERT_EQ(send("close MELODYMIDI"), 0);
    EXPECT_GT(LoudestSample(wav), 100);
}

// A play window that ends where the next note begins: that note is never heard, though the end
// is only noticed at the next poll. Played to the end of the file, it is.
TEST_F(FluidSequencerTest, NothingBehindAPlayWindowSounds) {
    // A quarter-second note at 0, silence, and a second note at 1 s (tick 960).
    const std::string track = std::string("\x00\xC0\x00", 3) + std::string("\x00\x90\x3C\x64", 4) +
                              "\x81\x70" + std::string("\x80\x3C\x00", 3) + "\x85\x50\x90\x40\x64" +
                              "\x83\x60" + std::string("\x80\x40\x00", 3) +
                              std::string("\x00\xFF\x2F\x00", 4);
    const std::string midi = WriteInto(folder, "two.mid", Midi({kConductor, track}));
    const auto loudnessBehindOneSecond = [&](const std::string& play) {
        const std::string wav = folder / "out.wav";
        {
            CFluidSequencer seq({font, {"file"}, wav});
            bool ended = false;
            seq.SetNotifyTarget([&](int flags) { ended = flags == kNotifySuccessful; });
            std::string answer;
            EXPECT_EQ(seq.SendCommand("open \"" + midi + "\" type sequencer alias M", answer), 0);
            EXPECT_EQ(seq.SendCommand(play, answer), 0);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!ended && std::chrono::steady_clock::now() < deadline) {
                seq.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_TRUE(ended) << play;
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // what would ring, rings
            seq.SendCommand("close all", answer);
        }
        return LoudestSample(wav, 105 * 441 * 4); // from 1.05 s on: 44.1 kHz, stereo
    };
    const int windowed = loudnessBehindOneSecond("play M from 0 to 1000 notify");
    const int whole = loudnessBehindOneSecond("play M from 0 notify");
    EXPECT_GT(whole, 1000);
    // Not even the onset before the halt: a note-on let through and halted at the next poll
    // leaves a click of a few percent of the note's level.
    EXPECT_LT(windowed * 100, whole);
}

// No output can be opened: open fails, says which outputs it tried with FluidSynth's own words,
// and FluidSynth printed nothing on the terminal.
TEST_F(FluidSequencerTest, NoSoundOutputMeansOpenFails) {
    CFluidSequencer seq({font, {"no-such-driver", "nor-this-one"}, ""});
    const std::string midi = WriteInto(folder, "note.mid", Midi({kConductor, NoteTrack(480)}));
    std::string answer;
    ::testing::internal::CaptureStderr();
    const int opened = seq.SendCommand("open \"" + midi + "\" type sequencer alias MELODYMIDI", answer);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, SEQ_ERR_OUTPUT);
    const std::string why = seq.ErrorText(SEQ_ERR_OUTPUT);
    EXPECT_NE(why.find("音声出力を開けません（試した出力: no-such-driver, nor-this-one）"), std::string::npos)
        << why;
    EXPECT_NE(why.find("no-such-driver"), why.rfind("no-such-driver"))
        << "FluidSynth's message is kept: " << why;
    EXPECT_EQ(printed, "");
    EXPECT_EQ(seq.SendCommand("play MELODYMIDI from 0 notify", answer), SEQ_ERR_NO_DEVICE);
    EXPECT_FALSE(seq.Poll());
}

// Without a readable chosen font the installed one is taken; with none at all the message names
// the folder searched and the package that brings a font.
TEST_F(FluidSequencerTest, SoundFontChoiceFallsBackToTheInstalledOne) {
    std::string failure = "old";
    EXPECT_EQ(ChooseSoundFontFile(folder / "missing.sf2", failure), font);
    EXPECT_EQ(failure, "");
    const std::string mine = WriteInto(folder, "mine.sf2", "not checked here");
    EXPECT_EQ(ChooseSoundFontFile(mine, failure), mine);

    const std::string none = NoSoundFontText(folder / "missing.sf2");
    for (const std::string& part : {std::string("missing.sf2"), std::string(kSoundFontFolder),
                                    std::string(kSoundFontPackage), std::string("見つかりません")})
        EXPECT_NE(none.find(part), std::string::npos) << part << " in " << none;
}

// A stop in the middle of a note leaves nothing for the next play: the first 0.4 s of a play
// whose file starts with half a second of lead-in are silent (the file output starts anew with
// each open).
TEST_F(FluidSequencerTest, NothingOfAStoppedPlaySoundsInTheNext) {
    const std::string wav = folder / "out.wav";
    CFluidSequencer seq({font, {"file"}, wav});
    std::string answer;
    auto send = [&](const std::string& command) { return seq.SendCommand(command, answer); };
    auto playUntil = [&](const std::string& midi, int ms) {
        ASSERT_EQ(send("open \"" + midi + "\" type sequencer alias MELODYMIDI"), 0);
        ASSERT_EQ(send("play MELODYMIDI from 0"), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            seq.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            send("status MELODYMIDI position");
        } while (std::atoi(answer.c_str()) < ms && std::chrono::steady_clock::now() < deadline);
        ASSERT_EQ(send("stop MELODYMIDI"), 0);
        ASSERT_EQ(send("close MELODYMIDI"), 0);
    };

    playUntil(WriteInto(folder, "long.mid", Midi({kConductor, NoteTrack(3840)})), 300);
    const std::optional<WavFile> first = ParseWav(ReadBytes(wav));
    ASSERT_TRUE(first);
    EXPECT_GT(first->Loudest(), 300) << "the first play sounded";

    playUntil(WriteInto(folder, "lead-in.mid", Midi({kConductor, NoteTrack(480, true)})), 450);
    const std::optional<WavFile> second = ParseWav(ReadBytes(wav));
    ASSERT_TRUE(second);
    ASSERT_GE(second->Seconds(), 0.4);
    EXPECT_LE(second->Loudest(0, kFluidSampleRate * 4 / 10), 4);
}

// ---- Offline rendering into a WAV file ----

// The file plus the tail, 44.1 kHz 16-bit stereo, with sound in it; a note never switched off
// makes it no longer. Progress runs up to 1 and nothing but the result is left in the folder.
TEST_F(FluidSequencerTest, RendersAFileOfflineToItsEndPlusTheTail) {
    const std::string hanging = std::string("\x00\xC0\x00", 3) + std::string("\x00\x90\x3C\x64", 4) +
                                "\x87\x40" + std::string("\xB0\x07\x64", 3) +
                                std::string("\x00\xFF\x2F\x00", 4);
    struct Case {
        const char* name;
        std::string midi;
    };
    const Case cases[] = {
        {"one note of a second", Midi({kConductor, NoteTrack(960)})},
        {"a note never switched off", Midi({kConductor, hanging})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder out("zezi-render");
        std::vector<double> reports;
        std::string failure;
        const RenderOutcome outcome = RenderMidiToWav(
            c.midi, out / "out.wav", font,
            [&](double fraction) {
                reports.push_back(fraction);
                return true;
            },
            failure);
        ASSERT_EQ(outcome, RenderOutcome::Done) << failure;
        EXPECT_EQ(out.Names(), std::vector<std::string>{"out.wav"});
        const std::optional<WavFile> wav = ParseWav(ReadBytes(out / "out.wav"));
        ASSERT_TRUE(wav);
        EXPECT_TRUE(wav->IsCdAudio());
        EXPECT_NEAR(wav->Seconds(), (1000 + kRenderTailMs) / 1000.0, 0.05);
        EXPECT_GT(wav->Loudest(), 300);
        ASSERT_FALSE(reports.empty());
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_EQ(reports.back(), 1.0);
    }
    EXPECT_EQ(RenderLengthMs(10 * 60 * 60 * 1000), kRenderCapMs);
}

// A cancelled or failed render leaves nothing new behind, and a file already under the name as it was.
TEST_F(FluidSequencerTest, CancelledOrFailedRenderLeavesNoFile) {
    const std::string midi = Midi({kConductor, NoteTrack(960)});
    const std::string old = WriteInto(folder, "old.wav", "old bytes");
    std::string failure;
    int reports = 0;
    EXPECT_EQ(RenderMidiToWav(
                  midi, old, font, [&](double) { return ++reports < 2; }, failure),
              RenderOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(old), "old bytes");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.wav"});

    EXPECT_EQ(RenderMidiToWav("not a MIDI file", folder / "new.wav", font, nullptr, failure),
              RenderOutcome::Failed);
    EXPECT_NE(failure, "");
    const std::string nowhere = folder / "no/such/folder.wav";
    EXPECT_EQ(RenderMidiToWav(midi, nowhere, font, nullptr, failure), RenderOutcome::Failed);
    EXPECT_NE(failure.find(nowhere), std::string::npos) << failure;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.wav"});
}

} // namespace
