// Eighteen converted dense parts in; the time to build the piano roll's scene and to repaint its view out.
#include "DenseWorkspace.h"
#include "output/PianoRollLayout.h"
#include "ui/PianoRollPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace zezi {

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 720;

const RollScene& DenseScene() {
    static const RollScene scene = [] {
        auto workspace = DenseWorkspace();
        return BuildRollScene(*workspace);
    }();
    return scene;
}

std::size_t NoteCount(const RollScene& scene) {
    std::size_t notes = 0;
    for (const RollPart& part : scene.parts)
        notes += part.notes.size();
    return notes;
}

void BM_BuildRollScene(benchmark::State& state) {
    auto workspace = DenseWorkspace();
    for (auto _ : state) {
        RollScene scene = BuildRollScene(*workspace);
        benchmark::DoNotOptimize(scene.endMs);
    }
}
BENCHMARK(BM_BuildRollScene)->Unit(benchmark::kMillisecond);

// A full repaint of a 1280 x 720 view, scrolled to the middle of the music, at the zoom given in
// pixels per second: the default, two farther out, and 0 for the whole piece in sight (every note
// drawn).
void BM_PaintRoll(benchmark::State& state) {
    const RollScene& scene = DenseScene();
    RollMetrics metrics;
    metrics.rowHeight = FittingRowHeight(scene, kViewHeight - metrics.timeStripHeight, metrics.laneGap);
    const double wholePiece = (kViewWidth - metrics.keyboardWidth) / (scene.endMs / 1000.0);
    const RollLayout layout(scene, state.range(0) > 0 ? static_cast<double>(state.range(0)) : wholePiece,
                            metrics);
    RollViewport view{0, 0, kViewWidth, kViewHeight};
    view.scrollX = std::max(0.0, layout.ContentWidth() / 2 - kViewWidth / 2.0);
    QImage image(kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintPianoRoll(painter, scene, layout, view, layout.MsOfX(view.scrollX + 300));
    }
    state.counters["notes"] = static_cast<double>(NoteCount(scene));
    state.counters["music_s"] = scene.endMs / 1000.0;
    state.counters["px_per_s"] = layout.PixelsPerSecond();
}
BENCHMARK(BM_PaintRoll)
    ->Arg(static_cast<int>(kDefaultPixelsPerSecond))
    ->Arg(8)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zezi

int main(int argc, char** argv) {
    // Text is drawn too, so the painter needs the toolkit's fonts: no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
