// Tests of zezi-cli: the built program run on tests/data/cli in; exit codes, lines and MIDI bytes checked.
#include "ZeziVersion.h"
#include "cli/CliCommands.h"
#include "cli/ConsoleWindowOps.h"
#include "engine/ConvResult.h"
#include "files/Cp932.h"
#include "files/FileService.h"
#include "output/ErrorRows.h"
#include "output/MidiFileWriter.h"
#include "output/MidiTiming.h"
#include "output/WorkspaceConversion.h"
#include "sound/CFluidSequencer.h"
#include "sound/FluidRenderer.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zezi {

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
    return std::string(ZEZI_TEST_DATA) + "/cli/" + name;
}

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs the built zezi-cli with the arguments, capturing both output streams in files of folder.
CliRun RunCli(const TempFolder& folder, const std::vector<std::string>& args) {
    const std::string outPath = folder / ".stdout", errPath = folder / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv = {ZEZI_CLI_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    CliRun run;
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    DeleteFile(outPath);
    DeleteFile(errPath);
    return run;
}

// The file the writer makes for the workspace the midi command builds from these inputs.
std::string WriterBytes(const std::vector<std::string>& inputs, int instrument,
                        std::string* tabNames = nullptr) {
    auto workspace = std::make_unique<CPartWorkspace>();
    CStringOutput messages;
    CConsoleWindowOps window(*workspace, messages);
    std::string error;
    EXPECT_TRUE(LoadMidiInputs(*workspace, window, inputs, instrument, error)) << error;
    EXPECT_GT(ConvertWorkspace(*workspace, window), 0);
    if (tabNames)
        for (int i = 0; i < kPartCount; ++i)
            *tabNames += workspace->Part(i).TabName + "|";
    MidiBytes bytes = BuildMidiFile(*workspace);
    return std::string(bytes.begin(), bytes.end());
}

int TrackCount(const std::string& midi) {
    return midi.size() < 14
               ? -1
               : static_cast<unsigned char>(midi[10]) << 8 | static_cast<unsigned char>(midi[11]);
}

const std::string kFullWidth = kConvMessages[12].message;
const std::string kNoteError = kConvMessages[2].message;

// A run zezi-cli refuses: its arguments and what its one line on stderr says.
struct RefusedRun {
    std::vector<std::string> args;
    std::string says;
};

// Every refused run writes one line naming the reason, exits 2, and leaves out (holding
// "old bytes") and the folder as they were.
void ExpectRefused(const TempFolder& folder, const std::vector<RefusedRun>& cases, const std::string& out) {
    const std::vector<std::string> before = folder.Names();
    for (const RefusedRun& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        CliRun run = RunCli(folder, c.args);
        EXPECT_EQ(run.exitCode, kExitFailure) << shown;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(ReadBytes(out), "old bytes") << shown;
        EXPECT_EQ(folder.Names(), before) << shown;
    }
}

TEST(CliCheck, PrintsOneLinePerSpanWithLineAndCharacterColumn) {
    TempFolder folder("zezi-cli");
    const std::string path = Fixture("errors.abc");
    CliRun run = RunCli(folder, {"check", path});
    EXPECT_EQ(run.exitCode, kExitFindings);
    // Line 3 is «G あ A H B»: the kanji is the third character, H the seventh (its eighth byte).
    EXPECT_EQ(run.out, path + ":3:3: " + kFullWidth + "\n" + path + ":3:7: " + kNoteError + "\n");
    EXPECT_EQ(run.err, "");

    run = RunCli(folder, {"check", Fixture("tune.abc"), "--instrument", "25"});
    EXPECT_EQ(run.exitCode, kExitSuccess);
    EXPECT_EQ(run.out, "");

    run = RunCli(folder, {"check", Fixture("empty.abc")});
    EXPECT_EQ(run.exitCode, kExitSuccess);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("empty.abc"), std::string::npos);
}

