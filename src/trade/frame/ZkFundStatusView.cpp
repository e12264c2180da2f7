/*
 * Fills and lays out a row of money figures from the answers of three counters. The three public
 * update methods differ only in packet type and a futures flag, and share the template fill, which
 * finds the row of the wanted currency, formats its amounts and ends in layOut. showError
 * overwrites the values, shows the reason and ends in layOut as well. The hidden state of
 * _errorLabel is the only record of a failure, and layOut reads it to decide whether the reason
 * takes up room.
 */
#include "trade/frame/ZkFundStatusView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gfx/Graphics.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/packets/ZkMarginAccountPackets.h"

namespace {

// The x of each label before the first layout, in the row's order.
constexpr double kInitialX[] = {50, 110, 165, 220, 275, 330, 385, 450, 505, 560};

}  // namespace

// Creates the labels at provisional positions. layOut is not called here, so _fixWidth keeps its
// initial 650 until the first fill or showError.
ZkFundStatusView::ZkFundStatusView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::white(0.5));
    int i = 0;
    // Each call uses up one entry of kInitialX, so the ten calls below must match its ten entries
    // and follow the row's order.
    auto next = [&](double width = 50) {
        return _generateLabelWithFrame(pf::Rect{kInitialX[i++], 0, width, kLabelHeight});
    };
    _balanceLabelHint = next();
    _balanceLabel = next();
    _availableLabelHint = next();
    _availableLabel = next();
    _canDrawLabelHint = next();
    _canDrawLabel = next();
    _marketValueLabelHint = next(60);
    _marketValueLabel = next();
    _assetsLabelHint = next();
    _assetsLabel = next();
    _balanceLabelHint->setText(kBalanceHint);
    _availableLabelHint->setText(kAvailableHint);
    _canDrawLabelHint->setText(kCanDrawHint);
    _marketValueLabelHint->setText(kMarketValueHint);
    _assetsLabelHint->setText(kAssetsHint);
    // Shares the labels created above, so it must come after them. layOut places them in this
    // order, each caption just before its value.
    row_ = {_balanceLabelHint, _balanceLabel, _availableLabelHint,   _availableLabel,
            _canDrawLabelHint, _canDrawLabel, _marketValueLabelHint, _marketValueLabel,
            _assetsLabelHint,  _assetsLabel};
    // Kept out of row_ because it takes up room only while it is visible; layOut gives it its real
    // frame.
    _errorLabel = _generateLabelWithFrame(pf::Rect{});
    _errorLabel->setHidden(true);
}

// Also adds the label to the view, so callers only need to store the result.
std::shared_ptr<pf::Label> ZkFundStatusView::_generateLabelWithFrame(const pf::Rect& frame) {
    auto label = pf::Label::withFrame(frame);
    label->setFont(pf::Font::systemFontOfSize(kFontSize));
    label->setTextColor(pf::Color::white(1));
    label->setBackgroundColor(pf::Color::clear());
    addSubview(label);
    return label;
}

namespace {

// The text's leading decimal number; 0 for none or a text without one.
double leadingNumber(const std::optional<std::string>& text) {
    double value = 0;
    if (text) {
        // Only a plain decimal prefix counts (strtod alone would also take "inf", "nan" and
        // hexadecimal).
        const std::string& t = *text;
        size_t i = 0;
        while (i < t.size() && t[i] == ' ') ++i;
        const size_t start = i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        size_t digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
        if (i < t.size() && t[i] == '.') ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
        // At least one digit is required, so "-" and "." give 0 while ".5" gives 0.5.
        if (digits > 0) value = std::strtod(t.substr(start, i - start).c_str(), nullptr);
        // A digit string too long for a double becomes infinity in strtod and is shown as 0.
        if (!std::isfinite(value)) value = 0;
    }
    return value;
}

std::string twoDecimals(double value) {
    char out[64];
    std::snprintf(out, sizeof out, "%.2f", value);
    return out;
}

}  // namespace

std::string ZkFundStatusView::moneyText(const std::optional<std::string>& text) {
    return twoDecimals(leadingNumber(text));
}

template <class Packet>
void ZkFundStatusView::fill(Packet& packet, const std::string& moneyType, bool futures) {
    // Go back to the start first, since the same packet may already have been read through.
    packet.locateRow(0);
    bool found = false;
    while (packet.nextRow()) {
        if (packet.getMoneyType() == moneyType) {
            found = true;
            break;
        }
    }
    // The loop stops on the matching row, and the getters below read from it. Without a match
    // nothing here changes, so an error already on show stays visible.
    if (found) {
        _errorLabel->setHidden(true);
        _errorLabel->setText("");
        _balanceLabel->setText(moneyText(packet.getCurrentBalance()));
        _availableLabel->setText(moneyText(packet.getEnableBalance()));
        _canDrawLabel->setText(moneyText(packet.getFetchBalance()));
        // The check at compile time lets this template accept a packet type that has no market
        // value getter.
        if constexpr (requires { packet.getMarketValue(); }) {
            if (!futures) {
                _marketValueLabel->setText(moneyText(packet.getMarketValue()));
                // The sum is made on numbers before formatting, and a missing part counts as 0:
                // "1000.50" and "200" give 1200.50, "1000.50" and none give 1000.50.
                _assetsLabel->setText(twoDecimals(leadingNumber(packet.getAssetBalance()) +
                                                  leadingNumber(packet.getOpfundMarketValue())));
            }
        }
        _marketValueLabelHint->setHidden(futures);
        _assetsLabelHint->setHidden(futures);
    }
    // Runs after the texts and hidden states are set, because both decide the positions.
    layOut();
}

void ZkFundStatusView::updateDataWithPacket_withMoneyType(ZkBankCapitalQuery& packet,
                                                          const std::string& moneyType) {
    fill(packet, moneyType, false);
}

void ZkFundStatusView::marginUpdateDataWithPacket_withMoneyType(ZkMarginBalanceQuery& packet,
                                                                const std::string& moneyType) {
    fill(packet, moneyType, false);
}

void ZkFundStatusView::futureUpdateDataWithPacket_withMoneyType(ZkFutsClientFundQuery& packet,
                                                                const std::string& moneyType) {
    fill(packet, moneyType, true);
}

void ZkFundStatusView::showError(const std::string& info) {
    for (const auto& label :
         {_balanceLabel, _availableLabel, _canDrawLabel, _marketValueLabel, _assetsLabel})
        label->setText(kNoValue);
    _errorLabel->setText("    " + info);
    // Must come before layOut, which skips a hidden error label.
    _errorLabel->setHidden(false);
    layOut();
}

void ZkFundStatusView::layOut() {
    double x = 3;
    const double y = (bounds().size.height - kLabelHeight) / 2;
    auto place = [&](pf::Label& label) {
        // Rounding up keeps the text from being cut: a first text 40.2 wide gets 41 at x = 3, so
        // the next label starts at 47.
        const double width =
            std::ceil(pf::textmetrics::sizeWithFont(label.text(), label.font()).width);
        label.setFrame(pf::Rect{x, y, width, kLabelHeight});
        x += width + 3;
    };
    // Hidden captions keep their place, so the row does not jump between counters.
    for (const auto& label : row_) place(*label);
    if (!_errorLabel->isHidden()) place(*_errorLabel);
    // Includes the gap of 3 after the last label placed, and the error text when it is visible.
    _fixWidth = static_cast<float>(x);
}
