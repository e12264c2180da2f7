#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotelist/ZkQuoteListPage.h"

// The securities opened most recently, newest first, with live quotes: every display reads the
// last-browsed list again and asks for all of it in one field request and one realtime request.
// A row opens its quote by message 2016, which leaves the list's order as it is. The focus row
// (the last one tapped) is selected after each load; the first load of a page opens it. Main
// thread only.
class ZkLastBrowsePage : public ZkQuoteListPage {
public:
    static constexpr const char* kClassName = "ZkLastBrowsePage";
    static constexpr const char* kCreator = "createLastBrowsePage:";
    static constexpr uint32_t kMessageShowStockNoRecord = zkopen::kShowStockNoRecord;

    ZkLastBrowsePage();
    static std::shared_ptr<ZkLastBrowsePage> init();
    static std::shared_ptr<ZkLastBrowsePage> createLastBrowsePage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void sendRequest() override;
    void selectItemWithRow(int32_t row) override;
    void synchronizeToQuotePageWithIndex(int32_t row) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    int32_t focusIndex() const { return _focusIndex; }

protected:
    const std::vector<Column>& columns() const override;
    void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) override;
    void didLoadRows() override;

private:
    int32_t _focusIndex = 0;
};
