// Score text as CP932 bytes in; the text the score box shows with the bytes behind each character, and
// box positions of byte offsets and back, out.
#include "ui/ScoreText.h"

#include "engine/SourceReader.h"
#include "files/Cp932.h"
#include "output/TextPlace.h"

#include <array>
#include <memory>

namespace zezi {

namespace {

constexpr char16_t kNoChar = 0xFFFF; // not a character CP932 decodes to
constexpr std::uint32_t kNotEncoded = 0xFFFFFFFF;

char16_t DecodeOne(std::string_view bytes) {
    const QString decoded = QString::fromStdString(Cp932ToUtf8(bytes));
    return decoded.isEmpty() ? kNoChar : decoded.front().unicode();
}

// The decoder's answers, asked once per byte value or pair and kept: a score of megabytes has
// only a few thousand different characters.
class DecodeCache {
public:
    // The character of a byte that is not part of a pair (U+FFFD when it does not decode).
    char16_t Single(unsigned char byte) {
        char16_t& c = singles_[byte];
        if (c == 0)
            c = DecodeOne(std::string(1, static_cast<char>(byte)));
        return c;
    }
    // The character of a lead and a trail byte, or kNoChar when the pair does not decode.
    char16_t Pair(unsigned char lead, unsigned char trail) {
        auto& row = pairs_[lead];
        if (!row) {
            row = std::make_unique<std::array<char16_t, 256>>();
            for (int t = 0; t < 256; ++t) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(t)};
                const char16_t c = DecodeOne(std::string_view(pair, 2));
                (*row)[t] = c == QChar::ReplacementCharacter ? kNoChar : c;
            }
        }
        return (*row)[trail];
    }

private:
    std::array<char16_t, 256> singles_{};
    std::array<std::unique_ptr<std::array<char16_t, 256>>, 256> pairs_;
};

DecodeCache& Decoder() {
    static DecodeCache cache;
    return cache;
}

struct Unit {
    std::size_t bytes;
    char16_t c;
};

// The character the box shows for the bytes at i, and how many bytes it takes.
Unit UnitAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r')
        return {i + 1 < text.size() && text[i + 1] == '\n' ? 2u : 1u, u'\n'};
    if (c < 0x80)
        return {1, c};
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
        const char16_t pair = Decoder().Pair(c, static_cast<unsigned char>(text[i + 1]));
        if (pair != kNoChar)
            return {2, pair};
    }
    return {1, Decoder().Single(c)};
}

// The CP932 bytes of one character (up to two, packed high byte first, with the count above).
std::uint32_t EncodeOne(char16_t c) {
    static std::vector<std::uint32_t> cache(0x10000, kNotEncoded);
    std::uint32_t& packed = cache[c];
    if (packed == kNotEncoded) {
        const std::string bytes = Utf8ToCp932(QString(QChar(c)).toStdString());
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
        };
        packed = bytes.size() >= 2 ? (2u << 16) | (byte(0) << 8) | byte(1) : (1u << 16) | byte(0);
    }
    return packed;
}

bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

BoxText DecodeForBox(std::string_view cp932) {
    BoxText box;
    box.text.reserve(static_cast<qsizetype>(cp932.size()));
    box.bytesPerChar.reserve(cp932.size());
    for (std::size_t i = 0; i < cp932.size();) {
        const Unit unit = UnitAt(cp932, i);
        box.text.append(QChar(unit.c));
        box.bytesPerChar.push_back(static_cast<std::uint8_t>(unit.bytes));
        i += unit.bytes;
    }
    return box;
}

QString ScoreTextForBox(std::string_view cp932) {
    return DecodeForBox(cp932).text;
}

EncodedText EncodeFromBox(QStringView text) {
    EncodedText out;
    out.bytes.reserve(static_cast<std::size_t>(text.size()));
    out.bytesPerChar.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsLineBreak(c)) {
            out.bytes += "\r\n";
            out.bytesPerChar.push_back(2);
        } else if (c.unicode() < 0x80) {
            out.bytes += static_cast<char>(c.unicode());
            out.bytesPerChar.push_back(1);
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Beyond CP932 by definition: one "?" for the pair.
            const std::string bytes = Utf8ToCp932(text.mid(i, 2).toString().toStdString());
            out.bytes += bytes;
            out.bytesPerChar.push_back(static_cast<std::uint8_t>(bytes.size()));
            out.bytesPerChar.push_back(0);
            ++i;
        } else {
            const std::uint32_t packed = EncodeOne(c.unicode());
            const std::size_t count = packed >> 16;
            if (count == 2)
                out.bytes += static_cast<char>((packed >> 8) & 0xFF);
            if (count >= 1)
                out.bytes += static_cast<char>(packed & 0xFF);
            out.bytesPerChar.push_back(static_cast<std::uint8_t>(count));
        }
    }
    return out;
}

std::string ScoreTextFromBox(const QString& rawText) {
    return EncodeFromBox(rawText).bytes;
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

} // namespace zezi
