// Score text as CP932 bytes in; the text the score box shows with the bytes behind each character, and
// box positions of byte offsets and back, out.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zezi {

// Text in the score box's form (one character per box position, "\n" between lines) and, for each
// character, how many bytes of the CP932 score text stand behind it: 2 for a CR LF pair or a
// double-byte character, 1 for a lone CR or LF or any other byte, 0 for the second half of a
// surrogate pair (its "?" stands behind the first half).
struct BoxText {
    QString text;
    std::vector<std::uint8_t> bytesPerChar;
};

// CP932 text taken from the box: the bytes, and the bytes of each character of the box text.
struct EncodedText {
    std::string bytes;
    std::vector<std::uint8_t> bytesPerChar;
};

// The text the score box shows for CP932 score bytes: decoded, every CR LF, CR or LF one line
// break; a byte that does not decode (also the lead byte of a pair that does not) is one U+FFFD.
BoxText DecodeForBox(std::string_view cp932);
QString ScoreTextForBox(std::string_view cp932);

// The score bytes of text from the box (paragraph or line separators or "\n" between lines):
// encoded to CP932 with CR LF line ends, as the score files of the game's players have them; a
// character CP932 cannot hold becomes "?".
EncodedText EncodeFromBox(QStringView text);
std::string ScoreTextFromBox(const QString& rawText);

// The box position (character offset, one per line break) of a byte offset into the CP932 text.
// An offset inside a double-byte character or a CR LF pair maps to the character's start; an
// offset past the end maps to the end.
int BoxPositionOfByte(std::string_view cp932, std::size_t offset);
// BoxPositionOfByte for every offset from 0 to the text's size, for many look-ups in one text.
std::vector<int> BoxPositionsOfBytes(std::string_view cp932);
// The byte offset where the character at a box position starts; a position inside a character
// gives its start, a position past the end the text's size.
std::size_t ByteOfBoxPosition(std::string_view cp932, int position);

} // namespace zezi
