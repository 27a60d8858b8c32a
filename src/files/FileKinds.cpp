// A kind of file the window opens or writes in; the captions, messages and dialog filters shown about it out.
#include "files/FileKinds.h"

namespace zezi {

namespace {

// In the order of FileKind.
const FileKindTexts kFileKinds[] = {
    {"ABCファイルを開く", "ABCファイルの保存", "ABCファイルをオープンできません。",
     "ABCファイルを書き込めません。", "現在の編集内容が破棄されます。よろしいですか？", "ABCファイル(*.abc)",
     "*.abc", "abc"},
    // A project's texts name ABC files too, as they always have.
    {"ABCファイルを開く", "ABCファイルの保存", "ABCファイルをオープンできません。",
     "ABCファイルを書き込めません。", "現在の全タブの編集内容が破棄されます。よろしいですか？",
     "ABCプロジェクトファイル(*.abcp)", "*.abcp", "abcp"},
    {"", "書き出し", "", "", "", "MIDIファイル(*.mid)", "*.mid", "mid"},
    {"", "書き出し", "", "", "", "WAVファイル(*.wav)", "*.wav", "wav"},
    {"", "", "", "", "", "音源ファイル(*.sf2;*.sf3)", "*.sf2;*.sf3", "sf2"},
};

} // namespace

const FileKindTexts& TextsOf(FileKind kind) {
    return kFileKinds[static_cast<int>(kind)];
}

std::vector<FileFilter> FiltersOf(FileKind kind) {
    const FileKindTexts& texts = TextsOf(kind);
    std::vector<FileFilter> filters = {{texts.filterLabel, texts.pattern}};
    if (kind == FileKind::Score)
        filters.push_back({"全てのファイル(*.*)", "*.*"});
    return filters;
}

std::string PatternName(FileKind kind) {
    return std::string("*.") + TextsOf(kind).extension;
}

} // namespace zezi
