// The command line in; the zezi desktop program run until its window closes out.
#include "ui/Application.h"

int main(int argc, char** argv) {
    return zezi::RunZezi(argc, argv);
}
