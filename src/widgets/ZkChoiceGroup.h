#pragma once

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "widgets/ZkChoiceItem.h"

// One column of a choice picker: its rows, top to bottom, and the width of its widest caption in
// the 22-point system font.
class ZkChoiceGroup : public pf::Object {
public:
    static constexpr double kCaptionFontSize = 22;

    static std::shared_ptr<ZkChoiceGroup> init() { return std::make_shared<ZkChoiceGroup>(); }

    const std::vector<std::shared_ptr<ZkChoiceItem>>& itemArray() const { return itemArray_; }
    float maxCaptionLength() const { return maxCaptionLength_; }
    void setMaxCaptionLength(float length) { maxCaptionLength_ = length; }

    // Appends the row and widens the column to its caption; false (and nothing done) without one.
    bool addItem(const std::shared_ptr<ZkChoiceItem>& item);

    // itemToDictionary of every row, in order.
    pf::Value::Array groupToArray() const;

private:
    std::vector<std::shared_ptr<ZkChoiceItem>> itemArray_;
    float maxCaptionLength_ = 0;
};
