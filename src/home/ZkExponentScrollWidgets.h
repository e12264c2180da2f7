#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/ZkStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// One tile of the home page's index strip: name, code, latest value, change, ratio and amount of
// one security, red on a rise, green on a fall, grey (or the host's colour) otherwise. A tap puts
// the security first in the recently browsed list and asks the frame to show that list (2019).
// Main thread only.
class ZkExponentScrollWidgets : public pf::View {
public:
    static constexpr uint32_t kMessageLastBrowse = 2019;
    static constexpr const char* kRiseColor = ZkTextColour::kTileRise;
    static constexpr const char* kFallColor = ZkTextColour::kTileFall;
    static constexpr const char* kFlatColor = "#6c6c6c";
    static constexpr const char* kIdentifier = "index-tile";

    explicit ZkExponentScrollWidgets(const pf::Rect& frame) : pf::View(frame) {}
    static std::shared_ptr<ZkExponentScrollWidgets> initWithCode_code_type(const pf::Rect& frame,
                                                                           const std::string& code,
                                                                           int32_t type);
    std::string className() const override { return "ZkExponentScrollWidgets"; }

    void setDefColorString(const std::string& color);
    const std::optional<std::string>& defColorString() const { return defColorString_; }
    void hideSplitBackgroundImage();
    void setTotalmoney(float amount);
    void setDataWith_preClose(int32_t latest, int32_t previous);

    static std::string getFormateStrWithType(int32_t type);
    static std::string getFormateString_append(int32_t decimals,
                                               const std::optional<std::string>& suffix);
    static std::string formatMoney_point(float amount, int32_t decimals);

    void touchIn();
    void touchOut();
    void touchCancel();

    const std::shared_ptr<pf::Label>& exponentName() const { return exponentName_; }
    const std::shared_ptr<pf::Label>& turnover() const { return turnover_; }
    const std::shared_ptr<pf::Label>& exponent() const { return exponent_; }
    const std::shared_ptr<pf::Label>& upDown() const { return upDown_; }
    const std::shared_ptr<pf::Label>& ratio() const { return ratio_; }
    const std::shared_ptr<pf::Label>& totalMoney() const { return totalMoney_; }
    const std::shared_ptr<pf::ImageView>& upDownStuts() const { return upDownStuts_; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<pf::ImageView>& focusImageView() const { return focusImageView_; }
    // The arrow's image name: "up", "down", or empty before the first change.
    const std::string& arrowName() const { return arrowName_; }
    const std::string& code() const { return code_; }
    int32_t type() const { return type_; }
    int32_t preClose() const { return preClose_; }

private:
    void createShowView();
    void setPriceColor(const std::string& color);
    std::string flatColor() const;

    std::shared_ptr<pf::Label> exponentName_;
    std::shared_ptr<pf::Label> turnover_;
    std::shared_ptr<pf::Label> exponent_;
    std::shared_ptr<pf::Label> upDown_;
    std::shared_ptr<pf::Label> ratio_;
    std::shared_ptr<pf::Label> totalMoney_;
    std::shared_ptr<pf::ImageView> upDownStuts_;
    std::string code_;
    int32_t type_ = 0;
    int32_t preClose_ = 0;
    std::shared_ptr<pf::ImageView> imageView_;
    std::shared_ptr<pf::ImageView> focusImageView_;
    std::shared_ptr<pf::Control> touchArea_;
    std::optional<std::string> defColorString_;
    std::string arrowName_;
};
