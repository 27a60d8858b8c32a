// A workspace and a scripted sequencer in; the commands, file rewrites and control changes of playback out.
#include "output/PlaybackController.h"

#include "files/FileService.h"
#include "files/Paths.h"
#include "support/FakePlaybackView.h"
#include "support/FakeSequencer.h"
#include "support/FakeWindowOps.h"
#include "support/FileBytes.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

namespace fs = std::filesystem;

using Commands = std::vector<std::string>;

const std::string kMode = "status MELODYMIDI mode";
const std::string kLength = "status MELODYMIDI length";
const std::string kPosition = "status MELODYMIDI position";
const std::string kClean = "CDEF";
// A full-width character (hiragana "a" in CP932) outside a comment: one error position.
const std::string kOneError = "CD\x82\xa0"
                              "EF";

// Each test runs in a fresh working directory, with a fresh runtime folder for the temporary file.
class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() : ws(std::make_unique<CPartWorkspace>()), window(ws.get()) {
        saved = GetWorkingDirectory();
        SetWorkingDirectory(folder.Path().string());
        for (int i = 0; i < kPartCount; ++i)
            ws->Part(i).TabName = "パート #" + std::to_string(i + 1);
        auto fake = std::make_unique<FakeSequencer>();
        seq = fake.get();
        controller = std::make_unique<CPlaybackController>(*ws, window, view, std::move(fake));
        controller->OnInitDialog();
    }
    ~PlaybackTest() override {
        controller.reset();
        SetWorkingDirectory(saved);
    }

    // Text as a load puts it: the part needs a conversion.
    void SetText(int index, const std::string& text, int session = 1) {
        CPartRecord& part = ws->Part(index);
        part.History.ResetTo(text);
        part.Session = session;
        part.NeedsConversion = 1;
    }
    bool TempFileExists() const { return fs::exists(controller->RunFile(kTempMidiFile)); }
    std::string OpenCommand() const {
        return "open " + controller->RunFile(kTempMidiFile) + " type sequencer alias MELODYMIDI";
    }
    PlayerState State() { return controller->Player().State; }
    // Starts playing part 0 and forgets the commands it took.
    void StartPlaying() {
        SetText(0, kClean);
        controller->OnPlayCommand();
        ASSERT_EQ(State(), PlayerState::Playing);
        seq->TakeCommands();
    }

    TempFolder folder{"zezi-playback"};
    TempFolder runtime{"zezi-runtime"};
    ScopedEnv runtimeVariable{"XDG_RUNTIME_DIR", runtime.Path().string()};
    std::string saved;
    std::unique_ptr<CPartWorkspace> ws;
    FakeWindowOps window;
    FakePlaybackView view;
    FakeSequencer* seq = nullptr;
    std::unique_ptr<CPlaybackController> controller;
};

TEST_F(PlaybackTest, PlayStartsFromTheBeginning) {
    SetText(2, kClean);
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"close all", OpenCommand(), "play MELODYMIDI from 0 notify"}));
    EXPECT_EQ(State(), PlayerState::Playing);
    EXPECT_EQ(view.icon, kPauseIcon);
    EXPECT_TRUE(view.timerRunning);
    EXPECT_TRUE(TempFileExists());
    EXPECT_EQ(ws->Part(2).NeedsConversion, 0);
    EXPECT_TRUE(window.messages.empty());
}

// Play toggles: playing pauses, paused closes and reopens the file and continues from the slider,
// without showing the warnings again.
TEST_F(PlaybackTest, PauseAndResumeFromTheSlider) {
    SetText(0, kOneError);
    controller->OnPlayCommand();
    ASSERT_EQ(window.messages.size(), 1u);
    seq->TakeCommands();

    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands(), Commands{"pause MELODYMIDI"});
    EXPECT_EQ(State(), PlayerState::Paused);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);

    view.slider = 1234; // the user moved it during the pause
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"stop MELODYMIDI", "close MELODYMIDI", "close all",
                                             OpenCommand(), "play MELODYMIDI from 1234 notify"}));
    EXPECT_EQ(State(), PlayerState::Playing);
    EXPECT_EQ(view.lastPos, 1234);
    EXPECT_EQ(view.icon, kPauseIcon);
    EXPECT_TRUE(view.timerRunning);
    EXPECT_EQ(window.messages.size(), 1u);
}

