// Nothing in; the one application of a ui_ benchmark program, on the offscreen platform unless told
// otherwise, out.
#pragma once

#include <QApplication>

namespace zezi {

inline QApplication& BenchApp() {
    static int argc = 1;
    static char name[] = "zezi-bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace zezi
