/*
 * Declares a view that keeps a name, a code and an optional text colour and paints them itself
 * instead of using child labels. The setters request the redraw, so a caller only has to change a
 * value.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

// The security's name and code in the page's top-left corner. Main thread.
class ZkStockTitleView : public pf::View {
public:
    explicit ZkStockTitleView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkStockTitleView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkStockTitleView>(frame);
    }
    std::string className() const override { return "ZkStockTitleView"; }
    // Painted text belongs to no label, so it is listed here, name before code, empty texts
    // included.
    std::vector<std::string> accessibleTexts() const override { return {name_, code_}; }

    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    const std::string& code() const { return code_; }
    void setCode(const std::string& code);
    // White when none was set.
    pf::Color textColor() const { return textColor_.value_or(pf::Color::white(1)); }
    void setTextColor(const pf::Color& color);

    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

private:
    std::string name_;
    std::string code_;
    // Stays empty until setTextColor is called; textColor() supplies the default without storing
    // it.
    std::optional<pf::Color> textColor_;
};