// Stop closes the device whatever the stop gave, and the slider goes back to 0; after a stop
// during a pause the next play starts from the beginning.
TEST_F(PlaybackTest, StopDuringPauseThenPlayStartsOver) {
    StartPlaying();
    controller->OnPlayCommand();
    view.slider = 800;
    view.lastPos = 800;
    seq->TakeCommands();
    seq->Fail("stop MELODYMIDI");

    controller->OnStopCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"stop MELODYMIDI", "close MELODYMIDI"}));
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);
    EXPECT_EQ(view.slider, 0);
    EXPECT_EQ(view.lastPos, 0);

    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"close all", OpenCommand(), "play MELODYMIDI from 0 notify"}));
}

TEST_F(PlaybackTest, PlayedToTheEndClosesAfterOneSecond) {
    StartPlaying();
    view.slider = view.lastPos = 5000;
    seq->Fail(kMode); // the device is closed by the time the mode is asked

    seq->Notify(kNotifySuccessful);
    EXPECT_EQ(view.waits, std::vector<int>{1000});
    EXPECT_EQ(seq->TakeCommands(), (Commands{"close MELODYMIDI", kMode}));
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);
    EXPECT_EQ(view.slider, 0);
    EXPECT_EQ(view.lastPos, 0);
}

// Notifications of an interrupted play only tidy up: a paused or playing sequencer is left alone.
TEST_F(PlaybackTest, InterruptedPlayNotifications) {
    struct Case {
        const char* name;
        PlayerState state;
        const char* mode;
        bool timerAfter;
        int sliderAfter;
    };
    const Case cases[] = {
        {"pause ended the play", PlayerState::Paused, "paused", false, 700},
        {"a new play replaced it", PlayerState::Playing, "playing", true, 700},
        {"seeking", PlayerState::Playing, "seeking", true, 700},
        {"stop and close ended it", PlayerState::Closed, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->Player().State = c.state;
        view.icon = kPauseIcon;
        view.timerRunning = true;
        view.slider = view.lastPos = 700;
        seq->SetMode(c.mode);
        seq->TakeCommands();
        EXPECT_EQ(controller->OnSequencerNotify(kNotifyAborted), 1);
        EXPECT_EQ(seq->TakeCommands(), Commands{kMode});
        EXPECT_EQ(view.timerRunning, c.timerAfter);
        EXPECT_EQ(view.icon, c.timerAfter ? kPauseIcon : kPlayIcon);
        EXPECT_EQ(view.slider, c.sliderAfter);
        EXPECT_EQ(State(), c.state);
        EXPECT_TRUE(view.waits.empty());
    }
}

TEST_F(PlaybackTest, NothingToPlay) {
    // No solo part and no included part with text: nothing happens and nothing is shown.
    SetText(1, kClean, 0);
    SetText(2, "", 1);
    controller->OnPlayCommand();
    EXPECT_TRUE(seq->commands.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(TempFileExists());

    // A solo part with empty text: the solo is cancelled and its box unchecked.
    ws->Select(4);
    ws->Solo = 3;
    view.soloBox = true;
    controller->OnPlayCommand();
    EXPECT_EQ(ws->Solo, kNoSolo);
    EXPECT_EQ(ws->Part(4).NeedsRewrite, 1);
    EXPECT_FALSE(view.soloBox);
    EXPECT_TRUE(seq->commands.empty());
    EXPECT_EQ(State(), PlayerState::Closed);
}

TEST_F(PlaybackTest, SoloPartPlaysEvenWhenNotIncluded) {
    SetText(5, kClean, 0);
    ws->Solo = 5;
    controller->OnPlayCommand();
    EXPECT_EQ(State(), PlayerState::Playing);
    EXPECT_EQ(ws->Part(5).NeedsConversion, 0);
}

// The file is converted only when a part needs it, written when anything changed, and otherwise
// the file written last is played unchanged; the warnings of the last conversion show each time.
TEST_F(PlaybackTest, ConvertsAndWritesOnlyWhatChanged) {
    struct Case {
        const char* name;
        int needsConversion;
        int needsRewrite;
        bool converted;
        bool written;
    };
    const Case cases[] = {
        {"nothing changed", 0, 0, false, false},
        {"only an include box changed", 0, 1, false, true},
        {"text changed", 1, 0, true, true},
    };
    SetText(0, kOneError);
    controller->OnPlayCommand();
    controller->OnStopCommand();
    ASSERT_EQ(window.messages.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(controller->RunFile(kTempMidiFile));
        window.messages.clear();
        ws->Part(0).NeedsConversion = c.needsConversion;
        ws->Part(1).NeedsRewrite = c.needsRewrite;
        ws->Part(7).WarningCount = 9; // a conversion pass resets it
        seq->TakeCommands();

        controller->OnPlayCommand();
        EXPECT_EQ(seq->TakeCommands(),
                  (Commands{"close all", OpenCommand(), "play MELODYMIDI from 0 notify"}));
        EXPECT_EQ(ws->Part(7).WarningCount, c.converted ? 0 : 9);
        EXPECT_EQ(TempFileExists(), c.written);
        EXPECT_FALSE(ws->AnyNeedsConversion() || ws->AnyNeedsRewrite());
        EXPECT_EQ(window.messages.size(), 1u); // the report of part 1's error, every time
        controller->OnStopCommand();
    }
}

TEST_F(PlaybackTest, FailuresLeaveButtonAndTimerAlone) {
    // The writer cannot create the file: its message shows and the sequencer is not touched.
    SetText(0, kClean);
    fs::create_directory(controller->RunFile(kTempMidiFile));
    controller->OnPlayCommand();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "テンポラリファイルを書き込めません。");
    EXPECT_TRUE(seq->commands.empty());
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);
    fs::remove(controller->RunFile(kTempMidiFile));

    // The sequencer refuses to play: the file stays open and nothing else changes.
    seq->Fail("play MELODYMIDI from 0 notify");
    controller->OnPlayCommand();
    EXPECT_EQ(State(), PlayerState::Stopped);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);

    // The sequencer cannot open the file.
    seq->Fail(OpenCommand());
    controller->OnPlayCommand();
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_EQ(view.timerStarts, 0);
}

