// zezi-cli's command line in; the error check lines or a written MIDI file, messages and an exit code out.
#include "cli/CliCommands.h"

#include "cli/CliUsage.h"
#include "cli/ConsoleWindowOps.h"
#include "cli/ParallelConversion.h"
#include "engine/Instruments.h"
#include "files/Cp932.h"
#include "files/FileService.h"
#include "files/Paths.h"
#include "files/ProjectFiles.h"
#include "files/ScoreFiles.h"
#include "files/SettingsLocation.h"
#include "files/SoundSettings.h"
#include "output/ErrorRows.h"
#include "output/MidiFileWriter.h"
#include "output/WorkspaceConversion.h"
#include "sound/FluidRenderer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace zezi {

namespace {

struct Arguments {
    std::string command;
    std::vector<std::string> inputs;
    std::string output;    // empty until -o names a file; "-" is standard output
    int instrument = 0;    // catalogue number 1
    std::string soundFont; // render: empty until --soundfont names a file
};

bool WritesAFile(const std::string& command) {
    return command == "midi" || command == "render";
}

bool Usage(CCliOutput& err, const std::string& problem) {
    err << "zezi-cli: " << problem << " (" << CliUsageLine() << ")\n";
    return false;
}

// "help" as the command, or -h / --help anywhere (also after a command).
bool IsHelpRequest(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "help")
        return true;
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& arg) { return arg == "-h" || arg == "--help"; });
}

bool ParseArguments(const std::vector<std::string>& args, Arguments& parsed, CCliOutput& err) {
    if (args.empty())
        return Usage(err, "no command given");
    parsed.command = args[0];
    if (parsed.command != "check" && !WritesAFile(parsed.command))
        return Usage(err, "unknown command \"" + parsed.command + "\"");
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        bool isInstrument = arg == "--instrument" || arg.rfind("--instrument=", 0) == 0;
        bool isOutput = arg == "-o" || arg == "--output" || arg.rfind("--output=", 0) == 0;
        bool isSoundFont = arg == "--soundfont" || arg.rfind("--soundfont=", 0) == 0;
        if (isInstrument || isOutput || isSoundFont) {
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return Usage(err, arg + " needs a value");
            }
        }
        if (isInstrument) {
            std::optional<int> instrument = InstrumentValueFromNumber(value);
            if (!instrument)
                return Usage(err, "--instrument " + value + ": not an instrument number; use " +
                                      CatalogueNumberList());
            parsed.instrument = *instrument;
        } else if (isOutput) {
            if (!WritesAFile(parsed.command))
                return Usage(err, "-o belongs to the midi and render commands");
            if (value.empty())
                return Usage(err, "-o needs a file name");
            if (value == "-" && parsed.command == "render")
                return Usage(err, "render writes a file; -o - is not taken");
            parsed.output = value;
        } else if (isSoundFont) {
            if (parsed.command != "render")
                return Usage(err, "--soundfont belongs to the render command");
            if (value.empty())
                return Usage(err, "--soundfont needs a file name");
            parsed.soundFont = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(err, "unknown option \"" + arg + "\"");
        } else {
            parsed.inputs.push_back(arg);
        }
    }
    if (parsed.command == "check" && parsed.inputs.size() != 1)
        return Usage(err, "check takes exactly one score file");
    if (WritesAFile(parsed.command)) {
        if (parsed.inputs.empty())
            return Usage(err, parsed.command + " needs at least one input file");
        if (parsed.output.empty())
            return Usage(err, parsed.command +
                                  (parsed.command == "midi" ? " needs -o OUT.mid" : " needs -o OUT.wav"));
    }
    return true;
}

// A score file's text as the editor loads it, or the one-line reason naming the file.
std::string CannotRead(const std::string& path, const std::string& reason) {
    return path + ": cannot read: " + reason;
}

bool ReadScoreOrSayWhy(const std::string& path, std::string& text, std::string& error) {
    std::string reason;
    if (ReadScoreText(path, text, &reason))
        return true;
    error = CannotRead(path, reason);
    return false;
}

// The text of the row's line, without its line break.
std::string SourceLine(std::string_view text, const ErrorRow& row) {
    const std::size_t start = row.place.lineStart;
    return Cp932ToUtf8(text.substr(start, LineEndOf(text, start) - start));
}

// Blanks up to the span and "^~~" under it. A CP932 byte is one terminal column (double-byte
// characters are shown twice as wide); tabs stay tabs, so the caret lines up with the source.
std::string CaretLine(std::string_view text, const ErrorRow& row) {
    const std::size_t lineStart = row.place.lineStart;
    const std::size_t lineEnd = LineEndOf(text, lineStart);
    const std::size_t start = std::clamp<std::size_t>(row.start, lineStart, lineEnd);
    const std::size_t end = std::clamp<std::size_t>(row.end, start, lineEnd);
    std::string caret;
    for (std::size_t i = lineStart; i < start; ++i)
        caret += text[i] == '\t' ? '\t' : ' ';
    caret += '^';
    if (end > start + 1)
        caret.append(end - start - 1, '~');
    return caret;
}

