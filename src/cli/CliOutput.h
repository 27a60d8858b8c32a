// Text and bytes zezi-cli writes in; written to a file descriptor, or kept in a string, out.
#pragma once

// Not a std::ostream: a process that builds one pays for setting up the standard locale and its
// facets, about a tenth of a millisecond and a dozen page faults, more than converting a short tune.

#include <string>
#include <string_view>

namespace zezi {

class CCliOutput {
public:
    virtual ~CCliOutput() = default;

    CCliOutput& operator<<(std::string_view text) {
        Write(text);
        return *this;
    }
    CCliOutput& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // Numbers are written as text (std::to_string); an int would otherwise pass for a char.
    CCliOutput& operator<<(int) = delete;

    // Writes out what is held back; false once any write has failed.
    virtual bool Flush() = 0;

protected:
    virtual void Write(std::string_view bytes) = 0;
};

// A file descriptor, buffered or not. An output tied to another flushes it before each write of
// its own, so that the messages on standard error come after what standard output got before them.
// After a failed write nothing more is written.
class CDescriptorOutput : public CCliOutput {
public:
    CDescriptorOutput(int fd, bool buffered, CCliOutput* tie = nullptr)
        : fd_(fd), buffered_(buffered), tie_(tie) {}
    ~CDescriptorOutput() override { Flush(); }
    CDescriptorOutput(const CDescriptorOutput&) = delete;
    CDescriptorOutput& operator=(const CDescriptorOutput&) = delete;

    bool Flush() override;

protected:
    void Write(std::string_view bytes) override;

private:
    void WriteThrough(std::string_view bytes);

    int fd_;
    bool buffered_;
    CCliOutput* tie_;
    bool failed_ = false;
    std::string held_;
};

// Everything written, kept as one string.
class CStringOutput : public CCliOutput {
public:
    const std::string& Text() const { return text_; }
    bool Flush() override { return true; }

protected:
    void Write(std::string_view bytes) override { text_ += bytes; }

private:
    std::string text_;
};

} // namespace zezi
