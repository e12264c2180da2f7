#pragma once

#include <memory>
#include <string>

#include "widgets/ZkKeyboardView.h"

// The stock digit pad: 20 keys in 5 rows of 4 (digits, common code heads, backspace, return),
// each face an image "keyCaption_<index>.png" and each tag its index.
class ZkStockKeyboardView : public ZkKeyboardView {
public:
    static constexpr int kRows = 5;
    static constexpr int kColumns = 4;

    explicit ZkStockKeyboardView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    static std::shared_ptr<ZkStockKeyboardView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkStockKeyboardView"; }
    std::string shortName() const override { return "股票"; }
};
