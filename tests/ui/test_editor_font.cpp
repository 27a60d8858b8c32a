// The editor font: read from the settings file at start, chosen in the font chooser, written at once.
#include "UiTestWindow.h"

#include "files/Cp932.h"
#include "files/Profile.h"
#include "support/FileBytes.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/EditorFont.h"

#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>

namespace zezi {

TEST_F(UiTest, FirstRunUsesTheDefaultsAndCreatesNoFile) {
    const LogFontFields& f = window->EditorFontFields();
    EXPECT_EQ(f, LogFontFields{});
    EXPECT_EQ(f.FaceName, "ＭＳ ゴシック");
    EXPECT_EQ(f.Height, 18);
    EXPECT_EQ(f.Weight, 400);
    EXPECT_EQ(f.CharSet, 128);
    EXPECT_EQ(window->ScoreBox()->font().families().value(0), "ＭＳ ゴシック");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(settingsFile)));
}

TEST_F(UiTest, CancellingTheChooserWritesNothing) {
    const QFont before = window->ScoreBox()->font();
    window->MenuAction(ID_FONT)->trigger();
    ASSERT_EQ(window->fontRequests.size(), 1u);
    // The chooser opens on the face and size the box really shows.
    const QFontInfo shown(before);
    EXPECT_EQ(window->fontRequests[0].family(), shown.family());
    EXPECT_NEAR(window->fontRequests[0].pointSizeF(), shown.pointSizeF(), 0.01);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(settingsFile)));
    EXPECT_EQ(window->ScoreBox()->font(), before);
}

// A chosen italic font of 16 pixels is written at once as the fourteen keys in order (Height -16,
// Italic 1) and is the score box's font at the next start.
TEST_F(UiTest, ChosenFontIsWrittenAtOnceAndRestoredAtTheNextStart) {
    QFont chosen("Noto Sans CJK JP");
    chosen.setPixelSize(16);
    chosen.setItalic(true);
    chosen.setWeight(QFont::Bold);
    window->fontAnswers = {chosen};
    window->MenuAction(ID_FONT)->trigger();

    EXPECT_EQ(ReadBytes(settingsFile),
              "[Font]\r\nHeight=-16\r\nWidth=0\r\nEscapement=0\r\nOrientation=0\r\n"
              "Weight=700\r\nItalic=1\r\nUnderline=0\r\nStrikeOut=0\r\nCharSet=128\r\n"
              "OutPrecision=0\r\nClipPrecision=0\r\nQuality=0\r\nPitchAndFamily=0\r\n"
              "FaceName=Noto Sans CJK JP\r\n");
    EXPECT_TRUE(window->ScoreBox()->font().italic());

    window.reset();
    window = OpenWindow();
    const QFont restored = window->ScoreBox()->font();
    EXPECT_TRUE(restored.italic());
    EXPECT_EQ(restored.pixelSize(), 16);
    EXPECT_EQ(restored.weight(), QFont::Bold);
    EXPECT_EQ(restored.families().value(0), "Noto Sans CJK JP");
}