// The temporary file lies in a folder of this run that only its user can enter, under the runtime
// folder: a link planted in the working folder under the old name is left alone, a second player
// gets a file of its own, and the folder goes when the player does.
TEST_F(PlaybackTest, TemporaryFileLiesInAPrivateFolderOfThisRun) {
    const std::string victim = folder / "victim";
    ASSERT_TRUE(WriteWholeFile(victim, "keep"));
    fs::create_symlink(victim, folder / "DiduMIDI.tmp");
    SetText(0, kClean);
    controller->OnPlayCommand();
    ASSERT_EQ(State(), PlayerState::Playing);

    const fs::path file = controller->RunFile(kTempMidiFile);
    EXPECT_EQ(file.parent_path().parent_path(), runtime.Path());
    EXPECT_EQ(fs::symlink_status(file.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(ReadBytes(file).substr(0, 4), "MThd");
    EXPECT_EQ(ReadBytes(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(folder / "DiduMIDI.tmp"));

    FakePlaybackView otherView;
    CPlaybackController other(*ws, window, otherView, std::make_unique<FakeSequencer>());
    EXPECT_NE(other.RunFile(kTempMidiFile), file.string());

    controller->OnDestroy();
    controller.reset();
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

// Without a runtime folder the temporary folder serves; when no folder can be made, the writer's
// message shows and the sequencer is not asked to open anything.
TEST_F(PlaybackTest, TemporaryFolderElsewhereOrNone) {
    TempFolder temp{"zezi-tmp"};
    {
        ScopedEnv noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
        ScopedEnv tmp{"TMPDIR", temp.Path().string()};
        CPlaybackController other(*ws, window, view, std::make_unique<FakeSequencer>());
        EXPECT_EQ(fs::path(other.RunFile(kTempMidiFile)).parent_path().parent_path(), temp.Path());
    }
    ScopedEnv missing{"XDG_RUNTIME_DIR", runtime / "missing"};
    auto fake = std::make_unique<FakeSequencer>();
    FakeSequencer* sequencer = fake.get();
    CPlaybackController other(*ws, window, view, std::move(fake));
    SetText(0, kClean);
    other.OnPlayCommand();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, "テンポラリファイルを書き込めません。");
    EXPECT_TRUE(sequencer->commands.empty());
}

// A resume whose conversion finds nothing to play (the text was emptied during the pause) ends
// with the device closed and the play icon still shown.
TEST_F(PlaybackTest, ResumeWithNothingLeftToPlay) {
    StartPlaying();
    controller->OnPlayCommand();
    ws->Part(0).History.ResetTo("");
    ws->Part(0).NeedsConversion = 1;
    seq->TakeCommands();
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"stop MELODYMIDI", "close MELODYMIDI"}));
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);
}

