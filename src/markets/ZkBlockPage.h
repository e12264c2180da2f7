#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkBlockPickerView.h"
#include "platform/ui/PopoverController.h"
#include "quotelist/ZkQuoteListPage.h"

// The securities of one sector, sixteen rows a page: the members from the access service
// (206), their static fields (5000) and realtime records (513), then pushes keep the rows
// current. The sector is chosen in the sector picker, shown in a pop-over from the header's
// "切换板块" button, and the choice outlives the page for the run. Main thread only.
class ZkBlockPage : public ZkQuoteListPage, public ZkBlockPickerViewDelegate {
public:
    static constexpr const char* kClassName = "ZkBlockPage";
    static constexpr const char* kCreator = "createBlockPage:";
    static constexpr const char* kDefaultCaption = "板块行情";
    static constexpr int32_t kRequestCount = 17;

    ZkBlockPage();
    ~ZkBlockPage() override;
    static std::shared_ptr<ZkBlockPage> init();
    static std::shared_ptr<ZkBlockPage> createBlockPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;
    virtual void sendRequestForBlockData();

    void synchronizeToQuotePageWithIndex(int32_t row) override;
    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;
    bool willClickChangeBlockButtonInTableHeaderView(Header&) override { return true; }
    void didClickedChangeBlockButtonInTableHeaderView_event(Header& header,
                                                            const pf::TouchEvent* event) override;
    void didSwitchToFullScreen(ZkStockTableView& table) override;
    void didSwitchToHelfScreen(ZkStockTableView& table) override;

    void blockPicker_firstBlockLavel_secondBlockLavel(ZkBlockPickerView& picker,
                                                      const std::string& firstName,
                                                      const std::string& secondName) override;
    // The pop-over's delegate operation, heard through a small listener object.
    void popoverControllerDidDismissPopover(pf::PopoverController& popover);

    void _displayBlockPickerView(const pf::Rect& rect);

    const std::string& captionString() const { return _captionString; }
    const std::string& reqBlockName() const { return _reqBlockName; }
    void setReqBlockName(const std::string& name) { _reqBlockName = name; }
    int32_t blockDataNetID() const { return blockDataNetID_; }
    int32_t requestBegin() const { return _requestBegin; }
    int32_t currentCount() const { return _currentCount; }
    int32_t pageNum() const { return _pageNum; }
    const std::shared_ptr<ZkBlockPickerView>& blockPickerView() const { return _blockPickerView; }
    const std::shared_ptr<pf::PopoverController>& framePopover() const { return _framePopover; }

protected:
    const std::vector<Column>& columns() const override;
    bool setsRealTimeHead() const override { return true; }
    bool onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) override;
    void didLoadRows() override;
    // The member rows of an answer, kept as the page's securities; false for an answer that does
    // not read, which leaves the members as they were and is taken as a miss.
    virtual bool takeMembers(const std::shared_ptr<ZkNetEvent>& event);
    // Whether the member answer's count offers the pages before and after.
    virtual void updatePaging();
    void addMember(const std::string& code, int32_t type, const std::string& name);

    std::string _captionString;
    std::string _reqBlockName;
    int32_t blockDataNetID_ = 0;
    int32_t _requestBegin = 0;
    int32_t _requestCount = kRequestCount;
    int32_t _showCount = kRequestCount - 1;
    int32_t _currentCount = 0;
    int32_t _pageNum = 0;

private:
    std::shared_ptr<ZkBlockPickerView> _blockPickerView;
    std::shared_ptr<pf::PopoverController> _framePopover;
    std::shared_ptr<pf::PopoverControllerDelegate> popoverListener_;
};
