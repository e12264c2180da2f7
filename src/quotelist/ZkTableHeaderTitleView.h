#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A column title of the stock table's header: the caption, an underline in the colour of its sort
// state and the arrow of that state (0 none, 1 ascending, 2 descending). Only an enabled title
// reacts to clicks and draws the underline. Main thread only.
class ZkTableHeaderTitleView : public pf::Button {
public:
    explicit ZkTableHeaderTitleView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTableHeaderTitleView> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkTableHeaderTitleView> initWithFrame_title_enable(
        const pf::Rect& frame, const std::string& title, bool enable);
    // An empty mini title keeps the title as the column name.
    static std::shared_ptr<ZkTableHeaderTitleView> initWithFrame_title_miniTitle_enable(
        const pf::Rect& frame, const std::string& title, const std::string& miniTitle, bool enable);

    std::string className() const override { return "ZkTableHeaderTitleView"; }
    std::vector<std::string> accessibleTexts() const override;

    void setTitle(const std::string& title);
    void setFontSize(double size);
    // 0, 1 and 2 change colour and arrows; any other value is only stored.
    void setSortState(int32_t state);
    int32_t sortState() const { return sortState_; }
    // Lays the caption and the arrows out and gives the size they need, in whole points.
    pf::Size calcContentSize();
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

    const std::shared_ptr<pf::Label>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<pf::ImageView>& ascImageView() const { return ascImageView_; }
    const std::shared_ptr<pf::ImageView>& descImageView() const { return descImageView_; }
    const pf::Color& normalColor() const { return normalColor_; }
    void setNormalColor(const pf::Color& c) { normalColor_ = c; }
    const pf::Color& ascColor() const { return ascColor_; }
    void setAscColor(const pf::Color& c) { ascColor_ = c; }
    const pf::Color& descColor() const { return descColor_; }
    void setDescColor(const pf::Color& c) { descColor_ = c; }
    double lineLength() const { return lineLength_; }
    void setLineLength(double v) { lineLength_ = v; }
    // The column name the header passes on with a click.
    const std::string& miniTitle() const { return miniTitle_; }
    void setMiniTitle(const std::string& v) { miniTitle_ = v; }

private:
    const pf::Color& colorOfState() const;

    std::shared_ptr<pf::Label> captionLabel_;
    std::shared_ptr<pf::ImageView> ascImageView_;
    std::shared_ptr<pf::ImageView> descImageView_;
    int32_t sortState_ = 0;
    pf::Color normalColor_;
    pf::Color ascColor_;
    pf::Color descColor_;
    double lineLength_ = 43.0;
    std::string miniTitle_;
    // The caption's own size; a long caption is drawn smaller (calcContentSize).
    double fontSize_ = 14;
};

// The caption of the left header part in half screen: centred white text, 20 points while it
// measures below 130 points, else 12. Disabled, so it never sends a click. Main thread only.
class ZkLeftTableHeaderTitleView : public pf::Button {
public:
    explicit ZkLeftTableHeaderTitleView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkLeftTableHeaderTitleView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkLeftTableHeaderTitleView>(frame);
    }

    std::string className() const override { return "ZkLeftTableHeaderTitleView"; }
    std::vector<std::string> accessibleTexts() const override;

    void setTitle(const std::string& title);
    void setFontSize(double size);
    // Only the arrows' hidden flags follow; they are never on screen.
    void setSortState(int32_t state);
    int32_t sortState() const { return sortState_; }
    void layoutSubviews() override;

    const std::shared_ptr<pf::Label>& captionLabel() const { return captionLabel_; }
    const std::shared_ptr<pf::ImageView>& ascImageView() const { return ascImageView_; }
    const std::shared_ptr<pf::ImageView>& descImageView() const { return descImageView_; }

private:
    std::shared_ptr<pf::Label> captionLabel_;
    std::shared_ptr<pf::ImageView> ascImageView_;
    std::shared_ptr<pf::ImageView> descImageView_;
    int32_t sortState_ = 0;
    double _fontSize = 20;
};