TEST_F(PlaybackTest, TimerFollowsTheSequencer) {
    StartPlaying();
    seq->SetMode("playing");
    seq->replies[kLength] = {0, "43409"};
    seq->replies[kPosition] = {0, "1500"};
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands(), (Commands{kMode, kLength, kPosition, kMode}));
    EXPECT_EQ(view.sliderMax, 43409);
    EXPECT_EQ(view.slider, 1500);
    EXPECT_EQ(view.lastPos, 1500);

    // The user moved the slider: the next tick seeks there and asks nothing else.
    view.slider = 30000;
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands(), (Commands{kMode, "play MELODYMIDI from 30000 notify"}));
    EXPECT_EQ(view.lastPos, 30000);

    // While seeking the slider stays where the user put it.
    seq->once[kMode] = {{0, "seeking"}, {0, "seeking"}};
    view.slider = 30000;
    controller->OnPlaybackTimer();
    EXPECT_EQ(view.slider, 30000);
    EXPECT_EQ(view.lastPos, 1500);

    // A failed length query skips the rest of the tick.
    view.lastPos = view.slider;
    seq->Fail(kLength);
    seq->TakeCommands();
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands(), (Commands{kMode, kLength}));

    // Not playing any more: the timer stops itself.
    seq->SetMode("stopped");
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands(), Commands{kMode});
    EXPECT_FALSE(view.timerRunning);
}

TEST_F(PlaybackTest, ShutdownClosesAndDeletesTheFile) {
    StartPlaying();
    ASSERT_TRUE(TempFileExists());
    controller->OnDestroy();
    EXPECT_EQ(seq->TakeCommands(), Commands{"close all"});
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_FALSE(TempFileExists());
    controller->OnDestroy(); // a missing file is no error
}

// ---- Practice: from the cursor, a selection, loops, the current part alone, the tempo ----

// Part 0 «C D E F»: each note a quarter (500 ms), the part starting 500 ms into the performance.
const std::string kScale = "C D E F";

class PracticeTest : public PlaybackTest {
protected:
    PracticeTest() { seq->replies[kLength] = {0, "3000"}; }
};

// Shift+F11 plays every included part, seeking to the start of the note under or after the
// cursor; a cursor behind the last note plays nothing and leaves playback stopped.
TEST_F(PracticeTest, PlayFromCursorStartsAtTheNote) {
    SetText(0, kScale);
    SetText(1, "CDEF");
    struct Case {
        std::uint32_t pos;
        const char* play;
    };
    const Case cases[] = {
        {0, "play MELODYMIDI from 500 notify"},  // on C
        {4, "play MELODYMIDI from 1500 notify"}, // on E
        {3, "play MELODYMIDI from 1500 notify"}, // the blank before E
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        ASSERT_EQ(controller->PlayFromCursor(c.pos), 1);
        const Commands commands = seq->TakeCommands();
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands.back(), c.play);
        EXPECT_EQ(State(), PlayerState::Playing);
        EXPECT_EQ(view.sliderMax, 3000);
        EXPECT_EQ(view.slider, view.lastPos); // the next timer tick takes it for no move
        EXPECT_FALSE(controller->Window());
    }
    EXPECT_EQ(ws->Part(1).NeedsConversion, 0); // the ensemble was converted as F11 does

    view.icon = kPauseIcon;
    EXPECT_EQ(controller->PlayFromCursor(7), 0);
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_EQ(view.slider, 0);
}

