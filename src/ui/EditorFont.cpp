// A font description of the settings file in; the score box's Qt font out, and the chooser's answer back.
#include "ui/EditorFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace zezi {

namespace {

// Japanese faces that stand in when the face of the file is not on this system.
QStringList FallbackFaces() {
    return QStringList() << "Noto Sans Mono CJK JP"
                         << "Noto Sans CJK JP"
                         << "IPAGothic"
                         << "VL Gothic";
}

// The pixel size of a positive (cell) height: the font is measured at that size and scaled so
// that its ascent plus descent is the height asked for.
int PixelSizeOfCellHeight(const QFont& font, int cellHeight) {
    QFont probe = font;
    probe.setPixelSize(cellHeight);
    const qreal measured = QFontMetricsF(probe).ascent() + QFontMetricsF(probe).descent();
    if (measured <= 0)
        return cellHeight;
    return qMax(1, qRound(cellHeight * cellHeight / measured));
}

double LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// The character height of a font in pixels, whether it was given in pixels or points.
int CharacterPixels(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF() * LogicalDpi() / 72.0);
    return QFontInfo(font).pixelSize();
}

std::uint8_t FlagOf(bool on) {
    return on ? 1 : 0;
}

} // namespace

QFont ToQFont(const LogFontFields& f) {
    QFont font;
    QStringList faces{QString::fromStdString(f.FaceName)};
    faces << FallbackFaces();
    font.setFamilies(faces);
    font.setStyleHint(QFont::TypeWriter);
    if (f.Weight > 0)
        font.setWeight(static_cast<QFont::Weight>(qBound(1, static_cast<int>(f.Weight), 1000)));
    font.setItalic(f.Italic != 0);
    font.setUnderline(f.Underline != 0);
    font.setStrikeOut(f.StrikeOut != 0);
    if (f.Height < 0)
        font.setPixelSize(-f.Height);
    else if (f.Height > 0)
        font.setPixelSize(PixelSizeOfCellHeight(font, f.Height));
    return font;
}

LogFontFields FromQFont(const QFont& chosen, const QFont& shown, const LogFontFields& inUse) {
    LogFontFields f = inUse;
    const int pixels = CharacterPixels(chosen);
    if (pixels != CharacterPixels(shown))
        f.Height = -pixels;
    if (chosen.family() != shown.family() && !chosen.family().isEmpty())
        f.FaceName = chosen.family().toStdString();
    if (chosen.weight() != shown.weight())
        f.Weight = static_cast<int>(chosen.weight());
    if (chosen.italic() != shown.italic())
        f.Italic = FlagOf(chosen.italic());
    if (chosen.underline() != shown.underline())
        f.Underline = FlagOf(chosen.underline());
    if (chosen.strikeOut() != shown.strikeOut())
        f.StrikeOut = FlagOf(chosen.strikeOut());
    return f;
}

QFont ResolvedFont(const QFont& font) {
    const QFontInfo info(font);
    QFont resolved(info.family());
    resolved.setPointSizeF(info.pointSizeF());
    resolved.setWeight(info.weight() > 0 ? static_cast<QFont::Weight>(info.weight()) : QFont::Normal);
    resolved.setItalic(info.italic());
    resolved.setUnderline(font.underline());
    resolved.setStrikeOut(font.strikeOut());
    return resolved;
}

} // namespace zezi
