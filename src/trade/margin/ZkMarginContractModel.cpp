/*
 * Turns the rows of a contract answer into records, and turns a list of records into a picker and
 * back. Three fillers share one row loop, contractsOf, and differ in the columns they read and the
 * rows they accept. The picker half rests on position: an item's value is the record's index in
 * the list, so chosenPosition must be given the same list that contractChoiceGroup was built from.
 */
#include "trade/margin/ZkMarginContractModel.h"

#include <cstdlib>

#include "net/ZkTablePacket.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using Text = ZkMarginContractModel::Text;

// The current row's text of the column; none when the answer lacks the column.
Text cell(ZkTablePacket& answer, const char* column) {
    // Keeps a missing column apart from a blank one: the first gives none, the second an empty
    // string.
    if (!answer.isExistsColumn(column)) return std::nullopt;
    return answer.getStringValue(column);
}

// The first column when the answer has it (whatever it holds), else the second.
Text cellElse(ZkTablePacket& answer, const char* first, const char* second) {
    // With a blank "debit_balance_sell" and "500" in "debit_balance" the result is blank, since
    // presence decides and not content.
    return answer.isExistsColumn(first) ? cell(answer, first) : cell(answer, second);
}

template <class Fill>
ZkMarginContractModel::List contractsOf(ZkTablePacket& answer, Fill fill) {
    ZkMarginContractModel::List list;
    // Rewinds first, so an answer whose rows were already walked still yields them from the start.
    answer.locateRow(0);
    while (answer.nextRow()) {
        auto record = std::make_shared<ZkMarginContractModel>();
        // A filler that returns false drops its row, so list positions can differ from row
        // numbers.
        if (fill(answer, *record)) list.push_back(record);
    }
    return list;
}

// Status, interest, contract fare and debit are not touched here. The callers add the debit, and
// the other three stay none.
void fillOrderFields(ZkTablePacket& a, ZkMarginContractModel& r) {
    r.setExchangeType(cell(a, "exchange_type"));
    r.setStockAccount(cell(a, "stock_account"));
    r.setStockCode(cell(a, "stock_code"));
    r.setCompactID(cell(a, "serial_no"));
    r.setOpenDate(cell(a, "init_date"));
    r.setEntrustPrice(cell(a, "entrust_price"));
    r.setEntrustAmount(cell(a, "entrust_amount"));
    r.setBussinessBalance(cell(a, "business_balance"));
    r.setBussinessFare(cell(a, "business_fare"));
    r.setRealCompactBalance(cell(a, "real_compact_balance"));
    r.setRealCompactAmount(cell(a, "real_compact_amount"));
}

}  // namespace

ZkMarginContractModel::List ZkMarginContractModel::financingContractsOfAnswer(
    ZkTablePacket& answer) {
    return contractsOf(answer, [](ZkTablePacket& a, ZkMarginContractModel& r) {
        fillOrderFields(a, r);
        r.setDebitBalance(cellElse(a, "debit_balance_sell", "debit_balance"));
        return true;
    });
}

ZkMarginContractModel::List ZkMarginContractModel::lendingContractsOfAnswer(ZkTablePacket& answer) {
    return contractsOf(answer, [](ZkTablePacket& a, ZkMarginContractModel& r) {
        fillOrderFields(a, r);
        // For a lending contract debitBalance holds a quantity of securities, not money as in the
        // financing filler.
        r.setDebitBalance(cellElse(a, "ent_debit_amount", "debit_amount"));
        return true;
    });
}

ZkMarginContractModel::List ZkMarginContractModel::cashRepaymentContractsOfAnswer(
    ZkTablePacket& answer) {
    return contractsOf(answer, [](ZkTablePacket& a, ZkMarginContractModel& r) {
        const Text serial = cell(a, "serial_no");
        // If the second of three rows has no number, the third row becomes position 1.
        if (!serial || serial->empty()) return false;
        r.setCompactID(serial);
        r.setOpenDate(cell(a, "init_date"));
        r.setCompactStatus(cell(a, "compact_status"));
        // This filler puts "business_balance" into realCompactBalance, while fillOrderFields keeps
        // that column in bussinessBalance; the same field can thus come from different columns.
        r.setRealCompactBalance(cellElse(a, "business_balance", "real_compact_balance"));
        r.setRealCompactInterest(cellElse(a, "debit_interest", "real_compact_interest"));
        r.setRealCompactFare(cellElse(a, "business_fare", "real_compact_fare"));
        r.setDebitBalance(cellElse(a, "debit_balance_explicit", "debit_balance"));
        return true;
    });
}

std::shared_ptr<ZkChoiceGroup> ZkMarginContractModel::contractChoiceGroup(const List& contracts) {
    auto group = ZkChoiceGroup::init();
    if (contracts.empty()) {
        // The placeholder's value "0" maps to no record, because chosenPosition finds 0 outside an
        // empty list.
        group->addItem(
            ZkChoiceItem::initWithCaption_miniCaption_value(kNoContract, kNoContract, "0"));
        return group;
    }
    for (size_t i = 0; i < contracts.size(); ++i) {
        // A null record or one without a number still gets an item, with a blank caption, so later
        // positions do not shift.
        const std::string id = contracts[i] ? contracts[i]->compactID().value_or("") : "";
        group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(id, id, std::to_string(i)));
    }
    return group;
}

std::shared_ptr<ZkChoiceItem> ZkMarginContractModel::focusedItem(
    const std::shared_ptr<ZkChoiceGroup>& group, const List& contracts, int index) {
    // For an empty list the group still holds the placeholder, hence the check on the contracts as
    // well.
    if (!group || contracts.empty() || index < 0) return nullptr;
    const auto& items = group->itemArray();
    if (static_cast<size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<size_t>(index)];
}

std::optional<size_t> ZkMarginContractModel::chosenPosition(const ZkChoiceItem& item,
                                                            const List& contracts) {
    const std::string& value = item.value();
    // Digits only: strtoull by itself would read "2x" as 2 and accept a sign.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long position = std::strtoull(value.c_str(), nullptr, 10);
    // With three contracts "2" gives 2 and "3" gives none. A number too large for strtoull comes
    // back as its maximum and fails here too.
    if (position >= contracts.size()) return std::nullopt;
    return static_cast<size_t>(position);
}
