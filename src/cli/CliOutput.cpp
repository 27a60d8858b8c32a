// Text and bytes in; written to a file descriptor whole, retrying short writes, out.
#include "cli/CliOutput.h"

#include <cerrno>

#include <unistd.h>

namespace zezi {

namespace {

// Held back at most, as the standard streams do: larger writes go through at once.
constexpr std::size_t kHeldBytes = 8192;

} // namespace

bool CDescriptorOutput::Flush() {
    WriteThrough(held_);
    held_.clear();
    return !failed_;
}

void CDescriptorOutput::Write(std::string_view bytes) {
    if (tie_ != nullptr)
        tie_->Flush();
    if (buffered_ && held_.size() + bytes.size() <= kHeldBytes) {
        held_ += bytes;
        return;
    }
    Flush();
    if (buffered_ && bytes.size() < kHeldBytes)
        held_ += bytes;
    else
        WriteThrough(bytes);
}

void CDescriptorOutput::WriteThrough(std::string_view bytes) {
    while (!failed_ && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed_ = true;
        else
            bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace zezi
