// The main window at start, its menu, its layout when resized, the about box and closing.
#include "UiTestWindow.h"

#include "files/Profile.h"
#include "files/WindowFrame.h"
#include "ui/CErrorListPanel.h"
#include "ui/CScoreBox.h"
#include "ui/ControlIds.h"
#include "ui/DialogTemplate.h"
#include "ui/MenuTemplate.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace zezi {

TEST_F(UiTest, StartsWithEighteenNamedTabsAndClearControls) {
    EXPECT_EQ(window->windowTitle(), "zezi");
    EXPECT_EQ(window->ControlsReady(), 1);
    EXPECT_EQ(window->Refreshing(), 0);
    ASSERT_EQ(window->TabStrip()->count(), 18);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(window->TabCaption(i), QString("パート #%1").arg(i + 1));
        EXPECT_EQ(ws().Part(i).TabName, QString("パート #%1").arg(i + 1).toStdString());
    }
    EXPECT_EQ(window->SelectedTab(), 0);
    EXPECT_EQ(ws().CurrentIndex(), 0);
    EXPECT_EQ(window->TabNameBox()->text(), "パート #1");
    EXPECT_FALSE(window->IncludeBox()->isChecked());
    EXPECT_FALSE(window->SoloBox()->isChecked());
    EXPECT_FALSE(window->MenuAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(window->MenuAction(ID_EDIT_REDO)->isEnabled());
    EXPECT_EQ(window->PositionSlider()->minimum(), 0);
    EXPECT_EQ(window->PositionSlider()->maximum(), 100);
    EXPECT_EQ(window->PositionSlider()->value(), 0);
    EXPECT_TRUE(window->ScoreBox()->toPlainText().isEmpty());
    EXPECT_FALSE(window->windowIcon().isNull());
}

// Every item of the menu bar with its text (label, tab, shortcut shown) and command, in order.
TEST_F(UiTest, MenuBarHoldsEveryItemOfTheTemplate) {
    const QList<QAction*> popups = window->menuBar()->actions();
    const auto menu = MainMenuTemplate();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(menu.size()));
    const QStringList titles{"ファイル(&F)", "編集(&E)", "ヘルプ(&H)", "設定(&O)", "表示(&V)"};
    for (qsizetype p = 0; p < popups.size(); ++p) {
        EXPECT_EQ(popups[p]->text(), titles[p]);
        const QList<QAction*> items = popups[p]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menu[p].items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            const MenuItemTemplate& item = menu[p].items[i];
            if (item.command == 0) {
                EXPECT_TRUE(items[i]->isSeparator());
                continue;
            }
            EXPECT_EQ(items[i], window->MenuAction(item.command));
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(item.text));
        }
    }
    EXPECT_EQ(window->MenuAction(ID_EDIT_CUT)->text(), "切り取り(&T)\tCtrl+X");
    EXPECT_EQ(window->MenuAction(ID_FILE_SAVE_PROJECT)->text(), "ABCプロジェクトを保存(&S)...\tCtrl+Shift+S");
}

// Features whose handlers are connected elsewhere stay grey, item and button, until connected;
// connecting one enables its item and button and routes both (and its key) to the handler.
TEST_F(UiTest, CommandsWithoutHandlerAreGreyUntilConnected) {
    const std::pair<int, int> features[] = {
        {ID_FILE_OPEN_SCORE, IDC_OPEN_SCORE_BUTTON},
        {ID_FILE_SAVE_SCORE, IDC_SAVE_SCORE_BUTTON},
        {ID_FILE_SAVE_SCORE_AS, IDC_SAVE_AS_BUTTON},
        {ID_FILE_OPEN_PROJECT, IDC_OPEN_PROJECT_BUTTON},
        {ID_FILE_SAVE_PROJECT, IDC_SAVE_PROJECT_BUTTON},
        {ID_PLAY, IDC_PLAY_BUTTON},
        {ID_STOP, IDC_STOP_BUTTON},
        {ID_ERROR_CHECK, IDC_ERROR_CHECK_BUTTON},
    };
    for (const auto& [command, button] : features) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(window->Control(button)->isEnabled());
        if (QAction* item = window->MenuAction(command)) {
            EXPECT_FALSE(item->isEnabled());
        }
        EXPECT_EQ(window->RunCommand(command), 0);
    }
    for (int command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, ID_EDIT_SELECT_ALL,
                        ID_APP_ABOUT, ID_FONT, ID_APP_EXIT})
        EXPECT_TRUE(window->MenuAction(command)->isEnabled()) << command;

    int runs = 0;
    window->ConnectCommand(ID_PLAY, [&] { ++runs; });
    auto* play = qobject_cast<QPushButton*>(window->Control(IDC_PLAY_BUTTON));
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(window->MenuAction(ID_PLAY)->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    window->MenuAction(ID_PLAY)->trigger();
    QTest::keyClick(window->TabNameBox(), Qt::Key_F11);
    EXPECT_EQ(runs, 3);
}

