// The menu bar and the accelerator table as data in; the items and key bindings of the window out.
#include "ui/MenuTemplate.h"

#include "ui/ControlIds.h"

#include <array>

namespace zezi {

namespace {

// Holds the menus and the keys as two separate sets of constant tables that meet only in the
// command numbers. The shortcut in an item's text is just a label: a key reaches its command
// through kAccelerators, so changing a shortcut means editing both places. The menu side is handed
// out as a view of the tables, the key side through a search for one key press. In an item's text,
// & marks the letter that picks it from the keyboard, and the tempo items must stay next to each
// other to form one radio run.
constexpr std::array kFileItems{
    MenuItemTemplate{"ABCファイルを開く(&O)...\tCtrl+O", ID_FILE_OPEN_SCORE},
    MenuItemTemplate{"ABCファイルを保存(&S)\tCtrl+S", ID_FILE_SAVE_SCORE},
    MenuItemTemplate{"ABCファイルを名前を付けて保存(&A)...", ID_FILE_SAVE_SCORE_AS},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"ABCプロジェクトを開く(&O)...\tCtrl+Shift+O", ID_FILE_OPEN_PROJECT},
    MenuItemTemplate{"ABCプロジェクトを保存(&S)...\tCtrl+Shift+S", ID_FILE_SAVE_PROJECT},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"再生(&P)\tF11", ID_PLAY},
    MenuItemTemplate{"カーソル位置から再生(&C)\tShift+F11", ID_PLAY_FROM_CURSOR},
    MenuItemTemplate{"選択範囲を再生(&E)\tCtrl+F11", ID_PLAY_SELECTION},
    MenuItemTemplate{"停止(&T)\tF12", ID_STOP},
    MenuItemTemplate{"MIDIファイルに書き出す(&M)...", ID_EXPORT_MIDI},
    MenuItemTemplate{"WAVファイルに書き出す(&W)...", ID_EXPORT_WAV},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"ループ再生(&L)", ID_LOOP_PLAY, MenuCheck::Toggle},
    MenuItemTemplate{"このパートだけ", ID_PLAY_PART_ONLY, MenuCheck::Toggle},
    MenuItemTemplate{"テンポ 50%", ID_TEMPO_50, MenuCheck::Radio},
    MenuItemTemplate{"テンポ 75%", ID_TEMPO_75, MenuCheck::Radio},
    MenuItemTemplate{"テンポ 100%", ID_TEMPO_100, MenuCheck::Radio},
    MenuItemTemplate{"テンポ 125%", ID_TEMPO_125, MenuCheck::Radio},
    MenuItemTemplate{"テンポ 150%", ID_TEMPO_150, MenuCheck::Radio},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"zeziの終了(&X)", ID_APP_EXIT},
};

// Undo, redo, select all and the two error jumps have entries in kAccelerators; the other
// shortcuts shown here do not.
constexpr std::array kEditItems{
    MenuItemTemplate{"元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO},
    MenuItemTemplate{"やり直し(&R)\tCtrl+Y", ID_EDIT_REDO},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"切り取り(&T)\tCtrl+X", ID_EDIT_CUT},
    MenuItemTemplate{"コピー(&C)\tCtrl+C", ID_EDIT_COPY},
    MenuItemTemplate{"貼り付け(&P)\tCtrl+V", ID_EDIT_PASTE},
    MenuItemTemplate{"削除(&D)\tDel", ID_EDIT_DELETE},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"すべて選択(&A)\tCtrl+A", ID_EDIT_SELECT_ALL},
    MenuItemTemplate{"", 0},
    MenuItemTemplate{"次のエラー(&N)\tF8", ID_EDIT_NEXT_ERROR},
    MenuItemTemplate{"前のエラー(&B)\tShift+F8", ID_EDIT_PREVIOUS_ERROR},
};

constexpr std::array kHelpItems{
    MenuItemTemplate{"zeziのバージョン情報(&A)...", ID_APP_ABOUT},
};

constexpr std::array kSettingsItems{
    MenuItemTemplate{"フォント設定(&F)...", ID_FONT},
    MenuItemTemplate{"音源ファイルの設定(&S)...", ID_SOUND_FONT},
};

constexpr std::array kViewItems{
    MenuItemTemplate{"ピアノロール(&P)\tCtrl+R", ID_VIEW_PIANO_ROLL},
    MenuItemTemplate{"エラー一覧(&L)", ID_VIEW_ERROR_LIST},
};

// The pop-ups hold spans that point into the item arrays above and copy nothing. A new item needs
// no count changed, because each array takes its size from its entries; a new pop-up must be added
// here to be part of the menu.
constexpr std::array kMenu{
    MenuPopupTemplate{"ファイル(&F)", kFileItems}, MenuPopupTemplate{"編集(&E)", kEditItems},
    MenuPopupTemplate{"ヘルプ(&H)", kHelpItems},   MenuPopupTemplate{"設定(&O)", kSettingsItems},
    MenuPopupTemplate{"表示(&V)", kViewItems},
};

constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
// Joining the two gives a flag set rather than a single modifier value; QKeyCombination accepts
// either.
constexpr auto kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The search stops at the first match, so a key combination entered twice would only ever give the
// command of its earlier entry. Otherwise the order has no effect.
const std::array kAccelerators{
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_Y), ID_EDIT_REDO},
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_A), ID_EDIT_SELECT_ALL},
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_Z), ID_EDIT_UNDO},
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_O), ID_FILE_OPEN_SCORE},
    AcceleratorTemplate{QKeyCombination(Qt::Key_F11), ID_PLAY},
    AcceleratorTemplate{QKeyCombination(kShift, Qt::Key_F11), ID_PLAY_FROM_CURSOR},
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_F11), ID_PLAY_SELECTION},
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_S), ID_FILE_SAVE_SCORE},
    AcceleratorTemplate{QKeyCombination(Qt::Key_F12), ID_STOP},
    AcceleratorTemplate{QKeyCombination(kCtrlShift, Qt::Key_S), ID_FILE_SAVE_PROJECT},
    AcceleratorTemplate{QKeyCombination(kCtrlShift, Qt::Key_O), ID_FILE_OPEN_PROJECT},
    AcceleratorTemplate{QKeyCombination(kCtrl, Qt::Key_R), ID_VIEW_PIANO_ROLL},
    AcceleratorTemplate{QKeyCombination(Qt::Key_F8), ID_EDIT_NEXT_ERROR},
    AcceleratorTemplate{QKeyCombination(Qt::ShiftModifier, Qt::Key_F8), ID_EDIT_PREVIOUS_ERROR},
};

} // namespace

// The span refers to a constant of static storage, so it stays valid as long as the program runs
// and the caller has nothing to free.
std::span<const MenuPopupTemplate> MainMenuTemplate() {
    return kMenu;
}

int AcceleratorCommand(QKeyCombination keys) {
    // The keypad flag says where a key is, not which modifier is held.
    const auto modifiers = keys.keyboardModifiers() & ~Qt::KeypadModifier;
    for (const auto& accelerator : kAccelerators) {
        // Comparing the whole modifier set keeps related keys apart: Ctrl+Shift+S does not stop at
        // the Ctrl+S entry but goes on to the one that saves the project.
        if (accelerator.keys.key() == keys.key() && accelerator.keys.keyboardModifiers() == modifiers)
            return accelerator.command;
    }
    // No entry may use 0 as its command, since the caller could not tell it from a key that is not
    // in the table.
    return 0;
}

} // namespace zezi