int RunCheck(const Arguments& args, bool terminal, CCliOutput& out, CCliOutput& err) {
    const std::string& path = args.inputs[0];
    std::string text, error;
    if (!ReadScoreOrSayWhy(path, text, error)) {
        err << "zezi-cli: " << error << '\n';
        return kExitFailure;
    }
    if (text.empty()) {
        // The error check refuses an empty part; there is nothing wrong with it.
        err << "zezi-cli: " << path << ": 内容が空の為、チェックしません\n";
        return kExitSuccess;
    }
    std::vector<std::string> lines = CheckLines(path, text, args.instrument, terminal);
    for (const std::string& line : lines)
        out << line << '\n';
    out.Flush();
    return lines.empty() ? kExitSuccess : kExitFindings;
}

// The input file (a score or project on the command line, or a project's score file) that output
// names too, through whatever links; empty when there is none.
std::string InputNamedBy(const std::string& output, const std::vector<std::string>& inputs,
                         const CPartWorkspace& workspace) {
    const std::optional<FileId> written = IdentifyFile(output);
    if (!written)
        return {};
    for (const std::string& input : inputs)
        if (IdentifyFile(input) == written)
            return input;
    for (int i = 0; i < kPartCount; ++i) {
        const std::string& path = workspace.Part(i).FilePath;
        if (!path.empty() && IdentifyFile(path) == written)
            return path;
    }
    return {};
}

// Standard output for "-"; a device or FIFO is written as it stands; a file is saved as the
// window saves it.
bool WriteMidiOutput(const std::string& output, BytePieces bytes, CCliOutput& out, std::string& reason) {
    if (output == "-") {
        for (const std::string_view piece : bytes)
            out << piece;
        reason = "standard output is closed";
        return out.Flush();
    }
    if (IsDeviceOrPipe(output))
        return WriteToDeviceOrPipe(output, bytes, &reason);
    // The file is replaced only once the new bytes are complete: a failed run leaves no partial file.
    return SaveWholeFile(output, bytes, &reason, false);
}

// The parts the inputs can fill: one a score file, or every part for a project file.
std::size_t PartsOfInputs(const std::vector<std::string>& inputs) {
    return inputs.size() == 1 && IsProjectFilePath(inputs[0]) ? kPartCount : inputs.size();
}

// The inputs the workers read ahead: all of them when they are score files the command takes.
std::vector<std::string> ScoreFilesToRead(const std::vector<std::string>& inputs) {
    const bool scores = inputs.size() <= static_cast<std::size_t>(kPartCount) &&
                        std::none_of(inputs.begin(), inputs.end(), IsProjectFilePath);
    return scores ? inputs : std::vector<std::string>{};
}

// The inputs loaded, converted (warnings on err) and built into one MIDI file, as playback makes
// it; kExitSuccess with the bytes, or the exit code after the reason was written on err. The
// workers were started before the inputs are read, and read the score files.
int BuildPlayFile(const Arguments& args, CPartWorkspace& workspace, CConversionWorkers& workers,
                  CCliOutput& err, MidiFileParts& file) {
    CConsoleWindowOps window(workspace, err);
    std::string error;
    std::vector<ScoreRead>& reads = workers.ScoreReads();
    if (!LoadMidiInputs(workspace, window, args.inputs, args.instrument, error,
                        reads.empty() ? nullptr : &reads)) {
        err << "zezi-cli: " << error << '\n';
        return kExitFailure;
    }
    if (args.output != "-") {
        if (const std::string input = InputNamedBy(args.output, args.inputs, workspace); !input.empty()) {
            err << "zezi-cli: " << args.output << ": is the input " << input << "; not written\n";
            return kExitFailure;
        }
    }
    if (!HasSomethingToPlay(workspace)) {
        err << "zezi-cli: nothing to play: no selected part has text; " << args.output << " not written\n";
        return kExitFindings;
    }
    file = workers.ConvertAndBuild(workspace, window);
    return kExitSuccess;
}

