#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZkEntrustConfirmPacket;
class ZkEntrustPricePacket;
class ZkEntrustStockPacket;

// The exchange bond repo's three counter requests, shared by the repo order page and its variant
// on the stock order page. Every packet carries the session's login columns and entrust_prop "4".
namespace ZkBondsCashRequests {

inline constexpr int32_t kKindRepo = 9;          // 债券回购: borrows cash, entrust_bs "1"
inline constexpr int32_t kKindReverseRepo = 10;  // 债券逆回购: lends cash, entrust_bs "2"
inline constexpr const char* kEntrustProp = "4";
inline constexpr const char* kTextNoKind = "未选择回购类别，不能委托";

// What the form holds for a request.
struct Form {
    std::string exchangeType;
    std::string code;
    std::optional<std::string> stockAccount;
    std::string price;
    std::string amount;
    std::string eligRiskMatchFlag;
};

Form makeForm(std::string exchangeType, std::string code, std::optional<std::string> stockAccount,
              std::string price = {}, std::string amount = {}, std::string eligRiskMatchFlag = {});

bool isKind(int32_t kind);
// The order side of a kind: "1" repo, "2" reverse repo, none for no kind.
std::optional<std::string> entrustBsOfKind(int32_t kind);

// The reverse repo's amount available (301).
std::shared_ptr<ZkEntrustPricePacket> reverseRepoAmountPacket(const Form& form);
// The repo's amount available (300); the price goes only to the counter that asks for it.
std::shared_ptr<ZkEntrustStockPacket> repoAmountPacket(const Form& form);
// The order (302) of the kind; none without a kind, so that no order leaves without a side.
std::shared_ptr<ZkEntrustConfirmPacket> orderPacket(int32_t kind, const Form& form);
// What a notice names the order by once its page is gone: the kind, the code and the amount.
std::string orderTitle(int32_t kind, const Form& form);

}  // namespace ZkBondsCashRequests
