/*
 * Collects the rows of one picker column, measuring each caption as it is added, and turns the
 * rows into a storable array.
 */
#include "widgets/ZkChoiceGroup.h"

#include <algorithm>

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"

bool ZkChoiceGroup::addItem(const std::shared_ptr<ZkChoiceItem>& item) {
    if (!item) return false;
    itemArray_.push_back(item);
    const double width =
        pf::textmetrics::sizeWithFont(item->caption(), pf::Font::systemFontOfSize(kCaptionFontSize))
            .width;
    // Only grows here: a caption changed after its row was added is not measured again.
    maxCaptionLength_ = std::max(maxCaptionLength_, static_cast<float>(width));
    return true;
}

pf::Value::Array ZkChoiceGroup::groupToArray() const {
    pf::Value::Array rows;
    rows.reserve(itemArray_.size());
    for (const auto& item : itemArray_) rows.emplace_back(item->itemToDictionary());
    return rows;
}
