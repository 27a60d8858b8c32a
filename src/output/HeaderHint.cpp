// One line of CP932 score text in; how to write it in the dialect when it is a standard ABC header, out.
#include "output/HeaderHint.h"

#include "files/Cp932.h"

#include <charconv>
#include <cmath>

namespace zezi {

namespace {

// The field letters of standard ABC's header and body fields.
constexpr std::string_view kStandardFields = "ABCDFGHIKLMmNOPQRrSsTUVWwXZ";
// Those the dialect has with the same meaning, written between angle brackets in the body.
constexpr std::string_view kDialectFields = "KLQ";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ReadWhole(std::string_view text, double& value) {
    text = Trimmed(text);
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    value = n;
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Standard ABC gives the tempo as beats of a note length ("1/8=120"); the dialect counts quarter
// notes per minute. Any other form is kept as it is.
std::string DialectTempo(std::string_view value) {
    const auto equals = value.find('=');
    const auto slash = value.find('/');
    double beats = 0, numerator = 0, denominator = 0;
    if (equals == std::string_view::npos || slash > equals || !ReadWhole(value.substr(equals + 1), beats) ||
        !ReadWhole(value.substr(0, slash), numerator) ||
        !ReadWhole(value.substr(slash + 1, equals - slash - 1), denominator) || denominator == 0)
        return std::string(value);
    return std::to_string(std::lround(beats * 4 * numerator / denominator));
}

} // namespace

std::string StandardHeaderHint(std::string_view cp932Line) {
    if (cp932Line.size() < 2 || cp932Line[1] != ':' ||
        kStandardFields.find(cp932Line[0]) == std::string_view::npos)
        return {};
    const char letter = cp932Line[0];
    const std::string_view field = Trimmed(cp932Line.substr(0, cp932Line.find('%')));
    if (kDialectFields.find(letter) == std::string_view::npos)
        return "%" + Cp932ToUtf8(field) + " のようにコメントとして書いてください";
    std::string value = Cp932ToUtf8(Trimmed(field.substr(2)));
    if (letter == 'Q')
        value = DialectTempo(value);
    return "<" + std::string(1, letter) + ":" + value + "> のように書いてください";
}

} // namespace zezi
