#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ZkCodeInfo;

// One security of the home my-stocks table: name, code and the prices its row needs, in
// thousandths of the price unit.
class ZkTableStockCellData : public pf::Object {
public:
    static std::shared_ptr<ZkTableStockCellData> init() {
        return std::make_shared<ZkTableStockCellData>();
    }
    int32_t preClose() const { return preClose_; }
    void setPreClose(int32_t v) { preClose_ = v; }
    int32_t prevSettlement() const { return prevSettlement_; }
    void setPrevSettlement(int32_t v) { prevSettlement_ = v; }
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    const std::string& serialNO() const { return serialNO_; }
    void setSerialNO(std::string v) { serialNO_ = std::move(v); }
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }
    // The row view that showed the record last; not retained.
    std::shared_ptr<class ZkTableStockCell> cell() const { return cell_.lock(); }
    void setCell(std::weak_ptr<class ZkTableStockCell> cell) { cell_ = std::move(cell); }

private:
    int32_t preClose_ = 0;
    int32_t prevSettlement_ = 0;
    int32_t newPrice_ = 0;
    std::string serialNO_;
    std::string name_;
    std::shared_ptr<ZkCodeInfo> codeInfo_;
    std::weak_ptr<ZkTableStockCell> cell_;
};

// A 60-point row of the home my-stocks table: name over code, latest price, and change over
// change per cent (both as magnitudes) on a button image whose colour tells the direction. The
// base is the previous settlement for futures and the previous close otherwise.
class ZkTableStockCell : public pf::TableViewCell {
public:
    ZkTableStockCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
        : pf::TableViewCell(style, std::move(reuseIdentifier)) {}
    static std::shared_ptr<ZkTableStockCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "ZkTableStockCell"; }

    static int cellHeight() { return 60; }
    static std::string identifier() { return "ZkTableStockCell"; }
    static std::string changeTypeToString(int32_t type);

    const std::shared_ptr<ZkTableStockCellData>& data() const { return data_; }
    void setData(std::shared_ptr<ZkTableStockCellData> data) { data_ = std::move(data); }
    bool useDefaultBackground() const { return useDefaultBackground_; }
    void setUseDefaultBackground(bool flag);
    void refresh();

    const std::shared_ptr<pf::Label>& stockNameLabel() const { return stockNameLabel_; }
    const std::shared_ptr<pf::Label>& stockCodeLabel() const { return stockCodeLabel_; }
    const std::shared_ptr<pf::Label>& newPriceLabel() const { return newPriceLabel_; }
    const std::shared_ptr<pf::ImageView>& updownImg() const { return updownImg_; }
    const std::shared_ptr<pf::Label>& upDownLabel() const { return upDownLabel_; }
    const std::shared_ptr<pf::Label>& upDownRateLabel() const { return upDownRateLabel_; }
    // The button image's name: "btn_red", "btn_green" or "btn_gray".
    const std::string& buttonName() const { return buttonName_; }

private:
    void build();
    void setButton(const std::string& name);

    std::shared_ptr<pf::Label> stockNameLabel_;
    std::shared_ptr<pf::Label> stockCodeLabel_;
    std::shared_ptr<pf::Label> newPriceLabel_;
    std::shared_ptr<pf::ImageView> updownImg_;
    std::shared_ptr<pf::Label> upDownLabel_;
    std::shared_ptr<pf::Label> upDownRateLabel_;
    bool useDefaultBackground_ = false;
    std::shared_ptr<ZkTableStockCellData> data_;
    std::string buttonName_;
};
