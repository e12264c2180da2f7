#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Color.h"
#include "quote/ZkCodeInfo.h"
#include "quotelist/ZkStockDataModel.h"

class ZkGlobalStockIndexModel;
class ZkRealtimeData;
class ZkSimpleAHData;
class ZkStockStaticInfo;

// One row of a quote list: column caption to display text and to text colour, filled from the
// static and real-time records of a security, from a sort snapshot, from a world index or from an
// A/H pair, and read by the table cells by caption. A rebuild overwrites the captions its fill
// path knows and leaves the others. Main thread.
class ZkStockTableDataModel : public pf::Object {
public:
    // The colour statuses; any other value selects amountColor.
    static constexpr int kStatusStop = 0;
    static constexpr int kStatusFall = 1;
    static constexpr int kStatusFlat = 2;
    static constexpr int kStatusRise = 3;
    static constexpr int kStatusAmount = 4;

    ZkStockTableDataModel();
    static std::shared_ptr<ZkStockTableDataModel> init() {
        return std::make_shared<ZkStockTableDataModel>();
    }

    // The column vocabulary, 54 captions in table order.
    static const std::vector<std::string>& columnNames();

    bool animated() const { return animated_; }
    void setAnimated(bool animated) { animated_ = animated; }

    // Keeps the static record, takes the record's security and then the record itself.
    void setStaticData_realTimeData(std::shared_ptr<ZkStockStaticInfo> staticData,
                                    std::shared_ptr<ZkRealtimeData> record);
    // Keeps the record (a push calls this again with the new one) and rebuilds the stock columns,
    // as they are first read: a row pushed many times before it is shown is rebuilt once.
    void setRealTimeData(std::shared_ptr<ZkRealtimeData> record);
    // The path of rows built from sort answers: the caller sets newPrice and codeInfo first.
    void setStaticData_stockDataModel(std::shared_ptr<ZkStockStaticInfo> staticData,
                                      const ZkStockDataModel& snapshot);
    // Copies the snapshot's quote fields (not codeInfo, openInterest, nationDebtratio).
    void setStockDataModel(const ZkStockDataModel& snapshot);
    // Rebuilds the texts and colours of the stock columns and the numeric sort keys.
    void loadData();
    // Fills a world-index row; the model is not kept.
    void setGlobalModel(const ZkGlobalStockIndexModel& model);
    // Fills an A/H row; the pair is not kept.
    void setZkSimpleAHData(const ZkSimpleAHData& pair);

    // A missing text is stored as "--".
    void setColumnValue_forName(const std::optional<std::string>& text, const std::string& name);
    void setColumnColorByName_status(const std::string& name, int status);
    std::optional<std::string> getColumnValueByName(const std::string& name) const;
    // The same text, formatting only that column while the row's texts wait to be rebuilt: a
    // ranking checks its order by one column after every push, and a row pushed ten times before
    // a frame builds all its texts once, for the frame.
    std::optional<std::string> columnValueByName(const std::string& name) const;
    std::optional<pf::Color> getColumnColorByName(const std::string& name) const;
    pf::Color colorOfStatus(int status) const;

    // 3 rise, 1 fall, 2 flat, from price − close.
    static int dataStatus_WithClosePrice(float price, float close);

    // The derived texts, computed on every call; none without a static record.
    std::optional<std::string> stockName() const;
    std::optional<std::string> stockCode() const;
    std::optional<std::string> currentPrice() const;
    std::optional<std::string> zhangDie() const;
    std::optional<std::string> zhangDieFu() const;
    std::optional<std::string> totalHand() const;
    std::optional<std::string> currentHand() const;
    std::optional<std::string> maxPrice() const;
    std::optional<std::string> minPrice() const;
    std::optional<std::string> openPrice() const;
    std::optional<std::string> buyPrice() const;
    std::optional<std::string> sellPrice() const;
    std::optional<std::string> zhenFu() const;
    std::optional<std::string> totalMoney() const;
    std::optional<std::string> weiBi() const;
    std::optional<std::string> weiCha() const;
    std::optional<std::string> liangBi() const;
    std::optional<std::string> shiYingLv() const;
    std::optional<std::string> shiJingLv() const;
    std::optional<std::string> huanShouLv() const;
    std::optional<std::string> preColsePrice() const;
    std::optional<std::string> insidePan() const;
    std::optional<std::string> outsidePan() const;
    std::optional<std::string> liuTongPan() const;
    std::optional<std::string> zongChiCang() const;
    std::optional<std::string> chengjiaoliang() const;
    std::optional<std::string> preSettlementPrice() const;
    std::optional<std::string> junJia() const { return "--"; }
    std::optional<std::string> zhangSu() const { return "--"; }
    std::optional<std::string> ddx1() const;
    std::optional<std::string> ddx3() const;
    std::optional<std::string> ddx10() const;
    std::optional<std::string> maincapital() const;
    bool stockStopped() const;