int RunMidi(const Arguments& args, CPartWorkspace& workspace, CCliOutput& out, CCliOutput& err) {
    // Kept to the end: the workers take their converters down while the file is written.
    CConversionWorkers workers(PartsOfInputs(args.inputs), ScoreFilesToRead(args.inputs));
    MidiFileParts file;
    if (const int code = BuildPlayFile(args, workspace, workers, err, file); code != kExitSuccess)
        return code;
    std::string reason;
    if (!WriteMidiOutput(args.output, file.Pieces(), out, reason)) {
        err << "zezi-cli: " << args.output << ": cannot write: " << reason << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

// The sound font of a render: --soundfont, else the one chosen in the window's settings file,
// found as the window finds it (ChooseSoundFontFile falls back to the installed ones).
std::string RenderSoundFont(const Arguments& args) {
    if (!args.soundFont.empty())
        return args.soundFont;
    return ReadSoundFontSetting(
        LocateSettingsFile(GetWorkingDirectory(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

int RunRender(const Arguments& args, CPartWorkspace& workspace, CCliOutput& err) {
    if (!args.soundFont.empty() && !ReadableFile(args.soundFont)) {
        err << "zezi-cli: " << args.soundFont << ": cannot read the sound font\n";
        return kExitFailure;
    }
    CConversionWorkers workers(PartsOfInputs(args.inputs), ScoreFilesToRead(args.inputs));
    MidiFileParts file;
    if (const int code = BuildPlayFile(args, workspace, workers, err, file); code != kExitSuccess)
        return code;
    const MidiBytes joined = file.Joined();
    // The progress line is for a person watching; a log or a pipe gets the messages only.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    int shown = -1;
    auto progress = [&](double fraction) {
        const int percent = static_cast<int>(fraction * 100);
        if (showProgress && percent != shown) {
            err << "\rzezi-cli: rendering " << args.output << ": " << std::to_string(percent) << "%";
            err.Flush();
            shown = percent;
        }
        return true;
    };
    std::string failure;
    const RenderOutcome outcome = RenderMidiToWav(std::string(joined.begin(), joined.end()), args.output,
                                                  RenderSoundFont(args), progress, failure);
    if (showProgress)
        err << '\n';
    if (outcome != RenderOutcome::Done) {
        err << "zezi-cli: " << args.output << ": " << failure << '\n';
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

std::optional<int> InstrumentValueFromNumber(const std::string& number) {
    int n = 0;
    const char* end = number.data() + number.size();
    auto [ptr, ec] = std::from_chars(number.data(), end, n);
    if (number.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    if (n < 1 || !IsCatalogueValue(n - 1))
        return std::nullopt;
    return n - 1;
}

std::vector<std::string> CheckLines(const std::string& label, const std::string& cp932Text, int instrument,
                                    bool withSource) {
    auto check = std::make_unique<CErrorRowsCheck>();
    const std::vector<ErrorRow> rows = check->Run(instrument, cp932Text);
    const std::string_view text = check->CheckedText();
    std::vector<std::string> lines;
    for (const ErrorRow& row : rows) {
        if (!row.hasPosition) {
            lines.push_back(label + ": " + RowMessages(row));
            continue;
        }
        lines.push_back(label + ":" + std::to_string(row.place.line) + ":" +
                        std::to_string(row.place.column) + ": " + RowMessages(row));
        if (withSource) {
            lines.push_back(SourceLine(text, row));
            lines.push_back(CaretLine(text, row));
        }
    }
    return lines;
}

bool LoadMidiInputs(CPartWorkspace& workspace, IWindowOps& window, const std::vector<std::string>& inputs,
                    int instrument, std::string& error, std::vector<ScoreRead>* reads) {
    std::size_t projects = 0;
    for (const std::string& input : inputs)
        projects += IsProjectFilePath(input);
    if (projects > 0) {
        if (inputs.size() != 1) {
            error = "a project file (" + inputs[0] + ") must be the only input";
            return false;
        }
        const std::string& path = inputs[0];
        ProjectContents contents;
        std::string reason;
        if (!LoadProjectFile(path, contents, &reason)) {
            error = CannotRead(path, reason);
            return false;
        }
        ApplyProject(workspace, window, contents);
        return true;
    }
    if (inputs.size() > static_cast<std::size_t>(kPartCount)) {
        error = "too many score files: " + std::to_string(inputs.size()) + " given, at most 18 parts";
        return false;
    }
    PartWalk walk(workspace);
    const std::string workingDirectory = GetWorkingDirectory();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::string text;
        if (reads != nullptr) {
            ScoreRead& read = (*reads)[i];
            if (!read.read) {
                error = CannotRead(inputs[i], read.reason);
                return false;
            }
            text = std::move(read.text);
        } else if (!ReadScoreOrSayWhy(inputs[i], text, error)) {
            return false;
        }
        workspace.Select(static_cast<int>(i));
        CPartRecord& part = workspace.Current();
        part.FilePath = CombinePath(workingDirectory, inputs[i]);
        part.FileTitle = SplitPath(inputs[i]).name;
        part.Program = instrument;
        workspace.ApplyLoadedText(std::move(text));
        workspace.SetTabName(part.FileTitle);
    }
    return true;
}

int RunZeziCli(const std::vector<std::string>& args, CCliOutput& out, CCliOutput& err,
               const CliRunMode& mode) {
    if (IsHelpRequest(args)) {
        out << CliHelpText();
        return kExitSuccess;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        out << CliVersionText() << '\n';
        return kExitSuccess;
    }
    Arguments parsed;
    if (!ParseArguments(args, parsed, err))
        return kExitFailure;
    if (parsed.command == "check")
        return RunCheck(parsed, mode.terminal, out, err);
    auto workspace = std::make_unique<CPartWorkspace>();
    return parsed.command == "render" ? RunRender(parsed, *workspace, err)
                                      : RunMidi(parsed, *workspace, out, err);
}

} // namespace zezi