// Ctrl+F11 plays from the first selected note's start to the last one's end; the window's end is
// the end of play, with its usual one-second close. A selection without notes plays nothing.
TEST_F(PracticeTest, SelectionPlaysItsWindowThenEnds) {
    SetText(0, kScale);
    EXPECT_EQ(controller->PlaySelection(2, 2), 0); // no selection
    EXPECT_TRUE(seq->TakeCommands().empty());

    ASSERT_EQ(controller->PlaySelection(2, 5), 1); // «D E»
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 1000 to 2000 notify");
    ASSERT_TRUE(controller->Window());
    EXPECT_EQ(controller->Window()->from, 1000);
    EXPECT_EQ(controller->Window()->to, 2000);

    // A move of the slider stays inside the window's end.
    seq->SetMode("playing");
    view.slider = 1200;
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 1200 to 2000 notify");

    seq->SetMode("stopped");
    seq->Notify(kNotifySuccessful);
    EXPECT_EQ(view.waits, std::vector<int>{kEndOfPlayWaitMs});
    EXPECT_EQ(State(), PlayerState::Closed);
    EXPECT_EQ(view.slider, 0);
    EXPECT_FALSE(controller->Window());

    EXPECT_EQ(controller->PlaySelection(1, 2), 0); // only a blank
    EXPECT_EQ(State(), PlayerState::Closed);
}

// Shift+F11 during the ring-out after an end of play cuts it short: the device closes, the new
// play starts, and the wait's end later leaves it playing.
TEST_F(PracticeTest, PracticeStartCutsTheEndOfPlayWaitShort) {
    SetText(0, kScale);
    controller->OnPlayCommand();
    view.holdWaits = true;
    seq->Notify(kNotifySuccessful);
    ASSERT_TRUE(view.heldWait);
    seq->TakeCommands();
    ASSERT_EQ(controller->PlayFromCursor(2), 1);
    const Commands commands = seq->TakeCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "close MELODYMIDI");
    EXPECT_EQ(commands.back(), "play MELODYMIDI from 1000 notify");
    view.heldWait();
    EXPECT_TRUE(seq->TakeCommands().empty());
    EXPECT_EQ(State(), PlayerState::Playing);
}

// With the loop on, the end of the window starts it again at once, until F12.
TEST_F(PracticeTest, LoopRepeatsTheWindowUntilStopped) {
    SetText(0, kScale);
    controller->loopWindow = true;
    ASSERT_EQ(controller->PlaySelection(4, 7), 1); // «E F»
    seq->TakeCommands();
    for (int round = 0; round < 3; ++round) {
        seq->SetMode("playing");
        view.slider = view.lastPos = 2400;
        seq->Notify(kNotifySuccessful);
        EXPECT_EQ(seq->TakeCommands(), Commands{"play MELODYMIDI from 1500 to 2500 notify"});
        EXPECT_EQ(State(), PlayerState::Playing);
        EXPECT_EQ(view.lastPos, 1500);
        EXPECT_TRUE(view.waits.empty());
    }
    controller->OnStopCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"stop MELODYMIDI", "close MELODYMIDI"}));
    EXPECT_FALSE(controller->Window());
    // A plain F11 afterwards plays the whole file to its end.
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 0 notify");
}

