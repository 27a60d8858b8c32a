// Score text as CP932 bytes in; the text the score box shows, and box positions of byte offsets and back,
// out.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text the score box shows for CP932 score bytes: decoded, every CR LF, CR or LF one line break.
QString ScoreTextForBox(std::string_view cp932);

// The score bytes of the box's raw text (paragraph separators or "\n" between lines): encoded to
// CP932 with CR LF line ends, as the score files of the game's players have them.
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