// Controls sit where the template puts them, converted with the dialog font's base units; the
// labels, check boxes and the text button are fitted to their texts, and the controls beside them
// give way (next test).
TEST_F(UiTest, ControlsArePlacedAsTheTemplateSays) {
    const DialogUnits units = DialogUnits::FromFont(window->font());
    EXPECT_EQ(units.baseY, QFontInfo(window->font()).pixelSize());
    for (const ControlTemplate& t : MainDialogTemplate()) {
        if (t.id == 0 || t.kind == ControlKind::Label || t.kind == ControlKind::CheckBox ||
            t.kind == ControlKind::PushButton)
            continue;
        QRect placed = window->Control(t.id)->geometry();
        // The error list, shown at first, shares the score box's place, under it.
        if (t.id == IDC_SCORE_BOX) {
            ASSERT_TRUE(window->ErrorList()->isVisible());
            EXPECT_LT(placed.height(), units.ToPixels(t).height());
            placed = placed.united(window->ErrorList()->geometry());
        }
        // The slider's lower edge gives way to the time label under it.
        if (t.kind == ControlKind::Slider) {
            EXPECT_LE(placed.bottom(), units.ToPixels(t).bottom());
            placed.setBottom(units.ToPixels(t).bottom());
        }
        EXPECT_EQ(placed, units.ToPixels(t)) << t.id;
    }
    EXPECT_EQ(window->ClientArea()->size(), units.ClientSize());
    EXPECT_EQ(window->minimumSize(), units.ClientSize());
}

// Every text is whole (its control at least as large as the text needs) and no control touches
// another, except the tab strip, which frames the controls placed on it.
TEST_F(UiTest, NoTextIsCutAndNoControlTouchesItsNeighbour) {
    QList<QWidget*> controls = window->ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    controls.removeOne(window->TabStrip());
    for (QWidget* control : controls) {
        const QString text = qobject_cast<QLabel*>(control) ? qobject_cast<QLabel*>(control)->text()
                             : qobject_cast<QAbstractButton*>(control)
                                 ? qobject_cast<QAbstractButton*>(control)->text()
                                 : QString();
        SCOPED_TRACE(text.toStdString());
        if (!text.isEmpty()) {
            EXPECT_GE(control->width(), control->sizeHint().width());
            EXPECT_GE(control->height(), control->fontMetrics().height());
        }
        for (QWidget* other : controls) {
            if (other != control) {
                EXPECT_FALSE(control->geometry().adjusted(-1, -1, 1, 1).intersects(other->geometry()))
                    << other->metaObject()->className() << " at " << other->x() << "," << other->y();
            }
        }
    }
}

// At the default font the whole window, with a title bar and frame as tall as the common desktops
// draw them, fits a 1366x768 screen above a 40-pixel task bar, and may be made no smaller than it
// starts.
TEST_F(UiTest, WindowFitsALaptopScreenAboveATaskBar) {
    const QSize screen(1366, 768 - 40);
    const int titleBarAndFrame = 48;
    const int sideFrames = 16;
    const QSize framed = window->size() + QSize(sideFrames, titleBarAndFrame);
    EXPECT_LE(framed.width(), screen.width());
    EXPECT_LE(framed.height(), screen.height());
    EXPECT_LE(window->minimumSize().height(), window->height());
    EXPECT_GE(window->ClientArea()->height(), window->minimumSize().height() - window->menuBar()->height());
}

// Enter and Space on a focused push button press it; Enter closes nothing.
TEST_F(UiTest, EnterAndSpaceOnAFocusedButtonPressIt) {
    int runs = 0;
    window->ConnectCommand(ID_ERROR_CHECK, [&] { ++runs; });
    QWidget* button = window->Control(IDC_ERROR_CHECK_BUTTON);
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(button, key);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->messages.empty());
}

// Tab walks through the controls without stopping on the tab strip's scroll arrows.
TEST_F(UiTest, TabOrderSkipsTheTabStripScrollArrows) {
    window->Control(IDC_PLAY_BUTTON)->setFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 40 && !visited.contains(QApplication::focusWidget()); ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(visited.contains(window->TabStrip()->tabBar()));
    EXPECT_TRUE(visited.contains(window->ScoreBox()) || visited.contains(window->TabNameBox()));
    for (QWidget* widget : visited)
        EXPECT_EQ(qobject_cast<QToolButton*>(widget), nullptr) << widget->objectName().toStdString();
}