// "This part only" plays a file of its own; neither it nor the tempo changes the file F11 writes,
// nor what F11 rewrites later.
TEST_F(PracticeTest, CurrentPartAloneAndTempoLeaveTheEnsembleFileAlone) {
    SetText(0, kScale);
    SetText(1, "GABc");
    controller->OnPlayCommand();
    controller->OnStopCommand();
    const std::string ensemble = ReadBytes(controller->RunFile(kTempMidiFile));
    seq->TakeCommands();

    controller->onlyCurrentPart = true;
    controller->SetTempoPercent(75);
    EXPECT_TRUE(seq->TakeCommands().empty()); // nothing open: nothing to tell
    ASSERT_EQ(controller->PlaySelection(0, 7), 1);
    EXPECT_EQ(seq->TakeCommands(),
              (Commands{"close all",
                        "open " + controller->RunFile(kPartMidiFile) + " type sequencer alias MELODYMIDI",
                        "set MELODYMIDI speed 750", kLength, "play MELODYMIDI from 500 to 2500 notify"}));
    const std::string alone = ReadBytes(controller->RunFile(kPartMidiFile));
    ASSERT_GT(alone.size(), 14u);
    EXPECT_EQ(alone[11], 2); // the conductor and one part
    EXPECT_FALSE(ws->AnyNeedsRewrite());

    // Paused and continued, it is still the part alone, to the window's end.
    controller->OnPlayCommand();
    view.slider = 900;
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 900 to 2500 notify");

    controller->OnStopCommand();
    controller->OnPlayCommand();
    EXPECT_EQ(ReadBytes(controller->RunFile(kTempMidiFile)), ensemble);
    controller->OnDestroy();
    EXPECT_FALSE(fs::exists(controller->RunFile(kPartMidiFile)));
}

// The tempo goes to the sequencer when it changes during play and after every open; positions,
// the slider and seeks stay in the score's time, whatever the speed.
TEST_F(PracticeTest, TempoFactorKeepsScoreTime) {
    controller->SetTempoPercent(40);
    EXPECT_EQ(controller->TempoPercent(), kMinTempoPercent);
    controller->SetTempoPercent(200);
    EXPECT_EQ(controller->TempoPercent(), kMaxTempoPercent);

    StartPlaying();
    controller->SetTempoPercent(100);
    EXPECT_EQ(seq->TakeCommands(), Commands{"set MELODYMIDI speed 1000"});
    controller->SetTempoPercent(100);
    EXPECT_TRUE(seq->TakeCommands().empty());
    controller->SetTempoPercent(50);
    EXPECT_EQ(seq->TakeCommands(), Commands{"set MELODYMIDI speed 500"});

    seq->SetMode("playing");
    seq->replies[kPosition] = {0, "1250"};
    controller->OnPlaybackTimer();
    EXPECT_EQ(view.slider, 1250);
    view.slider = 2000;
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 2000 notify");
}

// A sequencer that cannot make sound says why, and the window shows it once per try; the
// controls stay as they were and a later play tries again.
TEST_F(PlaybackTest, SoundFailureIsShownAndALaterPlayTriesAgain) {
    constexpr int kNoOutput = 5;
    seq->errorTexts[kNoOutput] = "音声出力を開けません（試した出力: pulseaudio, alsa, oss）。";
    seq->replies[OpenCommand()] = {kNoOutput, ""};
    SetText(0, kClean);
    controller->OnPlayCommand();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text,
              "音を出せませんでした。\n音声出力を開けません（試した出力: pulseaudio, alsa, oss）。");
    EXPECT_EQ(window.messages[0].caption, "ABC再生");
    EXPECT_EQ(window.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(view.icon, kPlayIcon);
    EXPECT_FALSE(view.timerRunning);

    // A failure the sequencer has no words for shows nothing, as before.
    seq->replies[OpenCommand()] = {1, ""};
    controller->OnPlayCommand();
    EXPECT_EQ(window.messages.size(), 1u);

    seq->replies.erase(OpenCommand());
    seq->TakeCommands();
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands(), (Commands{"close all", OpenCommand(), "play MELODYMIDI from 0 notify"}));
    EXPECT_EQ(State(), PlayerState::Playing);
    EXPECT_EQ(window.messages.size(), 1u);
}

