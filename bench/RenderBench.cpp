// Cost of drawing a quote screen through the view tree, beside drawing the same rectangles and
// texts straight with Graphics: a 1024 × 768 window holding 25 rows of 12 labels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

// Together with kColumns this fixes 300 cells, the number both the labels and the item counts of
// the benchmarks are built on.
constexpr int kRows = 25;
constexpr int kColumns = 12;
constexpr double kTop = pf::Screen::kStatusBarHeight;

const char* const kNames[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份",
                              "上海机场", "包钢股份", "华能国际", "皖通高速", "华夏银行"};

// One cell as both ways of drawing take it, so that they put the same rectangle, text and colours
// on the screen. The frame is in window coordinates.
struct Cell {
    pf::Rect frame;
    std::string text;
    pf::Color background;
    pf::Color color;
};

// The grid as a quote table shows it: the name, then prices and changes.
std::vector<Cell> grid() {
    std::vector<Cell> cells;
    const double width = pf::Screen::kWidth / kColumns;
    const double height = (pf::Screen::kHeight - kTop) / kRows;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            Cell cell;
            cell.frame = {c * width, kTop + r * height, width, height};
            if (c == 0) {
                // The 10 is the length of kNames and has to follow it; with 25 rows the names
                // repeat, row 10 showing the first again.
                cell.text = kNames[r % 10];
            } else {
                // Made-up but repeatable prices from 10.00 to 18.99. Row 24, column 11 gives 1000
                // + 1009 % 900 = 1109, written "11.09"; without the padding zero it would read
                // "11.9".
                int cents = 1000 + (r * 37 + c * 11) % 900;
                cell.text = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                            std::to_string(cents % 100);
            }
            cell.background = r % 2 ? pf::Color::hex(0x101820) : pf::Color::hex(0x18222c);
            // Names are light grey. A price is green where row plus column divides by three, else
            // red: in row 0, columns 3, 6 and 9 are green.
            cell.color = c == 0
                             ? pf::Color::hex(0xE8E8E8)
                             : ((r + c) % 3 ? pf::Color::hex(0xFF3030) : pf::Color::hex(0x30D040));
            cells.push_back(cell);
        }
    }
    return cells;
}

// Shared by the labels and the direct drawing; a different font on one side would make their times
// incomparable.
pf::Font cellFont() {
    return pf::Font::systemFontOfSize(16);
}

// One line of text, centred in its bounds, as a label draws it.
class GridLabel : public pf::View {
public:
    explicit GridLabel(const Cell& cell) : View(cell.frame), text_(cell.text), color_(cell.color) {
        setBackgroundColor(cell.background);
    }
    void drawRect(pf::Graphics& g, const pf::Rect&) override {
        const pf::Rect b = bounds();
        // The text gets a strip one line high in the middle of the cell: a 20-point line in a
        // 30-point cell starts 5 points down. renderDirect does the same sum from the frame, so a
        // change here belongs there too.
        const double line = font_.lineHeight();
        g.setFillColor(color_);
        g.drawTextInRect(text_, {b.x(), b.y() + (b.height() - line) / 2, b.width(), line}, font_,
                         pf::LineBreakMode::TruncateTail, pf::TextAlignment::Center);
    }
    std::string className() const override { return "GridLabel"; }
    std::vector<std::string> accessibleTexts() const override { return {text_}; }

private:
    std::string text_;
    pf::Color color_;
    pf::Font font_ = cellFont();
};

// Each label copies what it needs from its cell, so the window does not depend on the vector
// afterwards.
std::shared_ptr<pf::Window> gridWindow(const std::vector<Cell>& cells) {
    auto window = pf::Window::create();
    for (const auto& cell : cells) window->addSubview(std::make_shared<GridLabel>(cell));
    return window;
}

std::unique_ptr<pf::Bitmap> renderTree(pf::Window& window) {
    // Every label drawn again, as after a price push to all of them.
    for (const auto& v : window.subviews()) v->setNeedsDisplay();
    return window.snapshot();
}

std::unique_ptr<pf::Bitmap> renderDirect(const std::vector<Cell>& cells, const pf::Font& font) {
    auto bitmap =
        std::make_unique<pf::Bitmap>(pf::Screen::main().bounds().size, pf::Screen::main().scale());
    pf::Graphics g(*bitmap);
    // The cells start at kTop, so this fill is what covers the strip above them.
    g.setFillColor(pf::Color::black());
    g.fillRect(pf::Screen::main().bounds());
    const double line = font.lineHeight();
    for (const auto& cell : cells) {
        const pf::Rect& f = cell.frame;
        g.setFillColor(cell.background);
        g.fillRect(f);
        // Text is drawn in the fill colour too, so it is set again between the background and the
        // text.
        g.setFillColor(cell.color);
        g.drawTextInRect(cell.text, {f.x(), f.y() + (f.height() - line) / 2, f.width(), line}, font,
                         pf::LineBreakMode::TruncateTail, pf::TextAlignment::Center);
    }
    return bitmap;
}

void BM_RenderViewTree(benchmark::State& state) {
    const auto cells = grid();
    auto window = gridWindow(cells);
    for (auto _ : state) {
        auto bitmap = renderTree(*window);
        benchmark::DoNotOptimize(bitmap.get());
    }
    // An item is one cell, 300 to an iteration, so the rate reads as cells per second.
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_RenderViewTree)->Unit(benchmark::kMillisecond);

void BM_RenderDirect(benchmark::State& state) {
    const auto cells = grid();
    const pf::Font font = cellFont();
    for (auto _ : state) {
        auto bitmap = renderDirect(cells, font);
        benchmark::DoNotOptimize(bitmap.get());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_RenderDirect)->Unit(benchmark::kMillisecond);

// Both in turn in each iteration, so that they meet the same machine state; the counter "ratio"
// is the view tree's time over the direct drawing's.
void BM_RenderTreeOverDirect(benchmark::State& state) {
    const auto cells = grid();
    const pf::Font font = cellFont();
    auto window = gridWindow(cells);
    double tree = 0, direct = 0;
    for (auto _ : state) {
        double t0 = pf::monotonicNow();
        auto a = renderTree(*window);
        // Ends the tree's share and starts the direct one. Both bitmaps live to the end of the
        // iteration, so freeing them counts in neither.
        double t1 = pf::monotonicNow();
        auto b = renderDirect(cells, font);
        double t2 = pf::monotonicNow();
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.get());
        tree += t1 - t0;
        direct += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tree_ms"] = tree / n * 1e3;
    state.counters["direct_ms"] = direct / n * 1e3;
    // A ratio of the summed times, not a mean of ratios: 0.6 s against 0.4 s over 100 iterations
    // gives 6 ms, 4 ms and 1.5. Zero stands for no measurable direct time.
    state.counters["ratio"] = direct > 0 ? tree / direct : 0;
}
BENCHMARK(BM_RenderTreeOverDirect)->Unit(benchmark::kMillisecond);

}  // namespace
