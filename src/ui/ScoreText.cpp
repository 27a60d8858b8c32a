// Score text as CP932 bytes in; the text the score box shows, and box positions of byte offsets and back,
// out.
#include "ui/ScoreText.h"

#include "files/Cp932.h"
#include "output/TextPlace.h"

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
    return TextPlaceWalker(cp932).PlaceOf(offset).position;
}

std::vector<int> BoxPositionsOfBytes(std::string_view cp932) {
    std::vector<int> positions(cp932.size() + 1, 0);
    TextPlaceWalker walker(cp932);
    for (std::size_t offset = 0; offset <= cp932.size(); ++offset)
        positions[offset] = walker.PlaceOf(offset).position;
    return positions;
}

std::size_t ByteOfBoxPosition(std::string_view cp932, int position) {
    // The first byte placed at the position is where its character starts.
    TextPlaceWalker walker(cp932);
    for (std::size_t offset = 0; offset < cp932.size(); ++offset)
        if (walker.PlaceOf(offset).position >= position)
            return offset;
    return cp932.size();
}
