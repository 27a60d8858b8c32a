// The main window's control template in dialog units in; control rectangles in pixels out.
#include "ui/DialogTemplate.h"

#include "ui/ControlIds.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <array>

namespace zezi {

namespace {

using K = ControlKind;

constexpr std::array kTemplate{
    ControlTemplate{IDC_PLAY_BUTTON, K::IconButton, 15, 16, 36, 36, ""},
    ControlTemplate{IDC_STOP_BUTTON, K::IconButton, 61, 28, 23, 23, ""},
    ControlTemplate{IDC_OPEN_PROJECT_BUTTON, K::IconButton, 101, 27, 23, 23, ""},
    ControlTemplate{IDC_SAVE_PROJECT_BUTTON, K::IconButton, 129, 27, 23, 23, ""},
    ControlTemplate{0, K::Label, 14, 77, 97, 8, "使用可能な音色番号"},
    ControlTemplate{IDC_TONE_NUMBER_BOX, K::ReadOnlyEdit, 15, 90, 137, 29, ""},
    ControlTemplate{IDC_INSTRUMENT_LIST, K::ListBox, 159, 6, 152, 114, ""},
    ControlTemplate{IDC_POSITION_SLIDER, K::Slider, 7, 131, 304, 15, ""},
    ControlTemplate{IDC_PLAY_TIME_LABEL, K::Label, 9, 146, 80, 8, "0:00 / 0:00"},
    ControlTemplate{IDC_TAB_STRIP, K::TabStrip, 7, 155, 304, 188, ""},
    ControlTemplate{IDC_OPEN_SCORE_BUTTON, K::IconButton, 15, 177, 23, 23, ""},
    ControlTemplate{IDC_SAVE_SCORE_BUTTON, K::IconButton, 42, 177, 23, 23, ""},
    ControlTemplate{IDC_SAVE_AS_BUTTON, K::IconButton, 69, 177, 23, 23, ""},
    ControlTemplate{0, K::Label, 152, 179, 22, 8, "TAB名:"},
    ControlTemplate{IDC_TAB_NAME_BOX, K::LineEdit, 177, 175, 127, 14, ""},
    ControlTemplate{0, K::Label, 153, 195, 16, 8, "音色:"},
    ControlTemplate{IDC_TONE_BOX, K::ReadOnlyEdit, 177, 193, 127, 14, ""},
    ControlTemplate{IDC_INCLUDE_BOX, K::CheckBox, 17, 203, 84, 10, "このパートを演奏に含める"},
    ControlTemplate{IDC_ERROR_CHECK_BUTTON, K::PushButton, 99, 207, 51, 19, "エラーチェック"},
    ControlTemplate{IDC_SOLO_BOX, K::CheckBox, 17, 217, 82, 10, "このパートをソロ演奏する"},
    ControlTemplate{IDC_CURSOR_POSITION, K::Label, 177, 215, 127, 8, ""},
    ControlTemplate{IDC_SCORE_BOX, K::ScoreEdit, 14, 231, 290, 104, ""},
};

} // namespace

std::span<const ControlTemplate> MainDialogTemplate() {
    return kTemplate;
}

QFont DialogFont() {
    // The template's own face first; on systems without it, a Japanese face of the same kind.
    QFont font;
    font.setFamilies(QStringList{"MS UI Gothic", "Noto Sans CJK JP", "IPAPGothic", "VL PGothic"});
    font.setPointSize(9);
    return font;
}

DialogUnits DialogUnits::FromFont(const QFont& font) {
    QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogUnits units;
    units.baseX = (letters / 26 + 1) / 2;
    // The template was laid out for a face whose kana are narrower than a full-width character;
    // with a face of full-width kana its Japanese labels only fit when a horizontal unit is at
    // least a sixth of a full-width character (four units are a base unit).
    const int fullWidth = metrics.horizontalAdvance(QStringLiteral("\u3042"));
    units.baseX = qMax(units.baseX, (fullWidth * 2 + 2) / 3);
    units.baseY = QFontInfo(font).pixelSize();
    if (units.baseX < 1)
        units.baseX = 1;
    if (units.baseY < 1)
        units.baseY = 1;
    return units;
}

QRect DialogUnits::ToPixels(const ControlTemplate& control) const {
    const int left = ToPixelsX(control.x);
    const int top = ToPixelsY(control.y);
    const int right = ToPixelsX(control.x + control.width);
    const int bottom = ToPixelsY(control.y + control.height);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnits::ClientSize() const {
    return QSize(ToPixelsX(kDialogClientWidth), ToPixelsY(kDialogClientHeight));
}

} // namespace zezi
