// The message table of the result flags; a result's flags in, their messages joined out.
#include "engine/ConvResult.h"

namespace zezi {

// Turns the flag bits of a result into readable text by walking one fixed table, so the order of
// its rows settles the order of the messages, whichever stage set a flag first.
const ConvMessage kConvMessages[kConvMessageCount] = {
    {CONV_OK, "Didu-ABC変換は正常に完了しました"},
    {CONV_ERR_INFO_FIELD, "Didu-ABCに間違いがあります：インフォメーションフィールド"},
    {CONV_ERR_NOTE, "Didu-ABCに間違いがあります：音符"},
    {CONV_ERR_CHORD, "Didu-ABCに間違いがあります：和音"},
    {CONV_ERR_CHORD_SYMBOL, "Didu-ABCに間違いがあります：コード"},
    {CONV_ERR_TUPLET, "Didu-ABCに間違いがあります：連符"},
    {CONV_ERR_DRUM, "Didu-ABCに間違いがあります：ドラム譜"},
    {CONV_ERR_TRACK, "Didu-ABCに間違いがあります：トラック"},
    {CONV_ERR_TOO_MANY_NOTES, "演奏可能な和音数を超えています"},
    {CONV_ERR_TOO_MANY_TRACKS, "演奏可能なトラック数を超えています"},
    {CONV_ERR_PITCH_RANGE, "演奏可能な音階範囲を超えています"},
    {CONV_ERR_TIE, "Didu-ABCに間違いがあります：タイ"},
    {CONV_ERR_FULL_WIDTH, "コメント外に全角文字が含まれています"},
    {CONV_FAILED, "Didu-ABC変換に失敗しました"},
};

std::string JoinFlagMessages(ConvResult code, std::string_view separator) {
    std::string joined;
    for (const ConvMessage& entry : kConvMessages) {
        // Flag 0 shares no bit with any code, so CONV_OK gives an empty string; 0x6 gives the note
        // message, the separator, then the chord message.
        if ((entry.flag & code) == 0)
            continue;
        if (!joined.empty())
            joined += separator;
        joined += entry.message;
    }
    return joined;
}

} // namespace zezi
