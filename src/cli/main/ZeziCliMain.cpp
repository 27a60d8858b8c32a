// zezi-cli's process arguments in; the command's exit code out.
#include "cli/CliCommands.h"
#include "cli/CliOutput.h"

#include <malloc.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // The conversions run on several threads, each filling its own malloc arena with container
    // nodes; growing an arena a page at a time serialises the threads on the kernel's memory map
    // lock. Asking for 64 MB at a time takes that lock once per arena instead.
    mallopt(M_TOP_PAD, 64 << 20);
    // Standard error is written at once, after what standard output holds back; what standard
    // output still holds is written when it goes out of scope.
    zezi::CDescriptorOutput out(STDOUT_FILENO, true);
    zezi::CDescriptorOutput err(STDERR_FILENO, false, &out);
    const zezi::CliRunMode mode{.terminal = ::isatty(STDOUT_FILENO) == 1};
    return zezi::RunZeziCli(std::vector<std::string>(argv + 1, argv + argc), out, err, mode);
}
