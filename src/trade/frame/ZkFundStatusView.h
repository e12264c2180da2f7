#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkBankCapitalQuery;
class ZkMarginBalanceQuery;
class ZkFutsClientFundQuery;

// The row of the balance bar: five captions, each followed by its value, laid out one after
// another at the widths of their texts. It fills itself from a capital answer of the stock,
// margin or futures counter, or shows that the last query failed. Main thread only.
class ZkFundStatusView : public pf::View {
public:
    static constexpr const char* kBalanceHint = "人民币余额:";
    static constexpr const char* kAvailableHint = "    可用:";
    static constexpr const char* kCanDrawHint = "    可取:";
    static constexpr const char* kMarketValueHint = "    股票市值:";
    static constexpr const char* kAssetsHint = "    资产:";
    // What each value reads while the last query failed: a failure is never shown as figures.
    static constexpr const char* kNoValue = "--";
    static constexpr double kLabelHeight = 30;
    static constexpr double kFontSize = 14;

    ZkFundStatusView() : ZkFundStatusView(pf::Rect{}) {}
    explicit ZkFundStatusView(const pf::Rect& frame);
    static std::shared_ptr<ZkFundStatusView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkFundStatusView>(frame);
    }
    static std::shared_ptr<ZkFundStatusView> init() { return initWithFrame(pf::Rect{}); }

    std::string className() const override { return "ZkFundStatusView"; }

    // Fill the row from the first answer row of the money type; an answer without one keeps the
    // values and lays the row out again.
    void updateDataWithPacket_withMoneyType(ZkBankCapitalQuery& packet,
                                            const std::string& moneyType);
    void marginUpdateDataWithPacket_withMoneyType(ZkMarginBalanceQuery& packet,
                                                  const std::string& moneyType);
    // The futures counter has no market value or assets: their captions are hidden.
    void futureUpdateDataWithPacket_withMoneyType(ZkFutsClientFundQuery& packet,
                                                  const std::string& moneyType);
    // A failed query: every value reads "--" and the reason follows the row.
    void showError(const std::string& info);
    // Whether the row shows a failure rather than figures.
    bool showsError() const { return !_errorLabel->isHidden(); }

    std::shared_ptr<pf::Label> _generateLabelWithFrame(const pf::Rect& frame);
    // Width of the laid-out row, in points.
    float fixWidth() const { return _fixWidth; }

    const std::shared_ptr<pf::Label>& balanceLabel() const { return _balanceLabel; }
    const std::shared_ptr<pf::Label>& availableLabel() const { return _availableLabel; }
    const std::shared_ptr<pf::Label>& canDrawLabel() const { return _canDrawLabel; }
    const std::shared_ptr<pf::Label>& marketValueLabel() const { return _marketValueLabel; }
    const std::shared_ptr<pf::Label>& assetsLabel() const { return _assetsLabel; }
    const std::shared_ptr<pf::Label>& marketValueLabelHint() const { return _marketValueLabelHint; }
    const std::shared_ptr<pf::Label>& assetsLabelHint() const { return _assetsLabelHint; }
    const std::shared_ptr<pf::Label>& errorLabel() const { return _errorLabel; }

    // "%.2f" of the text's leading decimal number; 0.00 for none or a text without one.
    static std::string moneyText(const std::optional<std::string>& text);

private:
    template <class Packet>
    void fill(Packet& packet, const std::string& moneyType, bool futures);
    void layOut();

    std::shared_ptr<pf::Label> _balanceLabel;
    std::shared_ptr<pf::Label> _availableLabel;
    std::shared_ptr<pf::Label> _canDrawLabel;
    std::shared_ptr<pf::Label> _marketValueLabel;
    std::shared_ptr<pf::Label> _assetsLabel;
    std::shared_ptr<pf::Label> _balanceLabelHint;
    std::shared_ptr<pf::Label> _availableLabelHint;
    std::shared_ptr<pf::Label> _canDrawLabelHint;
    std::shared_ptr<pf::Label> _marketValueLabelHint;
    std::shared_ptr<pf::Label> _assetsLabelHint;
    float _fixWidth = 650;
    // After the ten labels; shown only while the last query failed.
    std::shared_ptr<pf::Label> _errorLabel;
    // The labels in the row's order.
    std::vector<std::shared_ptr<pf::Label>> row_;
};
