#pragma once

#include <memory>
#include <string>

#include "markets/ZkBlockPage.h"
#include "widgets/ZkDataPicker.h"

// The delisting board of one market, all on one page: the markets come from "exit_market_type"
// ("caption-block name" entries separated by ","), are offered in a one-column picker, and the
// board's members come in one special-block query (228). Columns, quotes, pushes and the opening
// of a row are the sector list's. Main thread only.
class ZkDelistingBlockPage : public ZkBlockPage, public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkDelistingBlockPage";
    static constexpr const char* kCreator = "createDelistingBlockPage:";
    static constexpr const char* kPickerCaption = "请选择";
    static constexpr const char* kConfigKey = "exit_market_type";

    static std::shared_ptr<ZkDelistingBlockPage> init();
    static std::shared_ptr<ZkDelistingBlockPage> createDelistingBlockPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // The configured markets, in order: an entry needs a caption and a value.
    static Items _generalDelistingMarketType();

    void componentDidDisplay() override;
    void componentDidDisappear() override {}
    void sendRequest() override;
    void sendRequestForBlockData() override { sendRequestFordelistingBlock(); }
    void sendRequestFordelistingBlock();
    void didClickedChangeBlockButtonInTableHeaderView_event(Header& header,
                                                            const pf::TouchEvent* event) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    const std::shared_ptr<ZkDataPicker>& dataPicker() const { return _dataPicker; }

protected:
    bool takeMembers(const std::shared_ptr<ZkNetEvent>& event) override;
    void updatePaging() override;

private:
    void _initDataPicker();

    std::shared_ptr<ZkDataPicker> _dataPicker;
};
