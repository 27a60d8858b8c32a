// An output folder and icon sizes in; the program's icon as a hicolor theme tree (a PNG per size and an SVG)
// out.
#include "ui/ControlIds.h"
#include "ui/Icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>

namespace zezi {

namespace {

// The SVG's size, view box and drawing size all use this value, so one drawing unit is one SVG
// unit.
constexpr int kSvgSize = 256;

bool WritePng(const QString& root, int size) {
    // Both %1 marks take the size: 48 gives "/48x48/apps".
    const QString folder = root + QStringLiteral("/%1x%1/apps").arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so they are cleared before drawing.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        DrawIcon(painter, IDI_APPLICATION_ICON, size);
    }
    return QDir().mkpath(folder) && image.save(folder + QStringLiteral("/zezi.png"), "PNG");
}

bool WriteSvg(const QString& root) {
    const QString folder = root + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(folder))
        return false;
    QSvgGenerator svg;
    svg.setFileName(folder + QStringLiteral("/zezi.svg"));
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("zezi"));
    // Declared after svg, so an early return destroys the painter before the device it paints on.
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    DrawIcon(painter, IDI_APPLICATION_ICON, kSvgSize);
    return painter.end();
}

} // namespace

} // namespace zezi

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: zezi-icon-files OUTPUT-FOLDER [SIZE...]\n", stderr);
        return 2;
    }
    // Qt reads this while the application object is built, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen"); // drawing only: no display needed
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = zezi::WriteSvg(root);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // WritePng stands before ok, so one failure doesn't stop later sizes: "48 x 64" writes 48
        // and 64, atoi turns "x" into 0, and the exit code is 1.
        ok = size > 0 && zezi::WritePng(root, size) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "zezi-icon-files: cannot write the icons into %s\n", argv[1]);
    return ok ? 0 : 1;
}