// Lines count line feeds before the span; columns count decoded characters from the line's start,
// so a double-byte character is one column. Only the first 20,000 bytes are checked.
TEST(CliCheck, PositionsAreLinesAndCharactersOfTheConvertedText) {
    struct Case {
        std::string utf8Text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"あ", {"f:1:1: " + kFullWidth}},
        {"% コメント\r\nC D\r\nいう H",
         {"f:3:1: " + kFullWidth, "f:3:2: " + kFullWidth, "f:3:4: " + kNoteError}},
        {"C\n\nD\nE H", {"f:4:3: " + kNoteError}},
        {std::string(20000, ' ') + "H", {}},
        {std::string(19999, ' ') + "H", {"f:1:20000: " + kNoteError}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckLines("f", Utf8ToCp932(c.utf8Text), 0), c.lines) << c.utf8Text.substr(0, 40);
}

// A block cut by the time limit has no span: its flag is a row "FILE: MESSAGES" and the check
// fails. A lone CR ends a line as CR LF and LF do.
TEST(CliCheck, SpanlessFlagsFailTheCheckAndLoneCrEndsALine) {
    TempFolder folder("zezi-cli");
    std::string longPart = "<Q:32><L:1>";
    for (int i = 0; i < 30; ++i)
        longPart += "C16 ";
    const std::string cut = folder / "cut.abc", cr = folder / "cr.abc";
    ASSERT_TRUE(WriteWholeFile(cut, longPart));
    ASSERT_TRUE(WriteWholeFile(cr, "C D\rE H\r"));

    CliRun run = RunCli(folder, {"check", cut});
    EXPECT_EQ(run.exitCode, kExitFindings);
    EXPECT_EQ(run.out, cut + ": " + kConvMessages[13].message + "\n");

    run = RunCli(folder, {"check", cr});
    EXPECT_EQ(run.exitCode, kExitFindings);
    EXPECT_EQ(run.out, cr + ":2:3: " + kNoteError + "\n");
}

// For a terminal every span's row is followed by its source line and a caret line that lines up
// under the span: one blank per byte (a double-byte character is two columns wide), tabs kept.
TEST(CliCheck, TerminalRowsShowTheSourceLineWithACaret) {
    const std::string text = Utf8ToCp932("C D\r\n\tあ H <X:1> %");
    EXPECT_EQ(CheckLines("f", text, 0, true),
              (std::vector<std::string>{"f:2:2: " + kFullWidth, "\tあ H <X:1> %", "\t^~",
                                        "f:2:4: " + kNoteError, "\tあ H <X:1> %", "\t   ^",
                                        "f:2:7: " + std::string(kConvMessages[1].message), "\tあ H <X:1> %",
                                        "\t      ^~~"}));
    EXPECT_EQ(CheckLines("f", text, 0),
              (std::vector<std::string>{"f:2:2: " + kFullWidth, "f:2:4: " + kNoteError,
                                        "f:2:7: " + std::string(kConvMessages[1].message)}));
}

// A span's flags are listed in result-table order, whatever order they were set in.
TEST(CliCheck, FlagMessagesFollowTableOrder) {
    EXPECT_EQ(JoinFlagMessages(CONV_ERR_PITCH_RANGE | CONV_ERR_NOTE, "; "),
              kNoteError + "; " + std::string(kConvMessages[10].message));
    EXPECT_EQ(JoinFlagMessages(CONV_FAILED | CONV_ERR_FULL_WIDTH, "; "),
              kFullWidth + "; " + std::string(kConvMessages[13].message));
    EXPECT_EQ(JoinFlagMessages(0, "; "), "");
}

