// Score text as CP932 bytes in; the text the score box shows, and box positions of byte offsets and back,
// out.
#include "ui/ScoreText.h"

#include "engine/SourceReader.h"
#include "files/Cp932.h"

namespace {

// How many bytes the decoder takes as one character at i, and how many box positions it becomes.
// Mirrors the decoder: a double-byte pair that does not decode becomes one replacement character
// for its lead byte, and decoding goes on at the next byte.
struct Unit {
    std::size_t bytes;
    int positions;
};

Unit UnitAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        return {2, 1};
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
        const QString decoded = QString::fromStdString(Cp932ToUtf8(text.substr(i, 2)));
        if (!decoded.startsWith(QChar::ReplacementCharacter))
            return {2, static_cast<int>(decoded.size())};
    }
    return {1, 1};
}

} // namespace

QString ScoreTextForBox(std::string_view cp932) {
    QString text = QString::fromStdString(Cp932ToUtf8(cp932));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string ScoreTextFromBox(const QString& rawText) {
    QString text = rawText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return Utf8ToCp932(text.toStdString());
}

int BoxPositionOfByte(std::string_view cp932, std::size_t offset) {
    int position = 0;
    std::size_t i = 0;
    while (i < cp932.size()) {
        const Unit unit = UnitAt(cp932, i);
        if (i + unit.bytes > offset)
            break;
        i += unit.bytes;
        position += unit.positions;
    }
    return position;
}

std::vector<int> BoxPositionsOfBytes(std::string_view cp932) {
    std::vector<int> positions(cp932.size() + 1, 0);
    int position = 0;
    std::size_t i = 0;
    while (i < cp932.size()) {
        const Unit unit = UnitAt(cp932, i);
        for (std::size_t k = 0; k < unit.bytes; ++k)
            positions[i + k] = position;
        i += unit.bytes;
        position += unit.positions;
    }
    positions[cp932.size()] = position;
    return positions;
}

std::size_t ByteOfBoxPosition(std::string_view cp932, int position) {
    int at = 0;
    std::size_t i = 0;
    while (i < cp932.size()) {
        const Unit unit = UnitAt(cp932, i);
        if (at + unit.positions > position)
            break;
        i += unit.bytes;
        at += unit.positions;
    }
    return i;
}
