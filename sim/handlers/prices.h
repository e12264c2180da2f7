#pragma once

// How the counters write prices, one rule for every list of theirs:
// - A security's price (an order's limit, a deal's price, the latest price, the day's limits) has
//   the decimals its quotes are shown with: those the market initialisation announces for its
//   type (Security::decimals), so that a counter's list and the quote page read alike. That is
//   two for the A shares and the Shenzhen B shares, three for the funds and ETFs, the Shanghai B
//   shares, the Shanghai bonds and repos (a reverse repo's price is its rate, "2.020") and the
//   warrants. A column never mixes counts, whatever the price's last digits.
// - An average that is no quoted price (a holding's cost price, its mean buy price, the mean price
//   a short sale sold at) is rounded to the nearest thousandth and has three decimals for every
//   security: the counter's own precision, which two decimals would cut.
// - A fund's net value per share has three decimals, as the fund pages show it.
// - Money has two decimals, to the fen (moneyText).
// - A deal's money is its shown price times its quantity, to the fen; only a reverse repo's deal,
//   priced at its rate, holds the money it lent instead.
#include <cstdint>
#include <string>

namespace sim {

class CounterService;
struct Security;

// The decimals of a security's prices; the A shares' two for a code the market does not list.
int32_t priceDecimals(const Security& sec);
int32_t priceDecimals(CounterService& s, const std::string& code);
// A security's price in its decimals, rounded to the nearest.
std::string securityPriceText(const Security& sec, int64_t thousandths);
std::string securityPriceText(CounterService& s, const std::string& code, int64_t thousandths);
// A price as its text shows it: rounded to the security's decimals.
int64_t shownPrice(CounterService& s, const std::string& code, int64_t thousandths);
// A fund's net value per share.
std::string navText(int64_t thousandths);
// What one of `quantity` stands at out of `total`, to the nearest thousandth; 0 of no quantity.
int64_t averagePrice(int64_t total, int64_t quantity);
// The same as the lists write an average: three decimals.
std::string averagePriceText(int64_t total, int64_t quantity);

}  // namespace sim