// --help and --version print on standard output and exit 0, also after a command; the help shows
// one example of each command and the exit codes.
TEST(CliArguments, HelpAndVersionExitZero) {
    TempFolder folder("zezi-cli");
    const std::string version = std::string("zezi-cli ") + kZeziVersion + "\n";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    const std::vector<std::string> help = {"usage: zezi-cli COMMAND", "example: zezi-cli check ",
                                           "example: zezi-cli midi ", "--instrument N", "Exit status:"};
    const std::vector<Case> cases = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"help"}, help},
        {{"midi", "--help"}, help},
        {{"check", Fixture("missing.abc"), "-h"}, help},
        {{"--version"}, {version}},
        {{"check", Fixture("missing.abc"), "--version"}, {version}},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(folder, c.args);
        EXPECT_EQ(run.exitCode, kExitSuccess) << c.args.back();
        EXPECT_EQ(run.err, "") << c.args.back();
        for (const std::string& text : c.says)
            EXPECT_NE(run.out.find(text), std::string::npos) << c.args.back() << " lacks " << text << "\n"
                                                             << run.out;
    }
    EXPECT_EQ(RunCli(folder, {"--version"}).out, version);
}

// Catalogue numbers as the instrument list shows them; the value is the number minus one.
TEST(CliArguments, InstrumentNumbersFollowTheCatalogue) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const std::vector<Case> cases = {
        {"1", 0},
        {"128", 127},
        {"201", 200},
        {"202", 201},
        {"301", 300},
        {"339", 338},
        {"0", {}},
        {"129", {}},
        {"200", {}},
        {"203", {}},
        {"300", {}},
        {"340", {}},
        {"-1", {}},
        {"+5", {}},
        {"12x", {}},
        {"", {}},
        {"abc", {}},
        {" 5", {}},
        {"99999999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentValueFromNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(CliMidi, ScoreFilesGiveTheWritersFile) {
    TempFolder folder("zezi-cli");
    const std::vector<std::string> inputs = {Fixture("tune.abc"), Fixture("errors.abc"),
                                             Fixture("drums.abc")};
    std::vector<std::string> args = {"midi"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"-o", folder / "out.mid", "--instrument", "25"});
    CliRun run = RunCli(folder, args);
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    const std::string midi = ReadBytes(folder / "out.mid");
    std::string names;
    EXPECT_EQ(midi, WriterBytes(inputs, 24, &names));
    EXPECT_EQ(names.substr(0, 19), "tune|errors|drums||");
    EXPECT_EQ(TrackCount(midi), 4);
    // The first part track opens with expression 100, then the chosen program 24 (catalogue 25).
    EXPECT_EQ(midi.substr(14 + 27 + 8, 7), std::string("\x83\x60\xB0\x0B\x64\x00\xC0", 7));
    EXPECT_EQ(midi[14 + 27 + 8 + 7], 24);
    // The warnings report names the part with errors.
    EXPECT_EQ(run.err, "処理結果: 変換処理中に以下のタブで警告が検出されました。 \nerrors\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.mid"});
}

