// Score text as CP932 bytes in; the text the score box shows, and box positions of byte offsets and back,
// out.
#include "ui/ScoreText.h"

#include "engine/SourceReader.h"
#include "files/Cp932.h"

#include <algorithm>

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

// A place in the text: a byte offset and the box position of the character there.
struct Place {
    std::size_t byte = 0;
    int position = 0;
};

// Walks the text character by character until stop(place, character) is true; returns that place,
// or the end of the text.
template <typename Stop> Place WalkUntil(std::string_view text, Stop stop) {
    Place at;
    while (at.byte < text.size()) {
        const Unit unit = UnitAt(text, at.byte);
        if (stop(at, unit))
            break;
        at.byte += unit.bytes;
        at.position += unit.positions;
    }
    return at;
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
    return WalkUntil(cp932, [&](Place at, Unit unit) { return at.byte + unit.bytes > offset; }).position;
}

std::vector<int> BoxPositionsOfBytes(std::string_view cp932) {
    std::vector<int> positions(cp932.size() + 1, 0);
    const Place end = WalkUntil(cp932, [&](Place at, Unit unit) {
        std::fill_n(positions.begin() + static_cast<std::ptrdiff_t>(at.byte), unit.bytes, at.position);
        return false;
    });
    positions[cp932.size()] = end.position;
    return positions;
}

std::size_t ByteOfBoxPosition(std::string_view cp932, int position) {
    return WalkUntil(cp932, [&](Place at, Unit unit) { return at.position + unit.positions > position; })
        .byte;
}
