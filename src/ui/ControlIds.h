// Command numbers, control ids and icon numbers of the main window: plain constants in, nothing out.
#pragma once

#include "workspace/WindowOps.h"

namespace zezi {

// Commands shared by menu items, accelerators and buttons.
inline constexpr int ID_FILE_OPEN_SCORE = 32798;
inline constexpr int ID_FILE_SAVE_SCORE = 32799;
inline constexpr int ID_FILE_SAVE_SCORE_AS = 32800;
inline constexpr int ID_FILE_OPEN_PROJECT = 32829;
inline constexpr int ID_FILE_SAVE_PROJECT = 32828;
inline constexpr int ID_PLAY = 32802;
inline constexpr int ID_STOP = 32817;
// Practice playback; the tempo items are ID_TEMPO_50 + 0 to 4 for 50 % to 150 % in steps of 25.
inline constexpr int ID_PLAY_FROM_CURSOR = 32870;
inline constexpr int ID_PLAY_SELECTION = 32871;
inline constexpr int ID_LOOP_PLAY = 32872;
inline constexpr int ID_PLAY_PART_ONLY = 32873;
inline constexpr int ID_TEMPO_50 = 32874;
inline constexpr int ID_TEMPO_75 = 32875;
inline constexpr int ID_TEMPO_100 = 32876;
inline constexpr int ID_TEMPO_125 = 32877;
inline constexpr int ID_TEMPO_150 = 32878;
inline constexpr int ID_APP_EXIT = 32803;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_DELETE = 32805;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_APP_ABOUT = 32807;
inline constexpr int ID_FONT = 32831;
inline constexpr int ID_VIEW_PIANO_ROLL = 32840;
// Error marks: the next and previous error in the score box, and the error list shown or hidden.
inline constexpr int ID_EDIT_NEXT_ERROR = 32850;
inline constexpr int ID_EDIT_PREVIOUS_ERROR = 32851;
inline constexpr int ID_VIEW_ERROR_LIST = 32852;
// Export of the play as a MIDI or WAV file, and the choice of sound font.
inline constexpr int ID_EXPORT_MIDI = 32860;
inline constexpr int ID_EXPORT_WAV = 32861;
inline constexpr int ID_SOUND_FONT = 32862;
// The error-check button has no menu item; its control id is its command.
inline constexpr int ID_ERROR_CHECK = 1022;

// Controls of the main window.
inline constexpr int IDC_SCORE_BOX = 1000;
inline constexpr int IDC_PLAY_BUTTON = 1002;
inline constexpr int IDC_POSITION_SLIDER = 1003;
inline constexpr int IDC_INSTRUMENT_LIST = 1004;
inline constexpr int IDC_STOP_BUTTON = 1005;
inline constexpr int IDC_OPEN_SCORE_BUTTON = 1006;
inline constexpr int IDC_SAVE_SCORE_BUTTON = 1010;
inline constexpr int IDC_SAVE_AS_BUTTON = 1011;
inline constexpr int IDC_OPEN_PROJECT_BUTTON = 1012;
inline constexpr int IDC_SAVE_PROJECT_BUTTON = 1013;
inline constexpr int IDC_TONE_BOX = 1014;
inline constexpr int IDC_TAB_STRIP = 1015;
inline constexpr int IDC_TAB_NAME_BOX = 1016;
inline constexpr int IDC_INCLUDE_BOX = 1017;
inline constexpr int IDC_SOLO_BOX = 1018;
inline constexpr int IDC_TONE_NUMBER_BOX = 1019;
inline constexpr int IDC_ERROR_CHECK_BUTTON = 1022;
inline constexpr int IDC_CURSOR_POSITION = 1023; // the caret's line and column
// Elapsed and total time of the play, under the slider's left end.
inline constexpr int IDC_PLAY_TIME_LABEL = 1040;

// Icons.
inline constexpr int IDI_APPLICATION_ICON = 128;
inline constexpr int IDI_PLAY = 134;
inline constexpr int IDI_PAUSE = 135;
inline constexpr int IDI_STOP = 136;
inline constexpr int IDI_OPEN_SCORE = 137;
inline constexpr int IDI_SAVE_SCORE = 138;
inline constexpr int IDI_SAVE_AS = 139;
inline constexpr int IDI_OPEN_PROJECT = 145;
inline constexpr int IDI_SAVE_PROJECT = 146;

} // namespace zezi
