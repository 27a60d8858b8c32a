// A workspace, a scripted sequencer and answered dialogs in; exported MIDI and WAV files and messages out.
#include "output/ExportCommands.h"

#include "files/FileService.h"
#include "files/Paths.h"
#include "sound/CFluidSequencer.h"
#include "sound/FluidRenderer.h"
#include "support/FakePlaybackView.h"
#include "support/FakeSequencer.h"
#include "support/FakeWindowOps.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

// The progress dialog answered by the test: the job runs at once; cancelAfter reports cancel it.
class FakeProgress : public IProgressRunner {
public:
    // The count is compared after each report is added: with 1 the first report already returns
    // false, with 3 two reports return true and the third returns false. A negative value lets the
    // job run to its end.
    int cancelAfter = -1; // never
    std::vector<std::string> texts;
    // Kept across runs and not cleared, so cancelAfter counts reports since the fixture was made,
    // not since the current Run began.
    std::vector<double> reports;

    // Calls the job synchronously and hands back its outcome unchanged, so the export has finished
    // by the time Run returns.
    RenderOutcome Run(const std::string& text,
                      const std::function<RenderOutcome(const Report&)>& job) override {
        texts.push_back(text);
        return job([this](double fraction) {
            reports.push_back(fraction);
            return cancelAfter < 0 || static_cast<int>(reports.size()) < cancelAfter;
        });
    }
};

// Each test runs in a fresh working directory with an output folder.
class ExportTest : public ::testing::Test {
protected:
    // The window takes the raw workspace pointer, which works because ws is declared before window
    // and members are initialised in declaration order.
    ExportTest() : ws(std::make_unique<CPartWorkspace>()), window(ws.get()) {
        saved = GetWorkingDirectory();
        SetWorkingDirectory(work.Path().string());
        controller =
            std::make_unique<CPlaybackController>(*ws, window, view, std::make_unique<FakeSequencer>());
        CPartRecord& part = ws->Part(0);
        part.TabName = "Melody";
        part.History.ResetTo("CDEF GABc");
        part.Session = 1;
        // The text is put in directly, so the part has to be marked by hand as needing conversion.
        part.NeedsConversion = 1;
    }
    ~ExportTest() override {
        // The controller goes first, while the window, view and workspace it was built on still
        // exist and the working directory is still the test's own.
        controller.reset();
        SetWorkingDirectory(saved);
    }
    // Queues the reply to one file dialog. A dialog that finds no reply queued counts as
    // cancelled.
    void Answer(const std::string& name) { window.choices.push_back(FileChoice{out / name, name}); }

    TempFolder work{"zezi-export"};
    TempFolder out{"zezi-export-out"};
    std::string saved;
    std::unique_ptr<CPartWorkspace> ws;
    FakeWindowOps window;
    FakePlaybackView view;
    std::unique_ptr<CPlaybackController> controller;
    FakeProgress progress;
};

// The MIDI file is the bytes playback plays; a cancelled dialog writes nothing, a failed write
// says so and leaves nothing under the name.
TEST_F(ExportTest, MidiExportWritesTheFilePlaybackPlays) {
    Answer("song.mid");
    OnExportMidi(*controller, window);
    ASSERT_EQ(window.dialogs.size(), 1u);
    EXPECT_TRUE(window.dialogs[0].save);
    EXPECT_EQ(window.dialogs[0].defaultExtension, "mid");
    EXPECT_EQ(window.dialogs[0].initialName, "*.mid");
    ASSERT_EQ(window.dialogs[0].filters.size(), 1u);
    EXPECT_EQ(window.dialogs[0].filters[0].label, "MIDIファイル(*.mid)");
    EXPECT_EQ(window.dialogs[0].filters[0].pattern, "*.mid");
    // Compares with the temporary MIDI file of the controller, so the export must leave that file
    // in place.
    EXPECT_EQ(ReadBytes(out / "song.mid"), ReadBytes(controller->RunFile(kTempMidiFile)));
    EXPECT_TRUE(window.messages.empty());

    OnExportMidi(*controller, window); // cancelled
    EXPECT_EQ(out.Names(), std::vector<std::string>{"song.mid"});

    // The folder "missing" is not created, so the dialog is accepted but the write fails.
    window.choices.push_back(FileChoice{out / "missing/x.mid", "x.mid"});
    OnExportMidi(*controller, window);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].text.find("x.mid"), std::string::npos);
    EXPECT_EQ(window.messages[0].caption, "書き出し");
    EXPECT_EQ(window.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(out.Names(), std::vector<std::string>{"song.mid"});

    // Nothing to play: no dialog at all.
    ws->Part(0).History.ResetTo("");
    // Marked again so that the empty text takes the place of the earlier conversion.
    ws->Part(0).NeedsConversion = 1;
    OnExportMidi(*controller, window);
    // The three dialogs are those of the saved, the cancelled and the failed export; the fourth
    // call added none.
    EXPECT_EQ(window.dialogs.size(), 3u);
}