// OK in the toolkit's chooser without a change keeps every stored value, also those the system
// shows otherwise (a face it does not have, weight 0 for the default, Italic 255): the file's bytes
// stay as they were and the box keeps its font.
TEST_F(UiTest, ChooserOkWithoutChangeKeepsTheStoredFont) {
    const std::string stored = "[Font]\r\nHeight=18\r\nWidth=0\r\nEscapement=0\r\nOrientation=0\r\n"
                               "Weight=0\r\nItalic=255\r\nUnderline=0\r\nStrikeOut=0\r\nCharSet=128\r\n"
                               "OutPrecision=3\r\nClipPrecision=2\r\nQuality=1\r\nPitchAndFamily=49\r\n"
                               "FaceName=" +
                               Utf8ToCp932("ＭＳ ゴシック") + "\r\n[Other]\r\nKey = kept\r\n";
    WriteBytes(settingsFile, stored);
    window.reset();
    window = OpenWindow();
    const LogFontFields before = window->EditorFontFields();
    const QFont boxFont = window->ScoreBox()->font();
    window->realFontChooser = true;
    QTimer::singleShot(0, [] {
        if (auto* chooser = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
            chooser->accept();
    });
    window->MenuAction(ID_FONT)->trigger();
    ASSERT_EQ(window->fontRequests.size(), 1u);
    EXPECT_EQ(ReadBytes(settingsFile), stored);
    EXPECT_EQ(window->EditorFontFields(), before);
    EXPECT_EQ(window->ScoreBox()->font(), boxFont);
}

// Fields Qt has no use for keep the values read, and a face name is CP932 in the file.
TEST_F(UiTest, FieldsQtDoesNotUseRoundTrip) {
    const std::string face = Utf8ToCp932("ＭＳ 明朝");
    const std::pair<const char*, std::string> keys[] = {
        {"Height", "20"}, {"Width", "7"},     {"Escapement", "5"},      {"Orientation", "3"},
        {"Quality", "2"}, {"CharSet", "384"}, {"PitchAndFamily", "49"}, {"FaceName", face},
    };
    ProfileDocument doc;
    for (const auto& [key, value] : keys)
        doc.SetString("Font", key, value);
    ASSERT_TRUE(SaveProfileFile(settingsFile, doc));
    window.reset();
    window = OpenWindow();
    const LogFontFields read = window->EditorFontFields();
    EXPECT_EQ(read.CharSet, 128); // the low 8 bits of 384
    EXPECT_EQ(read.FaceName, "ＭＳ 明朝");

    // The chooser answers with the font in use, only underlined.
    QFont chosen = window->ScoreBox()->font();
    chosen.setUnderline(true);
    window->fontAnswers = {chosen};
    window->MenuAction(ID_FONT)->trigger();
    const LogFontFields written = ReadEditorFont(settingsFile);
    EXPECT_EQ(written.Height, 20);
    EXPECT_EQ(written.Width, 7);
    EXPECT_EQ(written.Escapement, 5);
    EXPECT_EQ(written.Orientation, 3);
    EXPECT_EQ(written.Quality, 2);
    EXPECT_EQ(written.CharSet, 128);
    EXPECT_EQ(written.PitchAndFamily, 49);
    EXPECT_EQ(written.Underline, 1);
    EXPECT_EQ(written.FaceName, "ＭＳ 明朝");
    ProfileDocument saved;
    ASSERT_TRUE(LoadProfileFile(settingsFile, saved));
    EXPECT_EQ(saved.GetString("Font", "FaceName", ""), face);
}

// Height: negative is the character height in pixels, positive the cell height (ascent plus
// descent), which comes out a little smaller as a character height.
TEST(EditorFont, HeightFollowsTheSignRule) {
    TestApp();
    LogFontFields f;
    f.FaceName = "Noto Sans Mono CJK JP";
    f.Height = -16;
    EXPECT_EQ(ToQFont(f).pixelSize(), 16);
    f.Height = 24;
    const QFont cell = ToQFont(f);
    EXPECT_GT(cell.pixelSize(), 0);
    EXPECT_LE(cell.pixelSize(), 24);
    EXPECT_NEAR(QFontMetricsF(cell).ascent() + QFontMetricsF(cell).descent(), 24.0, 1.5);
}

// With the settings file in a configuration folder that is not there yet, the first chosen font
// creates the folder and then the file.
TEST_F(UiTest, ChosenFontCreatesTheSettingsFolder) {
    window.reset();
    settingsFile = folder.filePath("config/zezi/Didu_Vavuz.ini").toStdString();
    window = OpenWindow();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("config")));
    window->fontAnswers = {QFont("Noto Sans CJK JP")};
    window->MenuAction(ID_FONT)->trigger();
    EXPECT_NE(ReadBytes(settingsFile).find("FaceName=Noto Sans CJK JP\r\n"), std::string::npos);
}

} // namespace zezi
