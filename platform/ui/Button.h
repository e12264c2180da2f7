/*
 * Declares a control that keeps its look per control state in maps and shows it through one label
 * and one image view. The getters that take a state read those maps with the fallback to Normal,
 * and the getters for the current look pass them state() from Control, so they follow the enabled,
 * selected and highlighted flags without a copy of their own. Changes of these flags arrive
 * through the stateDidChange override. Layout starts from the bounds less the content insets, and
 * the title and image rectangles are then worked out inside that content rectangle.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace pf {

enum class ButtonType { Custom, RoundedRect };

// A control with a title and an image per state, over a background image per state. A value not
// set for the current state falls back to the one for Normal. Main thread only.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    // Gives out a shared pointer, which Control relies on: its event code keeps the control alive
    // through weak_from_this().lock(), and that is null for an object no shared pointer owns.
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    std::string className() const override { return "Button"; }
    std::vector<std::string> accessibleTexts() const override;
    ButtonType buttonType() const { return type_; }

    void setTitle_forState(const std::string& title, ControlState state);
    void setTitleColor_forState(const Color& color, ControlState state);
    void setTitleShadowColor_forState(const Color& color, ControlState state);
    void setImage_forState(std::shared_ptr<Image> image, ControlState state);
    void setBackgroundImage_forState(std::shared_ptr<Image> image, ControlState state);
    // With the fallback to Normal.
    std::string titleForState(ControlState state) const;
    Color titleColorForState(ControlState state) const;
    // Unlike the title color, the shadow color may be absent even after the fallback, so callers
    // must handle an empty result.
    std::optional<Color> titleShadowColorForState(ControlState state) const;
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    // state() is a mask, not one flag: a button both highlighted and selected asks for 1 | 4 = 5,
    // which is a state of its own and not a mix of the values for 1 and 4.
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::optional<Color> currentTitleShadowColor() const {
        return titleShadowColorForState(state());
    }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<Image> currentBackgroundImage() const {
        return backgroundImageForState(state());
    }

    // The title's label (font, shadow offset, line break mode) and the image's view.
    const std::shared_ptr<Label>& titleLabel() const;
    const std::shared_ptr<ImageView>& imageView() const;

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets e);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets e);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets e);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    // Just stores the flag; no layout or redraw is asked for here.
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool a) { adjustsImageWhenDisabled_ = a; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouchWhenHighlighted_ = s; }

    // Where the title and the image go in the given bounds.
    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;
    Rect contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentInsets_); }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void drawRect(Graphics& g, const Rect& rect) override;

protected:
    // Control calls this after the flag has changed, so state() and the getters for the current
    // look already give the new values.
    void stateDidChange() override;

private:
    template <typename T>
    static const T* lookup(const std::map<unsigned, T>& m, ControlState state);
    template <typename T, typename U>
    static bool assignForState(std::map<unsigned, T>& m, ControlState state, U&& value);
    void attachSubviews();
    void updateContent();
    Size titleSize() const;
    Size imageSize() const;
    // The title's and image's frames together.
    void placeContent(const Rect& content, Rect* imageRect, Rect* titleRect) const;

    ButtonType type_;
    // The keys of these maps are ControlState masks as plain numbers, because a combination such
    // as Highlighted | Selected has no enumerator. Key 0 is Normal, the entry that the others fall
    // back to.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> titleShadowColors_;
    // Shared pointers let one image serve several states, or several buttons, without a copy of
    // it.
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

}  // namespace pf
