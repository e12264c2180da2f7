#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The button the frame's bar items derive from (menu, tab and shortcut items): a title, an image,
// their highlighted looks and a badge. Highlighted looks apply to the highlighted, the selected
// and the selected-and-highlighted states alike. The item does not place its badge: subclasses
// lay out badgeImageView and badgeLabel. Main thread only.
class ZkBarItem : public pf::Button {
public:
    // Clear background; subviews are cut at the item's bounds.
    explicit ZkBarItem(const pf::Rect& frame = {});
    static std::shared_ptr<ZkBarItem> initWithFrame(const pf::Rect& frame);
    // A zero frame, the title and image of the normal state, and the tag.
    static std::shared_ptr<ZkBarItem> initWithTitle_image_tag(const std::string& title,
                                                              std::shared_ptr<pf::Image> image,
                                                              int tag);

    std::string className() const override { return "ZkBarItem"; }

    std::string title() const { return titleForState(pf::ControlStateNormal); }
    void setTitle(const std::string& title);
    void setTextColor(const pf::Color& color);
    void setHighlightedTextColor(const pf::Color& color);

    // None when unset.
    std::shared_ptr<pf::Image> image() const;
    void setImage(std::shared_ptr<pf::Image> image);
    std::shared_ptr<pf::Image> highlightedImage() const;
    void setHighlightedImage(const std::shared_ptr<pf::Image>& image);
    std::shared_ptr<pf::Image> highlightedBackgroundImage() const;
    void setHighlightedBackgroundImage(const std::shared_ptr<pf::Image>& image);

    // Shows the text on the badge, on top of the item's other subviews; an empty text removes
    // the badge. The badge views are made once and kept.
    void setBadgeValue(const std::string& value);

    // None until a badge was first set.
    const std::shared_ptr<pf::ImageView>& badgeImageView() const { return badgeImageView_; }
    const std::shared_ptr<pf::Label>& badgeLabel() const { return badgeLabel_; }

private:
    void makeBadgeViews();

    std::shared_ptr<pf::ImageView> badgeImageView_;
    std::shared_ptr<pf::Label> badgeLabel_;
};
