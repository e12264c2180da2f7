/*
 * Picks the keypad class for a type number and builds it through that class's own initWithFrame,
 * keeping no reference itself, so one shared keypad per type exists only if the caller stores the
 * result.
 */
#include "widgets/ZkKeyboardFactory.h"

#include "widgets/ZkDefineKeyboardView.h"
#include "widgets/ZkFuturesKeyboardView.h"
#include "widgets/ZkStockKeyboardView.h"

std::shared_ptr<ZkKeyboardView> ZkKeyboardFactory::keyboardOfType(int type) {
    const pf::Rect frame{0, 0, ZkKeyboardView::kWidth, ZkKeyboardView::kHeight};
    switch (type) {
        case kStockV2:
            return ZkStockV2KeyboardView::initWithFrame(frame);
        case kSystem:
            return zkSystemKeyboardView::initWithFrame(frame);
        case kFutures:
            return ZkFuturesKeyboardView::initWithFrame(frame);
        case kStock:
            return ZkStockKeyboardView::initWithFrame(frame);
        default:
            return nullptr;
    }
}
