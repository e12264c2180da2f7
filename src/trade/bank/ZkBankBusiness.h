#pragma once

// The transfers of the bank pages as the order desk ends them. Every bank transfer ends as an
// order does: the counter took it (the form has gone, the lists show it), refused it (the form
// stays for a corrected one) or may hold it (a retry is typed anew, the lists show what the
// counter holds); the trade frames hear of every transfer whose money moved or may have. They
// say 转账 (划转 between fund accounts, 归集 into the main one) when busy, refused or sent over
// an ended session, and differ only in the words of an accepted one and the column of its number.

#include "trade/bank/ZkBankRule.h"
#include "trade/frame/ZkOrderOutcome.h"

namespace zkbank {

// The words of a kind of transfer, apart from its accepted ones.
struct TransferWords {
    const char* busy;
    const char* sessionEnded;
    const char* refused;
};
inline constexpr TransferWords kTransferWords{
    "转账正在处理中，请稍候", "交易登录已失效，本次转账未提交，请重新登录后再转账", "转账失败"};
inline constexpr TransferWords kMoveWords{
    "划转正在处理中，请稍候", "交易登录已失效，本次划转未提交，请重新登录后再划转", "划转失败"};
inline constexpr TransferWords kCollectWords{
    "归集正在处理中，请稍候", "交易登录已失效，本笔归集未提交，请重新登录后再归集", "归集失败"};

// A transfer that says `submitted` when accepted, or `submittedNo` and the number the counter
// gave in `numberColumn`.
constexpr zkorder::Business transfer(const char* submitted, const char* submittedNo,
                                     const char* numberColumn,
                                     const TransferWords& words = kTransferWords) {
    zkorder::Business business;
    business.texts = {submitted,  submittedNo,        kNotSent,
                      words.busy, words.sessionEnded, words.refused};
    business.numberColumn = numberColumn;
    return business;
}

// Between a multi-bank customer's bank and the securities account.
inline constexpr zkorder::Business kBankStockTransfer =
    transfer("委托请求已提交", "委托请求已提交, 委托编号:", "entrust_no");
// Between two fund accounts of a multi-bank customer.
inline constexpr zkorder::Business kFundAccountTransfer =
    transfer("资金划转请求已提交", "资金划转请求已提交, 流水号:", "serial_no", kMoveWords);
// One part of a collection into the main fund account; the collection tells its parts taken
// once, at its end, with the last number given.
inline constexpr zkorder::Business kCollectionPart =
    transfer("委托请求已提交", "委托编号:", "serial_no", kCollectWords);

}  // namespace zkbank
