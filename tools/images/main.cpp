// zk-images: draws the bundle's pictures from their table (resources/images.tsv), each as
// NAME.png and NAME@2x.png, with the colours of the style sheet and the glyphs of the icon font.
// The build runs it into the bundle's top folder; a bad row stops the build with its line.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Files.h"
#include "tools/images/ImagePainter.h"
#include "tools/images/ImageTable.h"

namespace {

constexpr const char* kUsage =
    "usage: zk-images [--icon-font FILE] TABLE STYLES OUTDIR\n"
    "       zk-images [--icon-font FILE] --gallery OUT.png TABLE STYLES\n"
    "Draws every row of TABLE (tab-separated: name, kind, size, glyph, colours, background,\n"
    "state, caps) as OUTDIR/NAME.png and OUTDIR/NAME@2x.png, colours named block.key taken from\n"
    "the style sheet STYLES; or draws all of them at both scales into one picture OUT.png.\n"
    "A bad row is reported with its line and nothing is written (status 1).\n";

// Prints one message and gives back status 1, so that main can end with "return fail(...)". A
// wrong command line ends with status 2 instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "zk-images: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the sole argument. Beside others, "--help" lands in the unknown
    // option branch below and "-h" counts as a positional argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string fontPath = zkimages::defaultIconFontPath();
    std::string gallery;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option takes the next argument whatever it looks like. As the last argument it has no
        // value, fails this test and reaches the usage branch, since it starts with "--".
        if ((args[i] == "--icon-font" || args[i] == "--gallery") && i + 1 < args.size()) {
            (args[i] == "--icon-font" ? fontPath : gallery) = args[i + 1];
            ++i;
        } else if (args[i].starts_with("--")) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            positional.push_back(args[i]);
        }
    }
    // A gallery run has no OUTDIR, so it takes two positional arguments and a normal run three.
    // The indexing of positional further down relies on this check.
    if (positional.size() != (gallery.empty() ? 3u : 2u)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& tablePath = positional[0];
    const std::string& stylesPath = positional[1];

    std::string error;
    // The order matters: the table can be read only once the palette can resolve its colour names
    // and the font can tell which glyphs exist.
    auto styles = pf::files::readText(stylesPath);
    if (!styles) return fail(stylesPath + ": cannot read");
    auto palette = zkimages::readStyleSheet(stylesPath, *styles, error);
    if (!palette) return fail(error);
    auto font = zkimages::IconFont::load(fontPath, error);
    if (!font) return fail(error);
    auto table = pf::files::readText(tablePath);
    if (!table) return fail(tablePath + ": cannot read");
    std::vector<zkimages::ImageRow> rows;
    auto known = [&font](const std::string& glyph) { return font->hasGlyph(glyph); };
    if (!zkimages::readTable(tablePath, *table, *palette, known, rows, error)) return fail(error);

    // The gallery replaces the normal run; on this path positional[2] does not exist.
    if (!gallery.empty()) {
        auto png = zkimages::encodePng(*zkimages::paintGallery(rows, *font));
        if (!png || !pf::files::writeAtomically(gallery, std::string_view(*png), &error)) {
            return fail(gallery + ": cannot write: " + error);
        }
        return 0;
    }

    // Every picture is drawn before the first is written.
    std::vector<std::pair<std::string, std::string>> files;
    const std::string& outDir = positional[2];
    for (const auto& row : rows) {
        for (double scale : {1.0, 2.0}) {
            auto png = zkimages::encodePng(*zkimages::paint(row, scale, *font));
            if (!png) {
                return fail(tablePath + ":" + std::to_string(row.line) + ": " + row.name +
                            " cannot be encoded");
            }
            files.emplace_back(pf::files::join(outDir, row.name + (scale > 1 ? "@2x.png" : ".png")),
                               std::move(*png));
        }
    }
    // Row names may hold folders, so the parent folder is made before each write. The first failed
    // write ends the run, and pictures written before it stay.
    for (const auto& [path, png] : files) {
        // Shipped files, readable by all like the rest of the bundle.
        pf::files::makeDirectories(pf::files::deletingLastPathComponent(path), nullptr,
                                   pf::files::Access::Everyone);
        if (!pf::files::writeAtomically(path, std::string_view(png), &error,
                                        pf::files::Access::Everyone)) {
            return fail(path + ": cannot write: " + error);
        }
    }
    return 0;
}
