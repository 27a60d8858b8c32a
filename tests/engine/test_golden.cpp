// Golden event lists: every tests/data/golden/NAME.abc converted, compared with NAME.events.
//
// NAME.abc opens with the line "% instrument N" (a comment of the dialect) naming the part's
// instrument value. NAME.events holds the result flags, the event records (delta in milliseconds,
// then the four message bytes in hex) and the error spans (start, end, code); lines starting
// with '#' are notes for the reader and are not compared. With ZEZI_REGEN_GOLDEN=1 in the
// environment the test writes the .events files instead of comparing (scripts/regen-golden.sh).
#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zezi {

namespace fs = std::filesystem;

namespace {

fs::path GoldenDir() {
    return fs::path(ZEZI_TEST_DATA) / "golden";
}

// The instrument named on the first line; -2 when the line is missing.
int InstrumentOf(const std::string& text) {
    int value = 0;
    if (std::sscanf(text.c_str(), "%% instrument %d", &value) != 1)
        return -2;
    return value;
}

std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// The converter's output in the .events format.
std::string Render(const CScoreConverter& converter, ConvResult flags) {
    std::ostringstream out;
    out << "flags 0x" << Hex(flags, 8) << "\n";
    const EventList& events = converter.GetEventList();
    out << "events " << events.count << "\n";
    for (std::size_t i = 0; i < events.count; ++i) {
        const MidiMessage& m = events[i].message;
        out << events[i].delta << " " << Hex(m.status, 2) << " " << Hex(m.data1, 2) << " " << Hex(m.data2, 2)
            << " " << Hex(m.zero, 2) << "\n";
    }
    out << "spans " << converter.Errors().Count() << "\n";
    for (const auto& [start, span] : converter.Errors())
        out << span.start << " " << span.end << " 0x" << Hex(span.code, 8) << "\n";
    return out.str();
}

std::vector<std::string> ComparedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<fs::path> Fixtures() {
    std::vector<fs::path> paths;
    if (fs::is_directory(GoldenDir())) {
        for (const auto& entry : fs::directory_iterator(GoldenDir()))
            if (entry.path().extension() == ".abc")
                paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(Golden, EventListsMatchTheirFixtures) {
    const bool regenerate = std::getenv("ZEZI_REGEN_GOLDEN") != nullptr;
    const std::vector<fs::path> fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty()) << "no fixtures in " << GoldenDir();

    auto converter = std::make_unique<CScoreConverter>();
    auto input = std::make_unique<PartInput>();
    for (const fs::path& abc : fixtures) {
        SCOPED_TRACE(abc.filename().string());
        const std::string text = ReadBytes(abc);
        const int instrument = InstrumentOf(text);
        ASSERT_NE(instrument, -2) << "first line must be \"% instrument N\"";

        // The calling order of the whole-workspace conversion; converting twice must agree.
        std::string rendered[2];
        for (std::string& r : rendered) {
            FillConverterInput(*input, instrument, text);
            converter->Reset();
            converter->SetInput(input.get());
            r = Render(*converter, converter->Convert());
        }
        EXPECT_EQ(rendered[0], rendered[1]) << "a second conversion after Reset differs";

        fs::path expectedPath = abc;
        expectedPath.replace_extension(".events");
        if (regenerate) {
            std::ofstream out(expectedPath, std::ios::binary);
            out << "# " << abc.filename().string() << " converted as instrument " << instrument
                << "; written by scripts/regen-golden.sh\n"
                << rendered[0];
            continue;
        }
        ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath << " is missing";
        const std::vector<std::string> expected = ComparedLines(ReadBytes(expectedPath));
        const std::vector<std::string> got = ComparedLines(rendered[0]);
        for (std::size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
            const std::string e = i < expected.size() ? expected[i] : "(nothing)";
            const std::string g = i < got.size() ? got[i] : "(nothing)";
            if (e != g) {
                ADD_FAILURE() << "line " << i + 1 << " (comments not counted): expected \"" << e
                              << "\", got \"" << g << "\"\nwhole result:\n"
                              << rendered[0];
                break;
            }
        }
    }
}

} // namespace zezi
