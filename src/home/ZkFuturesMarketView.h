#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

// One futures market as its button knows it.
class ZkSecondMarketModel : public pf::Object {
public:
    const std::string& marketName() const { return marketName_; }
    void setMarketName(std::string v) { marketName_ = std::move(v); }
    const std::string& marketID() const { return marketID_; }
    void setMarketID(std::string v) { marketID_ = std::move(v); }
    const std::string& bourseID() const { return bourseID_; }
    void setBourseID(std::string v) { bourseID_ = std::move(v); }
    const std::string& bourseName() const { return bourseName_; }
    void setBourseName(std::string v) { bourseName_ = std::move(v); }
    const std::string& configureID() const { return configureID_; }
    void setConfigureID(std::string v) { configureID_ = std::move(v); }

private:
    std::string marketName_;
    std::string marketID_;
    std::string bourseID_;
    std::string bourseName_;
    std::string configureID_;
};

// The home page's futures market tab: a grid of one button per futures market, six to a row,
// that opens the market's contract list in the market tab (2011). Built once, at creation, from
// the shared futures market model. Main thread only.
class ZkFuturesMarketView : public pf::ScrollView {
public:
    static constexpr uint32_t kMessageMarketPage = 2011;

    explicit ZkFuturesMarketView(const pf::Rect& frame) : pf::ScrollView(frame) {}
    static std::shared_ptr<ZkFuturesMarketView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkFuturesMarketView"; }

    void createFuturesMarketLables();
    std::shared_ptr<pf::Button> createMarketButtonByFrame_name(const pf::Rect& frame,
                                                               const std::string& name);
    static std::shared_ptr<pf::ImageView> createSeparateLineByFrame(const pf::Rect& frame);
    void marketBtnPress(pf::Button& button);

    static std::string configureIDOfBourseName(const std::string& bourseName);
    static uint32_t marketPageTypeOfConfigureID(const std::string& configureID);

    const std::map<std::string, std::shared_ptr<ZkSecondMarketModel>>& markets() const {
        return markets_;
    }

private:
    std::map<std::string, std::shared_ptr<ZkSecondMarketModel>> markets_;
};
