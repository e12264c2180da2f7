#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace pf {

class Button;
class Graphics;
class BarButtonItem;

enum class BarButtonItemStyle { Plain, Bordered, Done };
// The look of a tool bar or navigation bar when no tint or background image is set.
enum class BarStyle { Default, Black, BlackTranslucent };

// The gradient a bar is drawn with: the tint when set, else the style's colour; a background
// image replaces it.
void drawBarBackground(Graphics& g, const Rect& bounds, BarStyle style, const Color* tint,
                       const Image* background, bool translucent);
enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
};

using BarButtonAction = std::function<void(BarButtonItem& sender)>;

// An item of a tool bar or a navigation bar: a title or an image drawn as a button, a custom view,
// or a fixed or flexible space. The bar shows the item's view; an item is in one bar at a time.
// Main thread only.
class BarButtonItem : public Object {
public:
    static std::shared_ptr<BarButtonItem> withTitle_style_target_action(
        const std::string& title, BarButtonItemStyle style, BarButtonAction action = {});
    static std::shared_ptr<BarButtonItem> withImage_style_target_action(
        std::shared_ptr<Image> image, BarButtonItemStyle style, BarButtonAction action = {});
    static std::shared_ptr<BarButtonItem> withBarButtonSystemItem_target_action(
        BarButtonSystemItem item, BarButtonAction action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    // With an owner the action is silent once the owner is gone.
    void setTarget_action(std::weak_ptr<const void> owner, BarButtonAction action);
    void setAction(BarButtonAction action);
    // Runs the action, as a tap on the item does.
    void sendAction();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    // The width of a fixed space, or of any item when above 0.
    double width() const { return width_; }
    void setWidth(double w);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    bool isFlexibleSpace() const { return kind_ == Kind::FlexibleSpace; }
    bool isFixedSpace() const { return kind_ == Kind::FixedSpace; }
    bool isSpace() const { return isFlexibleSpace() || isFixedSpace(); }

    // What the bar shows: the custom view, a button made for the title or image, none for spaces.
    std::shared_ptr<View> view();
    // The width the item takes in a bar (0 for a flexible space, which the bar sizes).
    double itemWidth();

    // The bar the item is in is laid out again when the item changes.
    void setBar(const std::weak_ptr<View>& bar) { bar_ = bar; }

    BarButtonItem() = default;

private:
    enum class Kind { Button, Custom, FlexibleSpace, FixedSpace };
    void changed();
    void updateButton();

    Kind kind_ = Kind::Button;
    std::string title_;
    std::shared_ptr<Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Button> button_;
    double width_ = 0;
    bool enabled_ = true;
    int tag_ = 0;
    BarButtonAction action_;
    std::weak_ptr<const void> owner_;
    bool hasOwner_ = false;
    std::weak_ptr<View> bar_;
};

// A bar of items laid out left to right; flexible spaces share what the other items leave.
// Main thread only.
class Toolbar : public View {
public:
    Toolbar();
    explicit Toolbar(const Rect& frame);
    static std::shared_ptr<Toolbar> withFrame(const Rect& frame) {
        return std::make_shared<Toolbar>(frame);
    }

    std::string className() const override { return "Toolbar"; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(const std::vector<std::shared_ptr<BarButtonItem>>& items) {
        setItems_animated(items, false);
    }
    void setItems_animated(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool animated);
    // Clear: the bar style's colour.
    const Color& tintColor() const { return tint_; }
    void setTintColor(const Color& c);
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t);

    // Space at either end, and between two items that are not spaces.
    static constexpr double kMargin = 12;
    static constexpr double kGap = 10;

    Size sizeThatFits(Size size) const override { return {size.width, 44}; }
    void layoutSubviews() override;
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> shown_;
    Color tint_ = Color::clear();
    std::shared_ptr<Image> backgroundImage_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = false;
};

}  // namespace pf
