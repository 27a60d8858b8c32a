// Score text of one block in; its tokens, timed items and error spans out (both body passes).
#pragma once

#include "engine/ConversionRecords.h"
#include "engine/Interpreter.h"
#include "engine/Tokenizer.h"
#include "support/Span.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zezi {

struct TimedItem {
    std::uint32_t time;
    MusicItem item;
};

class EngineHarness {
public:
    EngineHarness() : records_(std::make_unique<ConversionRecords>()) {}

    std::int32_t lowestNote = 2;
    std::int32_t highestNote = 109;
    std::int16_t instrument = 0;
    std::uint32_t blockId = 0;
    std::uint32_t startOffset = 0;

    ConvResult tokenizeResult = CONV_OK;
    ConvResult interpretResult = CONV_OK;

    // Both passes over `text`; returns the second pass's flags.
    ConvResult Run(const std::string& text) {
        Tokenize(text);
        return Interpret();
    }

    // First pass only, over a fresh set of records holding one block.
    void Tokenize(const std::string& text) {
        SetUpBlock(text);
        tokenizeResult = TokenizeTrack(*track_, records_->tokens[blockId], *records_);
    }

    // Hand-made tokens in place of the first pass; `text` is the block text the spans point into.
    void UseTokens(const std::string& text, const std::vector<ScoreToken>& tokens) {
        SetUpBlock(text);
        for (ScoreToken token : tokens) {
            token.blockId = blockId;
            records_->tokens[blockId].Append(records_->KeepToken(token));
        }
    }

    // Second pass over the tokens of the block.
    ConvResult Interpret() {
        interpretResult = InterpretTrack(records_->tokens[blockId], records_->items[blockId], lowestNote,
                                         highestNote, instrument, *records_);
        return interpretResult;
    }

    std::vector<TimedItem> Items() const {
        std::vector<TimedItem> out;
        for (const auto& [time, item] : records_->items[blockId])
            out.push_back({time, *item});
        return out;
    }

    // Only the notes and rests, in timeline order.
    std::vector<TimedItem> Notes() const {
        std::vector<TimedItem> out;
        for (const TimedItem& entry : Items())
            if (entry.item.kind == ITEM_NOTE || entry.item.kind == ITEM_REST)
                out.push_back(entry);
        return out;
    }

    std::vector<Span> Spans() const {
        std::vector<Span> out;
        for (const auto& [start, span] : records_->errors)
            out.push_back({span.start, span.end, span.code});
        return out;
    }

    ConversionRecords& Records() { return *records_; }

private:
    void SetUpBlock(const std::string& text) {
        records_->Clear();
        track_ = records_->trackPool.Acquire();
        track_->blockId = blockId;
        track_->startOffset = startOffset;
        CopyScoreText(*track_, text.c_str());
        records_->tracks[static_cast<std::uint16_t>(blockId)] = track_;
        records_->textLength = static_cast<std::uint32_t>(startOffset + text.size());
    }

    std::unique_ptr<ConversionRecords> records_;
    TrackText* track_ = nullptr;
};

} // namespace zezi
