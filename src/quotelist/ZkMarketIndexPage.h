#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotelist/ZkQuoteListPage.h"

// The index list: a fixed list of securities (as a rule indexes) named by the configuration
// key of its page type, with live quotes. Type 0 lists `page_indexs` ("大盘指数"), type 1
// `sz_indexs` ("上证指数"), type 2 `zz_indexs` ("中证指数"); any other type behaves as 0. The
// value is a comma-separated list of "<decimal code type>-<code>". Main thread only.
class ZkMarketIndexPage : public ZkQuoteListPage {
public:
    static constexpr const char* kClassName = "ZkMarketIndexPage";
    static constexpr const char* kCreator = "createMarketIndexPage:";
    static constexpr const char* kCreatorSHZ = "createMarketIndexSHZPage:";
    static constexpr const char* kCreatorZHZ = "createMarketIndexZHZPage:";
    static constexpr const char* kCaptionMarket = "大盘指数";
    static constexpr const char* kCaptionShanghai = "上证指数";
    static constexpr const char* kCaptionCsi = "中证指数";
    static constexpr const char* kTitleGlobal = "全球市场";
    static constexpr const char* kTitleNational = "国内市场";
    static constexpr uint32_t kMessageHideSplit = 5803;

    ZkMarketIndexPage();
    static std::shared_ptr<ZkMarketIndexPage> init();
    static std::shared_ptr<ZkMarketIndexPage> createMarketIndexPage(const pf::Value& param);
    static std::shared_ptr<ZkMarketIndexPage> createMarketIndexSHZPage(const pf::Value& param);
    static std::shared_ptr<ZkMarketIndexPage> createMarketIndexZHZPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // The securities of a configuration value, in order; reading stops at the first entry that
    // is not exactly "<type>-<code>".
    static CodeList codeListOfConfigValue(const std::string& value);
    // The configuration key of a page type.
    static const char* configKeyOfPageType(int32_t pageType);

    void componentDidDisplay() override;
    void sendRequest() override;

    bool willClickGlobalButtonInTableHeaderView(Header& header) override;
    bool willClickNationalButtonInTableHeaderView(Header& header) override;
    void didSwitchToFullScreen(ZkStockTableView& table) override;
    void didSwitchToHelfScreen(ZkStockTableView& table) override;

    int32_t pageType() const { return _pageType; }
    void setPageType(int32_t pageType) { _pageType = pageType; }
    const std::string& captionString() const { return _captionString; }
    void setCaptionString(const std::string& caption) { _captionString = caption; }

protected:
    const std::vector<Column>& columns() const override;
    bool setsRealTimeHead() const override { return true; }
    void didLoadRows() override;

private:
    int32_t _pageType = 0;
    std::string _captionString = kCaptionMarket;
};