// The WAV file is rendered under the progress dialog; a cancel leaves nothing, a missing sound
// font says why.
TEST_F(ExportTest, WavExportRendersUnderTheProgressDialog) {
    // The real renderer is used here, so the test needs an installed sound font.
    if (FindSoundFont().empty())
        GTEST_SKIP() << "no General MIDI sound font installed";
    Answer("song.wav");
    OnExportWav(*controller, window, progress, "", RenderMidiToWav);
    ASSERT_EQ(progress.texts.size(), 1u);
    EXPECT_NE(progress.texts[0].find("song.wav"), std::string::npos);
    EXPECT_EQ(window.dialogs.at(0).defaultExtension, "wav");
    EXPECT_EQ(window.dialogs.at(0).initialName, "*.wav");
    ASSERT_EQ(window.dialogs.at(0).filters.size(), 1u);
    EXPECT_EQ(window.dialogs.at(0).filters[0].label, "WAVファイル(*.wav)");
    const std::optional<WavFile> wav = ParseWav(ReadBytes(out / "song.wav"));
    ASSERT_TRUE(wav);
    // A peak above 300 rules out a well-formed file that holds only silence.
    EXPECT_GT(wav->Loudest(), 300);
    EXPECT_TRUE(window.messages.empty());

    // The first export's reports are still counted, so the very first report of this run already
    // returns false.
    progress.cancelAfter = 1;
    Answer("cancelled.wav");
    OnExportWav(*controller, window, progress, "", RenderMidiToWav);
    EXPECT_EQ(out.Names(), std::vector<std::string>{"song.wav"});
    EXPECT_TRUE(window.messages.empty());

    // Without this reset the next run would be cancelled and never show the write failure.
    progress.cancelAfter = -1;
    window.choices.push_back(FileChoice{out / "missing/x.wav", "x.wav"});
    OnExportWav(*controller, window, progress, "", RenderMidiToWav);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].text.find("x.wav"), std::string::npos);
    EXPECT_EQ(window.messages[0].caption, "書き出し");
    EXPECT_EQ(out.Names(), std::vector<std::string>{"song.wav"});
}

TEST_F(ExportTest, SoundFontChoiceOffersSoundFontFiles) {
    // No reply is queued, so the choice comes back empty, yet this dialog is still recorded as
    // dialogs[0]; the checks below look at dialogs[1].
    EXPECT_FALSE(ChooseSoundFont(window));
    window.choices.push_back(FileChoice{"/fonts/piano.sf3", "piano.sf3"});
    EXPECT_EQ(ChooseSoundFont(window), "/fonts/piano.sf3");
    ASSERT_EQ(window.dialogs.size(), 2u);
    EXPECT_FALSE(window.dialogs[1].save);
    // The initial name carries only the first pattern, while the filter offers both.
    EXPECT_EQ(window.dialogs[1].initialName, "*.sf2");
    ASSERT_EQ(window.dialogs[1].filters.size(), 1u);
    EXPECT_EQ(window.dialogs[1].filters[0].label, "音源ファイル(*.sf2;*.sf3)");
    EXPECT_EQ(window.dialogs[1].filters[0].pattern, "*.sf2;*.sf3");
}

} // namespace

} // namespace zezi
