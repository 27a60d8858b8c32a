// zezi-cli's process arguments in; the command's exit code out.
#include "cli/CliCommands.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return RunZeziCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