TEST(CliMidi, ProjectFileGivesTheWritersFile) {
    TempFolder folder("zezi-cli");
    const std::string project = Fixture("song.abcp");
    CliRun run = RunCli(folder, {"midi", project, "-o", folder / "song.mid", "--instrument", "40"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    const std::string midi = ReadBytes(folder / "song.mid");
    std::string names;
    EXPECT_EQ(midi, WriterBytes({project}, 0, &names));
    EXPECT_EQ(names.substr(0, names.find("|パート")), "メロディ|エラー|ドラム");
    // Tabs 1 and 3 are included; tab 2 is converted (and reported) but not written.
    EXPECT_EQ(TrackCount(midi), 3);
    EXPECT_NE(run.err.find("\nエラー\n"), std::string::npos) << run.err;
}

// Every refused run writes one line naming the reason (and the file), exits 2, and leaves OUT and
// its folder as they were.
TEST(CliMidi, UsageAndFileErrorsExitTwoAndLeaveOutputAlone) {
    TempFolder folder("zezi-cli");
    const std::string out = folder / "old.mid";
    WriteWholeFile(out, "old bytes");
    fs::create_directory(folder / "dir.mid");
    const std::string tune = Fixture("tune.abc");
    std::vector<std::string> many = {"midi"};
    for (int i = 0; i < 19; ++i)
        many.push_back(tune);
    many.insert(many.end(), {"-o", out});
    const std::vector<RefusedRun> cases = {
        {{}, "no command"},
        {{"play", tune}, "unknown command"},
        {{"check"}, "exactly one score file"},
        {{"check", tune, tune}, "exactly one score file"},
        {{"check", tune, "--instrument", "129"}, "1-128, 201, 202 or 301-339"},
        {{"midi", tune, "-o", out, "--instrument", "0"}, "1-128, 201, 202 or 301-339"},
        {{"midi", tune, "-o", out, "--instrument"}, "needs a value"},
        {{"midi", tune}, "-o OUT.mid"},
        {{"midi", "-o", out}, "at least one input"},
        {{"midi", tune, "-o", out, "--loud"}, "unknown option"},
        {{"check", Fixture("missing.abc")}, "missing.abc: cannot read: No such file or directory"},
        {{"midi", tune, Fixture("missing.abc"), "-o", out}, "missing.abc: cannot read"},
        // The files are read on several threads at once; the first one in order is named.
        {{"midi", tune, tune, Fixture("absent.abc"), tune, Fixture("missing.abc"), tune, "-o", out},
         "absent.abc: cannot read"},
        {{"midi", Fixture("missing.abcp"), "-o", out}, "missing.abcp: cannot read"},
        {{"midi", Fixture("song.abcp"), tune, "-o", out}, "only input"},
        {many, "too many score files"},
        {{"midi", tune, "-o", folder / "dir.mid"}, "dir.mid: cannot write: Is a directory"},
        {{"midi", tune, "-o", folder / "no/such/x.mid"}, "x.mid: cannot write: No such file"},
    };
    ExpectRefused(folder, cases, out);
}

TEST(CliMidi, DashWritesTheFileToStandardOutput) {
    TempFolder folder("zezi-cli");
    CliRun run = RunCli(folder, {"midi", Fixture("tune.abc"), "-o", "-"});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, WriterBytes({Fixture("tune.abc")}, 0));
    EXPECT_TRUE(folder.Names().empty());
}

// An output that is one of the inputs, by its own name, a symbolic or a hard link, or a project's
// score file, is refused: the score must not become MIDI bytes.
TEST(CliMidi, AnOutputThatIsAnInputIsRefused) {
    TempFolder folder("zezi-cli");
    for (const char* name : {"tune.abc", "errors.abc", "drums.abc", "song.abcp"})
        fs::copy_file(Fixture(name), folder / name);
    fs::create_symlink("tune.abc", folder / "soft.mid");
    fs::create_hard_link(folder / "tune.abc", folder / "hard.mid");
    const std::string tune = folder / "tune.abc", project = folder / "song.abcp";
    const std::string score = ReadBytes(tune);
    struct Case {
        std::string input, output;
    };
    const std::vector<Case> cases = {{tune, tune},
                                     {tune, folder / "soft.mid"},
                                     {tune, folder / "hard.mid"},
                                     {project, tune},
                                     {project, project}};
    for (const Case& c : cases) {
        CliRun run = RunCli(folder, {"midi", c.input, "-o", c.output});
        EXPECT_EQ(run.exitCode, kExitFailure) << c.output;
        EXPECT_NE(run.err.find(c.output + ": is the input "), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(tune), score) << c.output;
    }
    EXPECT_TRUE(fs::is_symlink(folder / "soft.mid"));
    EXPECT_EQ(fs::hard_link_count(tune), 2u);
    EXPECT_EQ(folder.Names().size(), 6u);
}

// A FIFO (and a character device) is written as it stands, never replaced by a regular file.
TEST(CliMidi, FifosAndDevicesAreWrittenDirectly) {
    TempFolder folder("zezi-cli");
    const std::string fifo = folder / "pipe.mid";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CliRun run = RunCli(folder, {"midi", Fixture("tune.abc"), "-o", fifo});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    std::string got(65536, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, WriterBytes({Fixture("tune.abc")}, 0));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    // A device node of our own: the null device, where the system allows one.
    const std::string device = folder / "null";
    const int probe =
        ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? ::open(device.c_str(), O_WRONLY) : -1;
    if (probe < 0)
        GTEST_SKIP() << "no device node can be made or opened here";
    ::close(probe);
    run = RunCli(folder, {"midi", Fixture("tune.abc"), "-o", device});
    EXPECT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
}

TEST(CliMidi, NothingToPlayWritesNothing) {
    TempFolder folder("zezi-cli");
    CliRun run = RunCli(folder, {"midi", Fixture("empty.abc"), "-o", folder / "out.mid"});
    EXPECT_EQ(run.exitCode, kExitFindings);
    EXPECT_NE(run.err.find("nothing to play"), std::string::npos);
    EXPECT_TRUE(folder.Names().empty());
}

// More than fifteen melodic parts: the file keeps its channel rule and stderr names the tabs left out.
TEST(CliMidi, TabsLeftOutAreNamedOnStderr) {
    TempFolder folder("zezi-cli");
    std::vector<std::string> args = {"midi"};
    for (int i = 0; i < 17; ++i)
        args.push_back(Fixture("tune.abc"));
    args.insert(args.end(), {"-o", folder / "out.mid"});
    CliRun run = RunCli(folder, args);
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(TrackCount(ReadBytes(folder / "out.mid")), 16);
    EXPECT_NE(run.err.find("次のタブは演奏されません: tune, tune\n"), std::string::npos) << run.err;
}

// The sound of what the midi command writes: a 44.1 kHz 16-bit stereo WAV as long as the file plus
// the tail, with nothing else left in the folder and no progress line when stderr is no terminal.
TEST(CliRender, WritesTheSoundOfTheMidiFile) {
    if (FindSoundFont().empty())
        GTEST_SKIP() << "no General MIDI sound font installed";
    TempFolder folder("zezi-cli");
    const std::string tune = Fixture("tune.abc");
    ASSERT_EQ(RunCli(folder, {"midi", tune, "-o", folder / "tune.mid"}).exitCode, kExitSuccess);
    const std::optional<MidiTiming> timing = ReadMidiTiming(ReadBytes(folder / "tune.mid"));
    ASSERT_TRUE(timing);
    DeleteFile(folder / "tune.mid");

    CliRun run = RunCli(folder, {"render", tune, "-o", folder / "tune.wav", "--soundfont", FindSoundFont()});
    ASSERT_EQ(run.exitCode, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"tune.wav"});
    const std::optional<WavFile> wav = ParseWav(ReadBytes(folder / "tune.wav"));
    ASSERT_TRUE(wav);
    EXPECT_TRUE(wav->IsCdAudio());
    EXPECT_NEAR(wav->Seconds(), RenderLengthMs(timing->LengthMs()) / 1000.0, 0.05);
    EXPECT_GT(wav->Loudest(), 300);
}

TEST(CliRender, UsageAndFileErrorsExitTwoAndWriteNothing) {
    TempFolder folder("zezi-cli");
    const std::string out = folder / "old.wav";
    WriteWholeFile(out, "old bytes");
    const std::string tune = Fixture("tune.abc");
    const std::vector<RefusedRun> cases = {
        {{"render", tune}, "-o OUT.wav"},
        {{"render", "-o", out}, "at least one input"},
        {{"render", tune, "-o", out, "--soundfont"}, "needs a value"},
        {{"render", tune, "-o", out, "--soundfont", folder / "missing.sf2"}, "missing.sf2: cannot read"},
        {{"midi", tune, "-o", folder / "x.mid", "--soundfont", out}, "belongs to the render command"},
        {{"render", Fixture("missing.abc"), "-o", out}, "missing.abc: cannot read"},
        {{"render", tune, "-o", folder / "no/such/x.wav"}, "x.wav"},
    };
    ExpectRefused(folder, cases, out);
}

} // namespace

} // namespace zezi
