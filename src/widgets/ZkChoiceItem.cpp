/*
 * Builds picker rows and converts them to and from a one-entry dictionary, with the value as key
 * and both captions joined by "-" as text.
 */
#include "widgets/ZkChoiceItem.h"

#include "platform/base/Text.h"

std::shared_ptr<ZkChoiceItem> ZkChoiceItem::initWithCaption_value(std::string caption,
                                                                  std::string value) {
    auto item = std::make_shared<ZkChoiceItem>();
    // Copied before the next line moves the caption away; the other order would copy a moved-from
    // string.
    item->miniCaption_ = caption;
    item->caption_ = std::move(caption);
    item->value_ = std::move(value);
    return item;
}

std::shared_ptr<ZkChoiceItem> ZkChoiceItem::initWithCaption_miniCaption_value(
    std::string caption, const std::string& miniCaption, std::string value) {
    auto item = initWithCaption_value(std::move(caption), std::move(value));
    if (!miniCaption.empty()) item->miniCaption_ = miniCaption;
    return item;
}

pf::Value::Dictionary ZkChoiceItem::itemToDictionary() const {
    return {{value_, pf::Value(caption_ + "-" + miniCaption_)}};
}

std::shared_ptr<ZkChoiceItem> ZkChoiceItem::initWithValue_storedText(std::string value,
                                                                     const std::string& text) {
    if (text.find('-') == std::string::npos) return initWithCaption_value(text, std::move(value));
    const std::vector<std::string> pieces = pf::text::split(text, "-");
    // "Buy-B" gives caption Buy and short caption B; "Buy-" gives an empty short piece, which the
    // factory ignores, so Buy serves as both.
    return initWithCaption_miniCaption_value(pieces[0], pieces.size() > 1 ? pieces[1] : "",
                                             std::move(value));
}
