#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "markets/ZkAHTableView.h"
#include "markets/ZkMarketListSupport.h"
#include "widgets/ZkDataPicker.h"

// The companies listed both as A and as H shares, sixteen pairs a page from the A/H pair
// request, in the A/H grid, which pages by pulling. A timer of `refresh_time` seconds asks again
// while the page is shown; the page takes the whole width. The grid's "切换" button shows the
// Hong Kong market picker: any market but "AH对照" returns to the Hong Kong market page with
// that choice. Main thread only.
class ZkAHContrastPage : public ZkViewPage, public ZkAHTableDelegate, public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkAHContrastPage";
    static constexpr const char* kCreator = "createAHStockPage:";
    static constexpr int32_t kPageItemCount = 16;

    static const std::vector<std::string>& columnDescriptors();

    explicit ZkAHContrastPage(const pf::Rect& frame);
    ~ZkAHContrastPage() override;
    static std::shared_ptr<ZkAHContrastPage> init();
    static std::shared_ptr<ZkAHContrastPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkAHContrastPage> createAHStockPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void handleTransition();
    void sendRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool respondsToClickedChangeButton() const override { return true; }
    void clickedChangeButton_event(pf::Button& button, const pf::TouchEvent* event) override;
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override;
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    bool respondsToSelectRow() const override { return true; }
    void selectRow_dataPicker_didSelectWithItems(int row, ZkDataPicker& picker,
                                                 ZkChoiceGroup& firstColumn) override;
    ZkStockTableConfig::Items focusItemsForDataPicker(ZkDataPicker& picker) override;

    const std::shared_ptr<ZkAHTableView>& ahTableView() const { return _ahTableView; }
    const std::shared_ptr<ZkDataPicker>& dataPicker() const { return _dataPicker; }
    int32_t beginPosition() const { return _beginPosition; }
    int32_t direction() const { return _direction; }
    double timeInterval() const { return _timeInterval; }
    bool timerRunning() const { return _timer.running(); }
    // The rows now in the grid, in answer order.
    const std::vector<std::shared_ptr<ZkStockTableDataModel>>& rows() const { return rows_; }
    int32_t lastEventId() const { return lastEventId_; }

private:
    void _initDataPicker();

    std::shared_ptr<ZkAHTableView> _ahTableView;
    std::shared_ptr<ZkDataPicker> _dataPicker;
    std::shared_ptr<ZkChoiceGroup> _sortTypeGroup;
    zkmarkets::RefreshTimer _timer;
    double _timeInterval = 10;
    int32_t _beginPosition = 0;
    int32_t _pageItemCount = kPageItemCount;
    int32_t _direction = 0;
    std::vector<std::shared_ptr<ZkStockTableDataModel>> rows_;
    int32_t lastEventId_ = 0;
};