// Growing the window by 100 pixels each way widens the list, slider, tab strip, tab-name box,
// tone box and score box by 100 and makes the tab strip and score box 100 taller; nothing else
// moves or changes size.
TEST_F(UiTest, ResizingMovesOnlyTheRightAndBottomEdgesOfSixControls) {
    std::map<int, QRect> before;
    for (const ControlTemplate& t : MainDialogTemplate())
        if (t.id != 0)
            before[t.id] = window->Control(t.id)->geometry();
    window->resize(window->width() + 100, window->height() + 100);
    QCoreApplication::processEvents();

    const std::map<int, QSize> growth{
        {IDC_INSTRUMENT_LIST, {100, 0}}, {IDC_POSITION_SLIDER, {100, 0}}, {IDC_TAB_STRIP, {100, 100}},
        {IDC_TAB_NAME_BOX, {100, 0}},    {IDC_TONE_BOX, {100, 0}},        {IDC_SCORE_BOX, {100, 100}},
    };
    for (const auto& [id, rect] : before) {
        const QRect now = window->Control(id)->geometry();
        const auto it = growth.find(id);
        const QSize grow = it == growth.end() ? QSize(0, 0) : it->second;
        EXPECT_EQ(now.topLeft(), rect.topLeft()) << id;
        EXPECT_EQ(now.size(), rect.size() + grow) << id;
    }
}

TEST_F(UiTest, AboutBoxIsTheVersionDialog) {
    window->MenuAction(ID_APP_ABOUT)->trigger();
    ASSERT_EQ(window->dialogTitles.size(), 1u);
    EXPECT_EQ(window->dialogTitles[0], "バージョン情報 zezi");
}

TEST_F(UiTest, EscapeDoesNothing) {
    for (QWidget* control :
         {static_cast<QWidget*>(window->ScoreBox()), static_cast<QWidget*>(window->TabNameBox()),
          static_cast<QWidget*>(window->InstrumentList())}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->messages.empty());
}

// Enter in a single-line box is no way out of the window.
TEST_F(UiTest, EnterDoesNotCloseTheWindow) {
    Type(window->ScoreBox(), "C");
    QTest::keyClick(window->TabNameBox(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(UiTest, ClosingWithoutChangesAsksNothing) {
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->messages.empty());
}

// Closing with tabs 3 and 7 modified shows tab 3 and asks once; No keeps the window open on tab 3
// with its text in the score box, Yes closes it.
TEST_F(UiTest, ClosingWithChangesShowsTheFirstModifiedTabAndAsks) {
    for (int tab : {2, 6}) {
        SwitchToTab(tab);
        Type(window->ScoreBox(), QString("T%1").arg(tab + 1));
    }
    SwitchToTab(10);

    window->answers = {ANSWER_NO};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0].text,
              "編集内容が保存されていないタブがあります。終了してもよろしいですか？");
    EXPECT_EQ(window->messages[0].caption, "終了");
    EXPECT_EQ(window->messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(window->messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->SelectedTab(), 2);
    EXPECT_EQ(ws().CurrentIndex(), 2);
    EXPECT_EQ(window->ScoreBox()->toPlainText(), "T3");

    window->answers = {ANSWER_YES};
    window->RunCommand(ID_APP_EXIT);
    EXPECT_EQ(window->messages.size(), 2u);
    EXPECT_FALSE(window->isVisible());
}

// The window's place is kept in Didu_Vavuz.ini [Window] when it closes and taken at the next start
// when it fits the screen as it is now; a place off the screen or too large is not taken.
TEST_F(UiTest, WindowPlaceIsRememberedWhenItFits) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize startSize = window->size();
    const QRect placed(screen.topLeft() + QPoint(30, 20), startSize + QSize(40, 10));
    window->setGeometry(placed);
    ASSERT_TRUE(window->close());
    ProfileDocument doc;
    ASSERT_TRUE(LoadProfileFile(settingsFile, doc));
    EXPECT_EQ(ReadWindowFrame(doc, "Window"),
              (WindowFrame{placed.left(), placed.top(), placed.width(), placed.height()}));

    window = OpenWindow();
    EXPECT_EQ(window->geometry(), placed);

    const WindowFrame outside[] = {
        {screen.left() + 30, screen.top() + 20, screen.width(), placed.height()},
        {screen.right() - 10, screen.top() + 20, placed.width(), placed.height()},
    };
    for (const WindowFrame& place : outside) {
        window.reset();
        WriteWindowFrame(doc, "Window", place);
        ASSERT_TRUE(SaveProfileFile(settingsFile, doc));
        window = OpenWindow();
        EXPECT_EQ(window->size(), startSize) << place.x;
    }
}

// With the settings file in a folder that is not there yet, closing creates it to keep the place.
TEST_F(UiTest, ClosingCreatesTheSettingsFolderToKeepThePlace) {
    window.reset();
    settingsFile = folder.filePath("config/zezi/Didu_Vavuz.ini").toStdString();
    window = OpenWindow();
    ASSERT_TRUE(window->close());
    ProfileDocument doc;
    ASSERT_TRUE(LoadProfileFile(settingsFile, doc));
    EXPECT_TRUE(ReadWindowFrame(doc, "Window"));
}

} // namespace zezi