// The second after the end of play does not block: commands given during it run once it has
// passed and the device is closed, in their order; the timer does nothing meanwhile.
TEST_F(PlaybackTest, CommandsDuringTheEndOfPlayWaitRunAfterIt) {
    StartPlaying();
    view.holdWaits = true;
    seq->Notify(kNotifySuccessful);
    EXPECT_EQ(view.waits, std::vector<int>{kEndOfPlayWaitMs});
    EXPECT_TRUE(seq->TakeCommands().empty());
    EXPECT_EQ(State(), PlayerState::Stopped);

    controller->OnPlaybackTimer();
    controller->OnPlayCommand();
    controller->OnStopCommand();
    controller->OnPlayCommand();
    EXPECT_TRUE(seq->TakeCommands().empty());

    seq->SetMode("stopped");
    ASSERT_TRUE(view.heldWait);
    view.heldWait();
    EXPECT_EQ(seq->TakeCommands(),
              (Commands{"close MELODYMIDI", kMode, "close all", OpenCommand(),
                        "play MELODYMIDI from 0 notify", "stop MELODYMIDI", "close MELODYMIDI", "close all",
                        OpenCommand(), "play MELODYMIDI from 0 notify"}));
    EXPECT_EQ(State(), PlayerState::Playing);
    EXPECT_TRUE(view.timerRunning);
}

// The time beside the slider follows the timer's position and length, the user's slider move,
// and goes back to 0 with the slider.
TEST_F(PlaybackTest, PlayTimeFollowsTheTimerAndTheSlider) {
    struct Case {
        int position, length;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0:00 / 0:00"},
        {42000, 195000, "0:42 / 3:15"},
        {59999, 60000, "0:59 / 1:00"},
        {-5, 3600000, "0:00 / 60:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayTimeText(c.position, c.length), c.text);

    EXPECT_EQ(view.playTime, "0:00 / 0:00");
    StartPlaying();
    seq->SetMode("playing");
    seq->replies[kLength] = {0, "195000"};
    seq->replies[kPosition] = {0, "42000"};
    controller->OnPlaybackTimer();
    EXPECT_EQ(view.playTime, "0:42 / 3:15");
    view.slider = 61000;
    controller->OnPlaybackTimer();
    EXPECT_EQ(view.playTime, "1:01 / 3:15");
    controller->OnStopCommand();
    EXPECT_EQ(view.playTime, "0:00 / 3:15");
}

// Export takes the bytes a play would play, converting and writing as a play does; the sound
// font choice goes to the sequencer.
TEST_F(PlaybackTest, FileToExportIsTheFileAPlayPlays) {
    EXPECT_FALSE(controller->FileToExport()); // nothing to play
    SetText(0, kOneError);
    const std::optional<std::string> bytes = controller->FileToExport();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, ReadBytes(controller->RunFile(kTempMidiFile)));
    EXPECT_EQ(bytes->substr(0, 4), "MThd");
    EXPECT_EQ(window.messages.size(), 1u); // the warnings report, as for a play
    EXPECT_TRUE(seq->commands.empty());

    controller->UseSoundFont("/somewhere/piano.sf2");
    EXPECT_EQ(seq->soundFonts, std::vector<std::string>{"/somewhere/piano.sf2"});
}

// The player's own rules: State follows the commands that succeed, status answers become codes
// and numbers.
TEST(SequencerPlayer, StateAndAnswers) {
    auto fake = std::make_unique<FakeSequencer>();
    FakeSequencer& seq = *fake;
    CSequencerPlayer player(std::move(fake));

    seq.Fail("close all");
    EXPECT_EQ(player.Open("x.mid"), 0);
    EXPECT_EQ(player.State, PlayerState::Closed);
    seq.replies.clear();
    EXPECT_EQ(player.Open("x.mid"), 1);
    EXPECT_EQ(player.State, PlayerState::Stopped);
    EXPECT_EQ(seq.commands.back(), "open x.mid type sequencer alias MELODYMIDI");
    EXPECT_EQ(player.Open("a b.mid"), 1);
    EXPECT_EQ(seq.commands.back(), "open \"a b.mid\" type sequencer alias MELODYMIDI");
    seq.Fail("pause MELODYMIDI");
    EXPECT_EQ(player.Pause(), 0);
    EXPECT_EQ(player.State, PlayerState::Stopped);
    EXPECT_EQ(player.Play(250), 1);
    EXPECT_EQ(player.State, PlayerState::Playing);
    EXPECT_EQ(seq.commands.back(), "play MELODYMIDI from 250 notify");
    seq.Fail("close MELODYMIDI");
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_EQ(player.Close(), 0);
    EXPECT_EQ(player.State, PlayerState::Stopped);
    seq.replies.clear();
    EXPECT_EQ(player.Close(), 1);
    EXPECT_EQ(player.State, PlayerState::Closed);
    EXPECT_EQ(seq.commands.back(), "close MELODYMIDI");

    struct ModeCase {
        const char* answer;
        int code;
    };
    const ModeCase modes[] = {{"not ready", 5}, {"paused", 3},   {"playing", 2},   {"stopped", 1},
                              {"open", 1},      {"parked", 5},   {"recording", 5}, {"seeking", 4},
                              {"Playing", 5},   {"playing ", 5}, {"", 5}};
    for (const ModeCase& m : modes) {
        seq.SetMode(m.answer);
        EXPECT_EQ(player.GetMode(), m.code) << m.answer;
    }
    seq.Fail(kMode);
    EXPECT_EQ(player.GetMode(), 5);

    struct NumberCase {
        int code;
        const char* answer;
        int value;
    };
    // A number beyond the range of an int is held at its end.
    const NumberCase numbers[] = {{0, "43409", 43409},
                                  {0, "12abc", 12},
                                  {0, "x", 0},
                                  {1, "77", -1},
                                  {0, "2147483647", INT_MAX},
                                  {0, "2147483648", INT_MAX},
                                  {0, "99999999999999999999", INT_MAX},
                                  {0, "-2147483648", INT_MIN},
                                  {0, "-2147483649", INT_MIN}};
    for (const NumberCase& n : numbers) {
        seq.replies[kLength] = {n.code, n.answer};
        seq.replies[kPosition] = {n.code, n.answer};
        EXPECT_EQ(player.GetLength(), n.value) << n.answer;
        EXPECT_EQ(player.GetPosition(), n.value) << n.answer;
    }
}

} // namespace

