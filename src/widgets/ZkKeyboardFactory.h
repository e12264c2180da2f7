#pragma once

#include <memory>

class ZkKeyboardView;

// Makes the quote keypads by type; the user data store keeps one of each and hands them out.
class ZkKeyboardFactory {
public:
    static constexpr int kStockV2 = 0;  // ZkStockV2KeyboardView
    static constexpr int kSystem = 1;   // zkSystemKeyboardView
    static constexpr int kFutures = 2;  // ZkFuturesKeyboardView
    static constexpr int kStock = 3;    // ZkStockKeyboardView

    // A new keypad of the type at (0, 0, 320, 216); none for any other type.
    static std::shared_ptr<ZkKeyboardView> keyboardOfType(int type);
};
