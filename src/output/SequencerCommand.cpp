// One sequencer command string in; what it asks for (verb, device alias, file, start, status item) out.
#include "output/SequencerCommand.h"

#include <cctype>
#include <climits>
#include <vector>

namespace zezi {

namespace {

// Turns one command string into a SequencerCommand, or into nothing when any part of it does not
// fit. The text is first split into words, and the first word then picks the form: open and play
// have parsers of their own, the shorter verbs are handled in place. Keywords and verbs are
// compared through SameWord, so their letter case is ignored, while aliases and paths are stored
// as written. No state is kept between calls.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Words separated by blanks; a word that opens with a double quote runs to the closing one.
bool SplitWords(std::string_view text, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size())
            return true;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos)
                return false;
            // The quotes are dropped and blanks inside them kept, so "a b.mid" is one word. A
            // quoted pair with nothing between gives an empty word, which callers must expect.
            words.emplace_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
            // A closing quote must end the word: "a"b fails the whole command instead of giving
            // two words.
            if (i < text.size() && !IsBlank(text[i]))
                return false;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        // Only a leading quote is special; in a"b it stays an ordinary character.
        words.emplace_back(text.substr(start, i - start));
    }
}

std::optional<long> WholeNumber(const std::string& word) {
    // The limit counts characters, leading zeros included: 00000000005 is refused although its
    // value is 5.
    if (word.empty() || word.size() > 10)
        return std::nullopt;
    long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT_MAX)
        return std::nullopt;
    return value;
}

std::optional<SequencerCommand> ParseOpen(const std::vector<std::string>& w) {
    // open FILE, then "type sequencer" and "alias NAME" in either order.
    if (w.size() != 6 || w[1].empty())
        return std::nullopt;
    SequencerCommand cmd;
    cmd.verb = SeqVerb::Open;
    cmd.path = w[1];
    bool typed = false;
    // Six words leave exactly two pairs, at 2 and 4, so w[i + 1] exists each time.
    for (std::size_t i = 2; i + 1 < w.size(); i += 2) {
        if (SameWord(w[i], "type") && !typed) {
            if (!SameWord(w[i + 1], "sequencer"))
                return std::nullopt;
            typed = true;
        } else if (SameWord(w[i], "alias") && cmd.alias.empty()) {
            // An empty quoted alias leaves this field empty and is refused after the loop.
            cmd.alias = w[i + 1];
        } else {
            return std::nullopt;
        }
    }
    // "all" names every device in "close all"; no device may be called that.
    if (!typed || cmd.alias.empty() || SameWord(cmd.alias, "all"))
        return std::nullopt;
    return cmd;
}

std::optional<SequencerCommand> ParsePlay(const std::vector<std::string>& w) {
    SequencerCommand cmd;
    cmd.verb = SeqVerb::Play;
    cmd.alias = w[1];
    for (std::size_t i = 2; i < w.size(); ++i) {
        // The optional doubles as the seen mark: after "from 0" it holds a value, so a second from
        // is refused. A from without a number after it also ends in the last branch.
        if (SameWord(w[i], "from") && !cmd.from && i + 1 < w.size()) {
            cmd.from = WholeNumber(w[++i]);
            if (!cmd.from)
                return std::nullopt;
        } else if (SameWord(w[i], "to") && !cmd.to && i + 1 < w.size()) {
            cmd.to = WholeNumber(w[++i]);
            if (!cmd.to)
                return std::nullopt;
        } else if (SameWord(w[i], "notify") && !cmd.notify) {
            cmd.notify = true;
        } else {
            return std::nullopt;
        }
    }
    return cmd;
}

} // namespace

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The cast matters because tolower is undefined for negative values other than EOF, which
    // bytes above 127 can become as plain char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<SequencerCommand> ParseSequencerCommand(std::string_view text) {
    std::vector<std::string> w;
    // At least two words are required here, so w[1] can be read below and in ParsePlay without
    // another check.
    if (!SplitWords(text, w) || w.size() < 2)
        return std::nullopt;
    const std::string& verb = w[0];
    if (SameWord(verb, "open"))
        return ParseOpen(w);
    if (SameWord(verb, "play"))
        return ParsePlay(w);

    // The verb defaults to CloseAll, so each branch must set it before returning.
    SequencerCommand cmd;
    cmd.alias = w[1];
    if (SameWord(verb, "close") && w.size() == 2) {
        cmd.verb = SameWord(w[1], "all") ? SeqVerb::CloseAll : SeqVerb::Close;
        if (cmd.verb == SeqVerb::CloseAll)
            cmd.alias.clear();
        return cmd;
    }
    if (SameWord(verb, "pause") && w.size() == 2) {
        cmd.verb = SeqVerb::Pause;
        return cmd;
    }
    if (SameWord(verb, "stop") && w.size() == 2) {
        cmd.verb = SeqVerb::Stop;
        return cmd;
    }
    if (SameWord(verb, "set") && w.size() == 4 && SameWord(w[2], "speed")) {
        const std::optional<long> speed = WholeNumber(w[3]);
        if (!speed || *speed < 1 || *speed > 10000)
            return std::nullopt;
        cmd.verb = SeqVerb::Set;
        cmd.speed = *speed;
        return cmd;
    }
    if (SameWord(verb, "status") && w.size() == 3) {
        cmd.verb = SeqVerb::Status;
        if (SameWord(w[2], "mode"))
            cmd.item = SeqStatusItem::Mode;
        else if (SameWord(w[2], "length"))
            cmd.item = SeqStatusItem::Length;
        else if (SameWord(w[2], "position"))
            cmd.item = SeqStatusItem::Position;
        else
            return std::nullopt;
        return cmd;
    }
    // A known verb with the wrong number of words, such as "pause a b", also ends here.
    return std::nullopt;
}

} // namespace zezi
