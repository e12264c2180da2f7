/*
 * Lays out a code pad for a view 320 points wide, where the digit, market and function keys stay
 * for good and the product keys in the middle change with the market. A tap arrives in keyPressed:
 * a market key leads to setIndex, which restyles the old and new market keys, swaps the panel
 * image and rebuilds the product keys, while other keys are passed to the receiver. index_ ties
 * this together, as the subscript into marketList_ and as the number of the market whose codes are
 * shown.
 */
#include "widgets/ZkFuturesKeyboardView.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"

namespace {

// Titles, images and the key lists of ZkSysConfig share one order, since a single index picks from
// all three.
constexpr const char* kMarketTitles[ZkFuturesKeyboardView::kMarketCount] = {"大连", "郑州", "上海",
                                                                            "中金所"};
constexpr const char* kMarketImages[ZkFuturesKeyboardView::kMarketCount] = {
    "keyboard_dalian", "keyboard_zhengzhuo", "keyboard_shanghai", "keyboard_zjsuo"};

constexpr double kProductWidth = 55;
constexpr double kProductHeight = 35;

// A null name clears the background for that state, which is how a newly chosen market key loses
// its images.
void setBackgrounds(pf::Button& key, const char* normal, const char* highlighted) {
    key.setBackgroundImage_forState(normal ? ZkConfigration::getImgFile(normal) : nullptr,
                                    pf::ControlStateNormal);
    key.setBackgroundImage_forState(highlighted ? ZkConfigration::getImgFile(highlighted) : nullptr,
                                    pf::ControlStateHighlighted);
}

std::shared_ptr<ZkKeyboardKey> makeKey(const pf::Rect& frame, int type, const std::string& text) {
    auto key = std::make_shared<ZkKeyboardKey>();
    key->setFrame(frame);
    key->setKeyType(type);
    key->setInputStr(text);
    return key;
}

}  // namespace

ZkFuturesKeyboardView::ZkFuturesKeyboardView(const pf::Rect& frame) : ZkKeyboardView(frame) {
    for (int i = 0; i < 10; ++i) {
        // Maps i = 0..8 to the digits 1..9 and i = 9 to 0, so the zero sits at the right end.
        const std::string digit = std::to_string((i + 1) % 10);
        auto key = makeKey({2.0 + 32 * i, 8, 28, 39}, ZkKeyTypeCharacter, digit);
        key->setTitle_forState(digit, pf::ControlStateNormal);
        key->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
        setBackgrounds(*key, "KBsmall", "KBsmallH");
        bindKey(*key);
        addSubview(key);
    }

    // Added before the market and product keys because later subviews lie on top: the panel covers
    // y 50 to 175, the market keys 134 to 173.
    marketBackView_ = std::make_shared<pf::ImageView>(pf::Rect{2, 50, 316, 125});
    marketBackView_->setImage(ZkConfigration::getImgFile(kMarketImages[0]));
    addSubview(marketBackView_);

    for (int j = 0; j < kMarketCount; ++j) {
        auto key = makeKey({2.0 + 80 * j, 134, 76, 39}, ZkKeyTypeMarket, "");
        key->setTitle_forState(kMarketTitles[j], pf::ControlStateNormal);
        key->setShadowWithColor(pf::Color::black());
        key->setTag(j);
        // The first market starts chosen, without a background (but, unlike a market chosen
        // later, enabled).
        if (j != 0) setBackgrounds(*key, "KBbig", "KBbigH");
        bindKey(*key);
        addSubview(key);
        marketList_.push_back(key);
    }

    struct FunctionKey {
        const char* title;
        int type;
        const char* background;
        const char* backgroundHi;
        const char* image;
        const char* imageHi;
    };
    constexpr FunctionKey kFunctionKeys[] = {
        {"切换", ZkKeyTypeSwitch, "KBbig", "KBbigH", nullptr, nullptr},
        {"退出", ZkKeyTypeExit, "KBbig", "KBbigH", nullptr, nullptr},
        {nullptr, ZkKeyTypeReturn, nullptr, nullptr, "KBreturn", "KBreturnH"},
        {nullptr, ZkKeyTypeBackspace, nullptr, nullptr, "KBdel", "KBdelH"},
    };
    for (int k = 0; k < 4; ++k) {
        const FunctionKey& def = kFunctionKeys[k];
        auto key = makeKey({2.0 + 80 * k, 176, 76, 39}, def.type, "");
        if (def.title) key->setTitle_forState(def.title, pf::ControlStateNormal);
        key->setShadowWithColor(pf::Color::black());
        if (def.background) setBackgrounds(*key, def.background, def.backgroundHi);
        if (def.image) {
            key->setImage_forState(ZkConfigration::getImgFile(def.image), pf::ControlStateNormal);
            key->setImage_forState(ZkConfigration::getImgFile(def.imageHi),
                                   pf::ControlStateHighlighted);
        }
        bindKey(*key);
        addSubview(key);
    }

    // Called directly, since setIndex(0) returns at once while index_ is already 0.
    loadChangeKeysFromArray(ZkSysConfig::futuresKeysOfIndex(index_));
}

