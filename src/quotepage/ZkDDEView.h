#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkCapitalFlowStruct;
class ZkDDXData;

// Colours by key, black for a missing key or one that holds no colour.
class ZkDrawDictionary : public pf::Object {
public:
    static std::shared_ptr<ZkDrawDictionary> init() { return std::make_shared<ZkDrawDictionary>(); }
    void setObject_forKey(const pf::Color& color, const std::string& key) { dic_[key] = color; }
    void removeObjectForKey(const std::string& key) { dic_.erase(key); }
    void removeAllObjects() { dic_.clear(); }
    pf::Color colorForKey(const std::string& key) const;

private:
    std::unordered_map<std::string, pf::Color> dic_;
};

// A pie of shares (0 to 1), one colour per share, drawn from the top counter-clockwise.
class ZkPieChartView : public pf::View {
public:
    explicit ZkPieChartView(const pf::Rect& frame = {}) : pf::View(frame) {}
    std::string className() const override { return "ZkPieChartView"; }
    const std::vector<float>& percentages() const { return percentages_; }
    void setPercentages(std::vector<float> p) { percentages_ = std::move(p); }
    const std::vector<pf::Color>& colors() const { return colors_; }
    void setColors(std::vector<pf::Color> c) { colors_ = std::move(c); }
    int32_t radius() const { return radius_; }
    void setRadius(int32_t r) { radius_ = r; }
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

private:
    std::vector<float> percentages_;
    std::vector<pf::Color> colors_;
    int32_t radius_ = 0;
};

// The capital-flow panel: in, out and net amounts of all orders and of four order sizes, net
// bars, a pie of the eight flows and, with the DDX function, the DDX values. Main thread.
class ZkDDEView : public pf::View {
public:
    explicit ZkDDEView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkDDEView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkDDEView>(frame);
    }
    std::string className() const override { return "ZkDDEView"; }

    void setDrawDictionary(const std::shared_ptr<ZkDrawDictionary>& dictionary);
    const std::shared_ptr<ZkDrawDictionary>& drawDictionary();
    void updateWithCapData(const ZkCapitalFlowStruct& record);
    void updateWithCapDataFz(const ZkCapitalFlowStruct& record);
    void updateWithDDXData(const ZkDDXData& record);
    void clearData();
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

    const std::vector<std::shared_ptr<pf::Label>>& labelItems() const { return labelItems_; }
    const std::vector<pf::Color>& colorItems() const { return colorItems_; }
    const std::shared_ptr<ZkPieChartView>& pieChart() const { return pieChart_; }
    bool codeIsIndex() const { return codeIsIndex_; }
    double unit() const { return unit_; }

private:
    std::shared_ptr<pf::Label> _generateLabel();
    void update(const ZkCapitalFlowStruct& record, bool cumulative);
    static pf::Rect netLabelFrame(int i) { return {65, 22.0 * i - 1, 50, 21}; }
    static pf::Rect barFrame(int i) { return {135, 22.0 * i - 84, 1, 10}; }

    std::shared_ptr<ZkDrawDictionary> drawDictionary_;
    std::vector<std::shared_ptr<pf::Label>> labelItems_;
    std::vector<pf::Color> colorItems_;
    std::shared_ptr<ZkPieChartView> pieChart_;
    bool codeIsIndex_ = false;
    double unit_ = 10000;
    bool showDDX_ = false;
};
