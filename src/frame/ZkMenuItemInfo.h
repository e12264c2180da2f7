#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"

// One item of a menu bar: its id, title, image names and whether it shows at all. Menu sources
// are written as lists of ids and filled from the built-in table; pages with items of their own
// (ids from 4096) make records with initWithMenuID.
class ZkMenuItemInfo : public pf::Object {
public:
    // A record with the id, no title, no images, not hidden.
    static std::shared_ptr<ZkMenuItemInfo> initWithMenuID(uint32_t menuID);
    static std::shared_ptr<ZkMenuItemInfo> initWithMenuID_title(uint32_t menuID, std::string title);
    // A new record filled from the built-in table; an id not in it gets the title "未实现" and no
    // images.
    static std::shared_ptr<ZkMenuItemInfo> systemMenuInfoWithID(uint32_t menuID);

    uint32_t menuID() const { return menuID_; }
    void actuallyChangeMenuID(uint32_t menuID) { menuID_ = menuID; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // Empty for no image.
    const std::string& imagePath() const { return imagePath_; }
    void setImagePath(std::string path) { imagePath_ = std::move(path); }
    // The image of the highlighted and selected states; empty for none.
    const std::string& highlightImagePath() const { return highlightImagePath_; }
    void setHighlightImagePath(std::string path) { highlightImagePath_ = std::move(path); }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

protected:
    // Fills the record from the built-in table.
    void fillFromSystemTable(uint32_t menuID);

private:
    uint32_t menuID_ = 0;
    std::string title_;
    std::string imagePath_;
    std::string highlightImagePath_;
    bool hidden_ = false;
};

// A menu item record with a value of the menu's owner, copied into the item's tag (the market
// menu keeps its market type here).
class ZkMenuItemInfoEx : public ZkMenuItemInfo {
public:
    static std::shared_ptr<ZkMenuItemInfoEx> initWithMenuID(uint32_t menuID);
    static std::shared_ptr<ZkMenuItemInfoEx> initWithMenuID_title(uint32_t menuID,
                                                                  std::string title);
    // As the base's, with type 0.
    static std::shared_ptr<ZkMenuItemInfoEx> systemMenuInfoWithID(uint32_t menuID);

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

private:
    int32_t type_ = 0;
};
