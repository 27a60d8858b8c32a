// Error check of the current part: its text in; the first error selected in the score box and a report out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zezi {

class CPartWorkspace;
class CScoreConverter;
class IWindowOps;
struct PartInput;

// "\n・" and the message of every result-table entry whose flag shares a bit with flags, in table
// order; empty when none does. The entry of flag 0 never contributes.
std::string FlagsToMessageList(std::uint32_t flags);

// The report shown when count error positions were found and the first one carries code.
std::string ErrorCheckReport(std::uint32_t count, std::uint32_t code);

// Runs the check with a converter of its own, so the part's converter output, its conversion
// flags and its warning count (which playback relies on) are left as they are.
class CErrorCheck {
public:
    CErrorCheck();
    ~CErrorCheck();
    CErrorCheck(const CErrorCheck&) = delete;
    CErrorCheck& operator=(const CErrorCheck&) = delete;

    // Handler of the error-check button: checks the current part of ws.
    void OnErrorCheck(CPartWorkspace& ws, IWindowOps& win);

    // The converter of the last check (its error list), for tests.
    const CScoreConverter& Converter() const { return *converter_; }

private:
    std::unique_ptr<CScoreConverter> converter_;
    std::unique_ptr<PartInput> input_;
};

} // namespace zezi