namespace {

// A time chosen on the piano roll's time strip: playing, the sequencer goes there at once and the
// next timer tick does not take the slider for a user's move; paused, play resumes there; stopped,
// the next start begins there once, and a stop forgets it.
TEST_F(PlaybackTest, SeekFromOutsideTheSlider) {
    seq->replies[kLength] = {0, "9000"};
    StartPlaying();
    controller->SeekTo(4200);
    EXPECT_EQ(seq->TakeCommands(), (Commands{kLength, "play MELODYMIDI from 4200 notify"}));
    EXPECT_EQ(view.slider, 4200);
    EXPECT_EQ(controller->CursorPosition(), 4200);
    seq->SetMode("playing");
    seq->replies[kPosition] = {0, "4250"};
    controller->OnPlaybackTimer();
    EXPECT_EQ(seq->TakeCommands(), (Commands{kMode, kLength, kPosition, kMode}));
    EXPECT_EQ(controller->CursorPosition(), 4250);

    controller->SeekTo(20000); // beyond the end: held at the length
    EXPECT_EQ(seq->TakeCommands(), (Commands{kLength, "play MELODYMIDI from 9000 notify"}));

    controller->OnPlayCommand(); // pause
    seq->TakeCommands();
    controller->SeekTo(1500);
    EXPECT_EQ(seq->TakeCommands(), Commands{kLength}); // nothing is played while paused
    EXPECT_EQ(controller->CursorPosition(), 1500);
    controller->OnPlayCommand(); // resume
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 1500 notify");

    controller->OnStopCommand();
    controller->SeekTo(3000);
    EXPECT_EQ(controller->CursorPosition(), 3000);
    EXPECT_TRUE(seq->TakeCommands().size() == 2u); // the stop's own two commands only
    controller->OnPlayCommand();
    const Commands started = seq->TakeCommands();
    EXPECT_EQ(started.back(), "play MELODYMIDI from 3000 notify");
    EXPECT_EQ(view.slider, 3000);
    EXPECT_EQ(view.lastPos, 3000);

    controller->OnStopCommand();
    controller->OnPlayCommand();
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 0 notify");

    controller->OnStopCommand();
    controller->SeekTo(2500);
    controller->OnStopCommand();
    EXPECT_EQ(controller->CursorPosition(), 0);
}

} // namespace

} // namespace zezi
