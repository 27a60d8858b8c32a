// The real window with a scripted sequencer in; what F11, F12, the timer and closing send and show out.
#include "PlaybackUiTest.h"

#include "files/Paths.h"
#include "output/WorkspaceConversion.h"
#include "support/Eventually.h"
#include "support/FakeSequencer.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/FeatureCommands.h"
#include "ui/NoteFollow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>

#include "files/FileService.h"
#include "sound/CFluidSequencer.h"
#include "support/FileBytes.h"
#include "support/WavFile.h"

#include <filesystem>

namespace zezi {

namespace {

using Commands = std::vector<std::string>;

TEST_F(PlaybackUiTest, F11PlaysAndTheTimerMovesTheSlider) {
    EXPECT_TRUE(window->Control(IDC_PLAY_BUTTON)->isEnabled());
    EXPECT_TRUE(window->Control(IDC_STOP_BUTTON)->isEnabled());
    Type(window->ScoreBox(), "CDEF");
    seq->SetMode("playing");
    seq->replies["status MELODYMIDI length"] = {0, "2000"};
    seq->replies["status MELODYMIDI position"] = {0, "300"};

    QTest::keyClick(window->ScoreBox(), Qt::Key_F11);
    EXPECT_EQ(seq->TakeCommands(),
              (Commands{"close all", "open " + TempFile() + " type sequencer alias MELODYMIDI",
                        "play MELODYMIDI from 0 notify"}));
    EXPECT_TRUE(TempFileExists());

    QSlider* slider = window->PositionSlider();
    EXPECT_TRUE(EventuallyEquals([&] { return slider->value(); }, 300));
    EXPECT_EQ(slider->maximum(), 2000);
    EXPECT_EQ(window->PlayTimeLabel()->text(), QStringLiteral("0:00 / 0:02"));
    EXPECT_EQ(window->LastPos, 300);
    EXPECT_GT(seq->polls, 0); // notifications are fetched on the window's thread

    QTest::keyClick(window->ScoreBox(), Qt::Key_F12);
    const Commands afterStop = seq->TakeCommands();
    ASSERT_GE(afterStop.size(), 2u);
    EXPECT_EQ(Commands(afterStop.end() - 2, afterStop.end()),
              (Commands{"stop MELODYMIDI", "close MELODYMIDI"}));
    EXPECT_EQ(slider->value(), 0);

    // Closing the window closes the sequencer and deletes the temporary file.
    window->Workspace().Current().Modified = 0;
    window.reset();
    EXPECT_EQ(journal->back(), "close all");
    EXPECT_TRUE(TempFile().empty()); // the run's folder is gone
}

// ---- Practice: Shift+F11, Ctrl+F11, the loop, the tempo items and the lit notes ----

// A performance position the fake sequencer reports while "playing".
void PlayingAt(FakeSequencer& seq, int ms) {
    seq.SetMode("playing");
    seq.replies["status MELODYMIDI length"] = {0, "5000"};
    seq.replies["status MELODYMIDI position"] = {0, std::to_string(ms)};
}

std::vector<std::pair<int, int>> LitRanges(const CScoreBox& box) {
    return box.LitRanges();
}

using Ranges = std::vector<std::pair<int, int>>;

// Shift+F11 seeks to the note under the cursor; while it plays, the sounding note is lit in the
// box (a full-width character and a line break before it count one position each), and the
// user's cursor stays where it was. F12 puts the light out.
TEST_F(PlaybackUiTest, PlayFromCursorLightsTheSoundingNote) {
    EXPECT_EQ(window->MenuAction(ID_PLAY_FROM_CURSOR)->text(), "カーソル位置から再生(&C)\tShift+F11");
    EXPECT_EQ(window->MenuAction(ID_PLAY_SELECTION)->text(), "選択範囲を再生(&E)\tCtrl+F11");
    CScoreBox* box = window->ScoreBox();
    box->setFocus();
    box->insertPlainText(QString::fromUtf8("% \u3042\nC D E")); // as typed
    box->SetSelection(6, 6);                                    // on D
    PlayingAt(*seq, 1200);
    QTest::keyClick(box, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 1000 notify");
    EXPECT_TRUE(EventuallyEquals([&] { return LitRanges(*box); }, Ranges{{6, 7}}));
    EXPECT_EQ(box->Selection().start, 6);
    EXPECT_EQ(box->Selection().end, 6);

    PlayingAt(*seq, 1700);
    EXPECT_TRUE(EventuallyEquals([&] { return LitRanges(*box); }, Ranges{{8, 9}}));
    QTest::keyClick(box, Qt::Key_F12);
    EXPECT_TRUE(LitRanges(*box).empty());
}

// Ctrl+F11 plays the selection's window; with the loop item checked its end starts it again; the
// tempo items set the speed of what plays.
TEST_F(PlaybackUiTest, SelectionLoopsAtTheChosenTempo) {
    CScoreBox* box = window->ScoreBox();
    Type(box, "C D E F");
    box->SetSelection(2, 5); // «D E»
    QAction* loop = window->MenuAction(ID_LOOP_PLAY);
    ASSERT_TRUE(loop->isCheckable());
    loop->trigger();
    EXPECT_TRUE(window->MenuAction(ID_TEMPO_100)->isChecked());
    QTest::keyClick(box, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(seq->TakeCommands().back(), "play MELODYMIDI from 1000 to 2000 notify");

    window->MenuAction(ID_TEMPO_75)->trigger();
    EXPECT_FALSE(window->MenuAction(ID_TEMPO_100)->isChecked());
    EXPECT_EQ(seq->TakeCommands(), Commands{"set MELODYMIDI speed 750"});

    seq->SetMode("playing");
    seq->Notify(kNotifySuccessful);
    EXPECT_EQ(seq->TakeCommands(), Commands{"play MELODYMIDI from 1000 to 2000 notify"});
    QTest::keyClick(box, Qt::Key_F12);
}

// Lit notes and error marks are drawn together: either changes without losing the other.
TEST_F(PlaybackUiTest, LitNotesKeepTheErrorMarks) {
    CScoreBox* box = window->ScoreBox();
    Type(box, "C D E");
    box->SetMarks({{2, 3, "x"}});
    box->SetLitRanges({{0, 1}});
    EXPECT_EQ(box->extraSelections().size(), 2);
    box->SetMarks({{4, 5, "y"}});
    EXPECT_EQ(box->LitRanges(), (Ranges{{0, 1}}));
    EXPECT_EQ(box->extraSelections().size(), 2);
    box->SetLitRanges({});
    EXPECT_EQ(box->MarkCount(), 1);
    EXPECT_EQ(box->extraSelections().size(), 1);
}

// Switching tabs while playing lights the new tab's notes.
TEST_F(PlaybackUiTest, SwitchingTabsFollowsThatTabsNotes) {
    CScoreBox* box = window->ScoreBox();
    Type(box, "C D");
    SwitchToTab(1);
    Type(box, "z C2");
    window->IncludeBox()->click();
    SwitchToTab(0);
    PlayingAt(*seq, 700);
    QTest::keyClick(box, Qt::Key_F11);
    EXPECT_TRUE(EventuallyEquals([&] { return LitRanges(*box); }, Ranges{{0, 1}}));
    SwitchToTab(1);
    PlayingAt(*seq, 1200);
    EXPECT_TRUE(EventuallyEquals([&] { return LitRanges(*box); }, Ranges{{2, 4}}));
    QTest::keyClick(box, Qt::Key_F12);
}

// The box follows the notes down a long text, unless the user has just scrolled it himself.
TEST_F(PlaybackUiTest, FollowingScrollsUnlessTheUserScrolled) {
    CScoreBox* box = window->ScoreBox();
    QString text;
    for (int line = 0; line < 60; ++line)
        text += "C D E F\n";
    box->setPlainText(text);
    CPartRecord& part = ws().Current();
    part.History.ResetTo(box->ScoreText());
    auto input = std::make_unique<PartInput>();
    ConvertCandidatePart(part, part.Converter(), *input);

    CNoteFollower follower(*box);
    QScrollBar* bar = box->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    follower.Show(part, 500 + 50 * 2000 + 100); // a note on line 50
    EXPECT_GT(bar->value(), 30);
    EXPECT_EQ(box->Selection().start, 0); // the cursor stays

    bar->triggerAction(QAbstractSlider::SliderToMinimum); // the user scrolls back up
    EXPECT_EQ(bar->value(), 0);
    follower.Show(part, 500 + 55 * 2000 + 100);
    EXPECT_EQ(bar->value(), 0);
    ASSERT_EQ(box->LitRanges().size(), 1u);
    EXPECT_EQ(box->LitRanges()[0].first, 55 * 8);
}

void SetPart(CPartWorkspace& ws, const std::string& text) {
    CPartRecord& part = ws.Part(0);
    part.History.ResetTo(text);
    part.Session = 1;
    part.NeedsConversion = 1;
}

// The three new items, by their texts; the time label starts at zero and the sound font of the
// settings file (none yet) goes to the sequencer at start-up, to be loaded in the background.
TEST_F(PlaybackUiTest, ExportAndSoundFontItemsAndTheTimeLabel) {
    EXPECT_EQ(window->MenuAction(ID_EXPORT_MIDI)->text(), QStringLiteral("MIDIファイルに書き出す(&M)..."));
    EXPECT_EQ(window->MenuAction(ID_EXPORT_WAV)->text(), QStringLiteral("WAVファイルに書き出す(&W)..."));
    EXPECT_EQ(window->MenuAction(ID_SOUND_FONT)->text(), QStringLiteral("音源ファイルの設定(&S)..."));
    for (int command : {ID_EXPORT_MIDI, ID_EXPORT_WAV, ID_SOUND_FONT})
        EXPECT_TRUE(window->MenuAction(command)->isEnabled()) << command;
    EXPECT_EQ(window->PlayTimeLabel()->text(), QStringLiteral("0:00 / 0:00"));
    EXPECT_EQ(seq->soundFonts, std::vector<std::string>{""});
}

TEST_F(PlaybackUiTest, MidiExportWritesThePlayedFile) {
    SetPart(ws(), "CDEF GABc");
    const std::string path = folder.filePath("song.mid").toStdString();
    window->fileAnswers.push_back(FileChoice{path, "song.mid"});
    EXPECT_EQ(window->RunCommand(ID_EXPORT_MIDI), 1);
    EXPECT_EQ(ReadBytes(path), ReadBytes(TempFile()));
    EXPECT_TRUE(window->messages.empty());
}

// The WAV export runs under a progress dialog: let through it writes the sound, cancelled at once
// it leaves no file.
TEST_F(PlaybackUiTest, WavExportUnderTheProgressDialog) {
    if (FindSoundFont().empty())
        GTEST_SKIP() << "no General MIDI sound font installed";
    SetPart(ws(), "CDEF GABc");
    const std::string done = folder.filePath("song.wav").toStdString();
    window->fileAnswers.push_back(FileChoice{done, "song.wav"});
    EXPECT_EQ(window->RunCommand(ID_EXPORT_WAV), 1);
    const std::optional<WavFile> wav = ParseWav(ReadBytes(done));
    ASSERT_TRUE(wav);
    EXPECT_GT(wav->Loudest(), 300);

    // Minutes of sound, so that the render is still under way when the dialog is cancelled.
    std::string longTune;
    for (int i = 0; i < 100; ++i)
        longTune += "C16 ";
    SetPart(ws(), longTune);
    const std::string cancelled = folder.filePath("cancelled.wav").toStdString();
    window->fileAnswers.push_back(FileChoice{cancelled, "cancelled.wav"});
    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (dialog)
            dialog->cancel();
    });
    EXPECT_EQ(window->RunCommand(ID_EXPORT_WAV), 1);
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(FileExists(cancelled));
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.contains(QStringLiteral("cancelled"))) << name.toStdString();
    EXPECT_TRUE(window->messages.empty());
}

// The chosen sound font is kept in the settings file's Sound section, next to the untouched Font
// section, handed to the sequencer, and handed to it again by the next window.
TEST_F(PlaybackUiTest, SoundFontChoiceIsKeptInTheSettingsFile) {
    ASSERT_TRUE(WriteWholeFile(settingsFile, "[Font]\r\nHeight=-16\r\n"));
    window->fileAnswers.push_back(FileChoice{"/fonts/piano.sf2", "piano.sf2"});
    EXPECT_EQ(window->RunCommand(ID_SOUND_FONT), 1);
    // The dialog's folder is kept too, as the last folder of any file dialog.
    EXPECT_EQ(ReadBytes(settingsFile), "[Font]\r\nHeight=-16\r\n[Folders]\r\nLastFolder=/fonts/\r\n"
                                       "[Sound]\r\nSoundFont=/fonts/piano.sf2\r\n");
    EXPECT_EQ(seq->soundFonts.back(), "/fonts/piano.sf2");

    window->RunCommand(ID_SOUND_FONT); // cancelled: nothing changes
    EXPECT_EQ(seq->soundFonts.size(), 2u);

    auto next = std::make_unique<TestWindow>(settingsFile);
    next->OnInitDialog();
    auto fake = std::make_unique<FakeSequencer>();
    FakeSequencer* nextSeq = fake.get();
    ConnectFeatureCommands(*next, std::move(fake));
    EXPECT_EQ(nextSeq->soundFonts, std::vector<std::string>{"/fonts/piano.sf2"});
}

} // namespace

} // namespace zezi