    // The local sort: -1 when this row comes first (the larger value), 1 when the other does.
    int compareNewPrice(const ZkStockTableDataModel* other) const;
    int compareZhangDieFu(const ZkStockTableDataModel* other) const;
    int compareZhangDie(const ZkStockTableDataModel* other) const;

    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }
    const std::shared_ptr<ZkStockStaticInfo>& staticData() const { return staticData_; }
    const std::shared_ptr<ZkRealtimeData>& realTimeData() const { return realTimeData_; }
    const ZkStockDataModel& dataModel() const { return dataModel_; }
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    float zhangdiefu() const {
        ensureTexts();
        return zhangdiefu_;
    }
    float zhangdie() const {
        ensureTexts();
        return zhangdie_;
    }
    const std::vector<std::string>& columnNameArray() const { return columnNameArray_; }

    const pf::Color& nameColor() const { return nameColor_; }
    void setNameColor(const pf::Color& c) {
        ensureTexts();
        nameColor_ = c;
    }
    const pf::Color& codeColor() const { return codeColor_; }
    void setCodeColor(const pf::Color& c) {
        ensureTexts();
        codeColor_ = c;
    }
    const pf::Color& amountColor() const { return amountColor_; }
    void setAmountColor(const pf::Color& c) {
        ensureTexts();
        amountColor_ = c;
    }
    const pf::Color& raiseColor() const { return raiseColor_; }
    void setRaiseColor(const pf::Color& c) {
        ensureTexts();
        raiseColor_ = c;
    }
    const pf::Color& fullColor() const { return fullColor_; }
    void setFullColor(const pf::Color& c) {
        ensureTexts();
        fullColor_ = c;
    }
    const pf::Color& stopColor() const { return stopColor_; }
    void setStopColor(const pf::Color& c) {
        ensureTexts();
        stopColor_ = c;
    }
    const pf::Color& remainColor() const { return remainColor_; }
    void setRemainColor(const pf::Color& c) {
        ensureTexts();
        remainColor_ = c;
    }
    const pf::Color& highlightedColor() const { return highlightedColor_; }
    void setHighlightedColor(const pf::Color& c) {
        ensureTexts();
        highlightedColor_ = c;
    }

private:
    // The stock columns as the last record gave them, built now if they wait for it.
    void ensureTexts() const;
    // The price status of the static record; 0 without one.
    int statusOfPrice(int32_t price) const;
    void setColumnColor(const std::string& name, const pf::Color& color);

    std::shared_ptr<ZkCodeInfo> codeInfo_;
    std::shared_ptr<ZkStockStaticInfo> staticData_;
    std::shared_ptr<ZkRealtimeData> realTimeData_;
    std::map<std::string, std::string> colDataDic_;
    std::map<std::string, pf::Color> colColorDic_;
    pf::Color nameColor_;
    pf::Color codeColor_;
    pf::Color amountColor_;
    pf::Color raiseColor_;
    pf::Color fullColor_;
    pf::Color stopColor_;
    pf::Color remainColor_;
    pf::Color highlightedColor_;
    int32_t newPrice_ = 0;
    float zhangdiefu_ = 0;
    float zhangdie_ = 0;
    std::vector<std::string> columnNameArray_;
    bool animated_ = false;
    ZkStockDataModel dataModel_;
    // The stock columns wait to be built from the last record, at the latest price it gave.
    mutable bool textsStale_ = false;
    int32_t pendingPrice_ = 0;
};
