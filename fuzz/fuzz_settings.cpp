// libFuzzer target: arbitrary bytes as the settings file in; the editor font read and made a Qt font without
// a fault out.
#include "FuzzScratch.h"
#include "ui/EditorFont.h"

#include <QGuiApplication>

namespace zezi {

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchFile("Didu_Vavuz.ini", BytesOf(data, size));
    // As at start-up: the fields read, and the score box's font made from them.
    ToQFont(ReadEditorFont(path));
    return 0;
}

} // namespace zezi
