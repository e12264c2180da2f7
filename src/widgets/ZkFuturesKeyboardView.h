#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "widgets/ZkKeyboardView.h"

// The futures code pad: a digit row, a panel of the chosen market's product keys (code heads),
// the four market keys and the switch, exit, return and backspace keys. It has no shift.
class ZkFuturesKeyboardView : public ZkKeyboardView {
public:
    static constexpr int kMarketCount = 4;

    explicit ZkFuturesKeyboardView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    static std::shared_ptr<ZkFuturesKeyboardView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkFuturesKeyboardView"; }
    std::string shortName() const override { return "期货"; }

    // Market keys choose the market here; every other key goes to the receiver.
    void keyPressed(ZkKeyboardKey& key) override;

    int index() const { return index_; }
    // Nothing for the current market or one outside 0..3.
    void setIndex(int index);
    void clearChangeKeys();
    // The codes as product keys, laid out by their number.
    void loadChangeKeysFromArray(const std::vector<std::string>& codes);

    const std::vector<std::shared_ptr<ZkKeyboardKey>>& marketList() const { return marketList_; }
    const std::vector<std::shared_ptr<ZkKeyboardKey>>& marketKeys() const { return marketKeys_; }
    const std::shared_ptr<pf::ImageView>& marketBackView() const { return marketBackView_; }

private:
    std::vector<std::shared_ptr<ZkKeyboardKey>> marketList_;
    std::vector<std::shared_ptr<ZkKeyboardKey>> marketKeys_;
    std::shared_ptr<pf::ImageView> marketBackView_;
    int index_ = 0;
};
