// MIDI files and a sound font in; their sound through FluidSynth, played or rendered offline, as WAV out.
#include "sound/CFluidSequencer.h"
#include "sound/FluidRenderer.h"

#include "support/FileBytes.h"
#include "support/SmallMidi.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace zezi {

namespace {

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

} // namespace zezi
