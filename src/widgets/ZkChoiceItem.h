#pragma once

#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

// One row of a choice picker: what the wheel shows, a short form for the pages' own labels, and
// the value the page works with.
class ZkChoiceItem : public pf::Object {
public:
    // The short caption starts as the caption.
    static std::shared_ptr<ZkChoiceItem> initWithCaption_value(std::string caption,
                                                               std::string value);
    // As above; a non-empty short caption replaces the caption's copy.
    static std::shared_ptr<ZkChoiceItem> initWithCaption_miniCaption_value(
        std::string caption, const std::string& miniCaption, std::string value);

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string& miniCaption() const { return miniCaption_; }
    void setMiniCaption(std::string miniCaption) { miniCaption_ = std::move(miniCaption); }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }

    // { value: "caption-miniCaption" }
    pf::Value::Dictionary itemToDictionary() const;
    // A row back from one entry of itemToDictionary: a text without "-" is caption and short
    // caption both; otherwise its first "-"-piece is the caption and its second the short one.
    static std::shared_ptr<ZkChoiceItem> initWithValue_storedText(std::string value,
                                                                  const std::string& text);

private:
    std::string caption_;
    std::string miniCaption_;
    std::string value_;
};