std::shared_ptr<ZkFuturesKeyboardView> ZkFuturesKeyboardView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkFuturesKeyboardView>(frame);
}

void ZkFuturesKeyboardView::keyPressed(ZkKeyboardKey& key) {
    if (key.keyType() == ZkKeyTypeMarket) {
        setIndex(key.tag());
        return;
    }
    if (auto target = receiver()) target->keyTapWithType_inputText(key.keyType(), key.inputStr());
}

void ZkFuturesKeyboardView::setIndex(int index) {
    if (index == index_ || index < 0 || index >= kMarketCount) return;
    // index_ still names the old market here, so its key is restored before index_ changes.
    auto& old = *marketList_[index_];
    setBackgrounds(old, "KBbig", "KBbigH");
    old.setEnabled(true);
    auto& chosen = *marketList_[index];
    setBackgrounds(chosen, nullptr, nullptr);
    chosen.setEnabled(false);
    index_ = index;
    // loadChangeKeysFromArray only appends, so without this the old market's keys would stay on
    // the panel among the new ones.
    clearChangeKeys();
    marketBackView_->setImage(ZkConfigration::getImgFile(kMarketImages[index]));
    loadChangeKeysFromArray(ZkSysConfig::futuresKeysOfIndex(index));
}

void ZkFuturesKeyboardView::clearChangeKeys() {
    for (auto& key : marketKeys_) key->removeFromSuperview();
    marketKeys_.clear();
}

void ZkFuturesKeyboardView::loadChangeKeysFromArray(const std::vector<std::string>& codes) {
    const int n = static_cast<int>(codes.size());
    if (n == 0) return;
    auto place = [&](int i, double x, double y, double width) {
        auto key = makeKey({std::trunc(x), y, width, kProductHeight}, ZkKeyTypeCodeHead, codes[i]);
        key->setTitle_forState(codes[i], pf::ControlStateNormal);
        key->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
        setBackgrounds(*key, "KBmid", "KBmidH");
        bindKey(*key);
        addSubview(key);
        marketKeys_.push_back(key);
    };
    if (n <= 4) {
        // Three codes give a pitch of 106.67 and an x0 of 25, so the keys start at x 25, 131 and
        // 238.
        const double pitch = 320.0 / n;
        const double x0 = std::trunc((pitch - kProductWidth) / 2);
        for (int i = 0; i < n; ++i) place(i, x0 + i * pitch, 73, kProductWidth);
        return;
    }
    // Rounded up, so an odd count puts the extra key in the first row: seven codes split into four
    // and three.
    const int perRow = (n + 1) / 2;
    double pitch, x0, width, shift;
    if (n <= 10) {
        // Seven codes: pitch 80 and x0 12, so the first row starts at 12, 92, 172 and 252, and the
        // second, moved right by about half a key, at 40, 120 and 200.
        pitch = 320 / perRow;
        x0 = std::trunc((pitch - kProductWidth) / 2);
        width = kProductWidth;
        shift = n % 2 ? 28 : 0;
    } else {
        // Eleven codes: six in the first row, pitch 52.33, width 48, and the shorter second row
        // starts 24 further right, at 28.
        pitch = 314.0 / perRow;
        x0 = 4;
        width = std::trunc(pitch - 4);
        shift = n % 2 ? static_cast<int>(width) / 2 : 0;
    }
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        place(i, x0 + column * pitch + row * shift, 53.0 + 40 * row, width);
    }
}
