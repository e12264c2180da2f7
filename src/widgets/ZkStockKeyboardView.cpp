/*
 * Builds a fixed grid of keys from a table of types and input strings when the view is
 * constructed. Each cell yields one key that gets its frame, tag, table entry and images before it
 * is bound and added as a subview. Tag and caption image follow the same row-by-row index, so
 * moving a table entry means moving its caption image too.
 */
#include "widgets/ZkStockKeyboardView.h"

#include "config/ZkConfigration.h"

namespace {

struct StockKey {
    int type;
    const char* text;
};

// Rows and columns are those on screen, and a cell's index is 4 * row + column: "601" in row 2,
// column 3 has index 11.
constexpr StockKey kKeys[ZkStockKeyboardView::kRows][ZkStockKeyboardView::kColumns] = {
    {{ZkKeyTypeCharacter, "1"},
     {ZkKeyTypeCharacter, "2"},
     {ZkKeyTypeCharacter, "3"},
     {ZkKeyTypeBackspace, ""}},
    {{ZkKeyTypeCharacter, "4"},
     {ZkKeyTypeCharacter, "5"},
     {ZkKeyTypeCharacter, "6"},
     {ZkKeyTypeCharacter, "600"}},
    {{ZkKeyTypeCharacter, "7"},
     {ZkKeyTypeCharacter, "8"},
     {ZkKeyTypeCharacter, "9"},
     {ZkKeyTypeCharacter, "601"}},
    {{ZkKeyTypeCharacter, "."},
     {ZkKeyTypeCharacter, "0"},
     {ZkKeyTypeCharacter, "00"},
     {ZkKeyTypeCharacter, "002"}},
    {{ZkKeyTypeCharacter, "IF"},
     {ZkKeyTypeCharacter, "000"},
     {ZkKeyTypeCharacter, "300"},
     {ZkKeyTypeReturn, ""}},
};

}  // namespace

ZkStockKeyboardView::ZkStockKeyboardView(const pf::Rect& frame) : ZkKeyboardView(frame) {
    auto highlight = ZkConfigration::getImgFile("keyHighlight");
    auto plain = ZkConfigration::getImgFile("keyNormal1");
    auto edge = ZkConfigration::getImgFile("keyNormal2");
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            const int index = kColumns * i + j;
            auto key = std::make_shared<ZkKeyboardKey>();
            // Steps of 81 and 41 leave gaps of 10 and 5 between keys; the last column ends at 317
            // and the last row at 208.
            key->setFrame({3.0 + 81 * j, 8.0 + 41 * i, 71, 36});
            key->setTag(index);
            key->setKeyType(kKeys[i][j].type);
            key->setInputStr(kKeys[i][j].text);
            const std::string faceName = "keyCaption_" + std::to_string(index) + ".png";
            auto face = ZkConfigration::getImgFile(faceName);
            // The caption is the same in both states, so only the background changes under a
            // finger.
            key->setImage_forState(face, pf::ControlStateNormal);
            key->setImage_forState(face, pf::ControlStateHighlighted);
            const bool onEdge = i == kRows - 1 || j == kColumns - 1;
            key->setBackgroundImage_forState(onEdge ? edge : plain, pf::ControlStateNormal);
            key->setBackgroundImage_forState(highlight, pf::ControlStateHighlighted);
            bindKey(*key);
            addSubview(key);
        }
    }
}

std::shared_ptr<ZkStockKeyboardView> ZkStockKeyboardView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkStockKeyboardView>(frame);
}
