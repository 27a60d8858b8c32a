// A kind of file the window opens or writes in; the captions, messages and dialog filters shown about it out.
#pragma once

#include "workspace/WindowOps.h"

#include <string>
#include <vector>

namespace zezi {

enum class FileKind { Score, Project, MidiExport, WavExport, SoundFont };

// What the window shows about one kind of file; a text the kind never shows is empty.
struct FileKindTexts {
    const char* openCaption;     // of the messages while a file of the kind is opened
    const char* saveCaption;     // of the messages while one is saved or written
    const char* cannotOpen;      // a file of the kind could not be read
    const char* cannotWrite;     // it could not be written
    const char* discardQuestion; // asked before opening throws edits away
    const char* filterLabel;     // the file dialog's filter, "ABCファイル(*.abc)"
    const char* pattern;         // "*.abc"
    const char* extension; // without the dot: the dialog's default extension, "*." + it its initial name
};

const FileKindTexts& TextsOf(FileKind kind);

// The file dialog's filters for the kind: its own, and for scores "全てのファイル(*.*)" after it.
std::vector<FileFilter> FiltersOf(FileKind kind);
// "*." and the kind's extension: the name a file dialog starts with.
std::string PatternName(FileKind kind);

} // namespace zezi
