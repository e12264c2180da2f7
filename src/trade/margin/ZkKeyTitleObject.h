#pragma once

#include <memory>
#include <string>

#include "platform/base/Object.h"

// A text key with the title shown for it: a price type of the margin order forms keeps the
// counter's entrust_prop as its key and the form's wording as its title.
class ZkKeyTitleObject : public pf::Object {
public:
    ZkKeyTitleObject(std::string key, std::string title)
        : _keyString(std::move(key)), _titleString(std::move(title)) {}
    static std::shared_ptr<ZkKeyTitleObject> keyTitleWithKey_andTitile(std::string key,
                                                                       std::string title) {
        return std::make_shared<ZkKeyTitleObject>(std::move(key), std::move(title));
    }

    const std::string& key() const { return _keyString; }
    void setKey(std::string key) { _keyString = std::move(key); }
    const std::string& title() const { return _titleString; }
    void setTitle(std::string title) { _titleString = std::move(title); }

private:
    std::string _keyString;
    std::string _titleString;
};
