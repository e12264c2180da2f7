#pragma once

#include <cstdint>

// Volumes and amounts: the unit the quote server sends each in, by the security's kind, and the
// one unit every screen shows it in, so that one figure reads alike on the lists (总量, 现手,
// 总金额, 内盘, 外盘, 委差, 成交量), on the quote page's pane beside them and on its charts.
//
// As sent (real-time records and their pushes, field answers, sort rows):
//
//   kind                                  volume      amount                 lot
//   Shanghai and Shenzhen stocks, funds,  shares      currency units         100 (bonds 10)
//     bonds
//   Shanghai and Shenzhen indexes         hands       hundreds of the unit   1
//   Hong Kong stocks and indexes          shares      currency units         per stock
//   futures                               contracts   none                   1
//
// As shown:
//   - a volume in hands, the volume over the security's lot (a lot of 0 reads as 1), except in
//     Hong Kong, whose lots differ from stock to stock: there volumes are shown in shares. An
//     index's and a futures contract's lot is 1, so theirs read as sent;
//   - an amount in currency units: a Shanghai or Shenzhen index's multiplied by 100.
//
// Records and rows keep figures as sent, so that a row built from an answer and refreshed by a
// push holds one unit; only the texts convert. What a figure of 0 reads as ("--", "0", "0.00")
// stays each screen's own. Any thread: no state.
namespace ZkQuoteUnits {

// A volume as sent, in the unit shown.
double shownVolume(int32_t codeType, int32_t lot, double volume);
// An amount as sent, in currency units.
double shownAmount(int32_t codeType, double amount);

}  // namespace ZkQuoteUnits
