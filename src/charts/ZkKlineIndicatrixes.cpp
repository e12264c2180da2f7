// The one pass over the bars that fills the moving averages and the thirteen indicators of a
// K-line model.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "charts/ZkKlineDataPacket.h"

namespace {

// Parameter k of a container, at least 1 so that no average divides by zero; the default when
// the list is shorter.
int32_t param(const ZkIndicatrixContainer& c, size_t k, int32_t fallback) {
    int32_t v = k < c.paramArray().size() ? c.paramArray()[k] : fallback;
    return v < 1 ? 1 : v;
}

// Sizes a container's buffer to n bars and writes its values by bar and line.
class Values {
public:
    // Writes straight into the container's own buffer through a reference, so results are in place
    // without a copy and the container has to outlive this object.
    Values(ZkIndicatrixContainer& c, size_t n)
        : data_(c.mutableData()), lines_(static_cast<size_t>(c.lineCount())) {
        // Discards earlier results and sets everything to 0, which is what the indicators rely on
        // where they skip bar 0.
        data_.assign(n * lines_, 0.0f);
    }
    void set(size_t i, size_t j, double v) {
        // Writes to a line the container does not have are dropped, so an indicator can compute
        // its full set for a container with fewer lines. The bar index is not checked.
        if (j < lines_) data_[i * lines_ + j] = static_cast<float>(v);
    }
    // The stored float, as later bars of the same indicator read it.
    double get(size_t i, size_t j) const { return j < lines_ ? data_[i * lines_ + j] : 0.0; }

private:
    std::vector<float>& data_;
    size_t lines_;
};

// The mean of the last n values, of all values so far while fewer than n are in.
class MovingMean {
public:
    explicit MovingMean(int32_t n) : n_(static_cast<size_t>(n)) {}
    // Takes the value of bar i; leaving is the value of bar i - n (read only from bar n on).
    double next(size_t i, double value, double leaving) {
        // The running sum makes each step cost the same for any period, but bars have to be fed in
        // order from 0 without gaps. With n 3 and values 1, 2, 3, 4, bar 3 adds 4, drops 1 and
        // returns 9 / 3 = 3.
        sum_ += value;
        if (i >= n_) sum_ -= leaving;
        return sum_ / static_cast<double>(i >= n_ ? n_ : i + 1);
    }
    size_t period() const { return n_; }

private:
    size_t n_;
    double sum_ = 0;
};

// Prices and volumes as signed 64-bit columns, so that differences may be negative: 1000 - 1200
// gives -200 here. The five columns have equal length, and size() reads it from close.
struct Bars {
    std::vector<int64_t> open, high, low, close, volume;
    size_t size() const { return close.size(); }
};

// Highest high and lowest non-zero low of bars from..to; lowest stays the largest value when
// every low is 0.
void highLow(const Bars& b, size_t from, size_t to, int64_t& hhv, int64_t& llv) {
    hhv = std::numeric_limits<int64_t>::min();
    llv = std::numeric_limits<int64_t>::max();
    for (size_t j = from; j <= to; ++j) {
        hhv = std::max(hhv, b.high[j]);
        // A low of 0 stands for a missing price; taken as a real one it would stretch the range
        // down to 0.
        if (b.low[j] != 0) llv = std::min(llv, b.low[j]);
    }
}

size_t windowStart(size_t i, int32_t n) {
    // For bar 10 and n 9 the window starts at 2 and holds bars 2 to 10. The comparison comes first
    // because the unsigned subtraction would wrap around for early bars, which start at 0 instead.
    return i + 1 >= static_cast<size_t>(n) ? i + 1 - static_cast<size_t>(n) : 0;
}

void priceAverages(const Bars& b, const std::vector<int64_t>& series, ZkIndicatrixContainer& c,
                   const int32_t (&fallback)[3]) {
    Values out(c, b.size());
    for (size_t j = 0; j < static_cast<size_t>(c.lineCount()); ++j) {
        // Serves closes and volumes alike, with one period per line. A fourth or later line
        // without a parameter gets period 1 and repeats the series itself.
        MovingMean mean(param(c, j, j < 3 ? fallback[j] : 1));
        for (size_t i = 0; i < b.size(); ++i) {
            double leaving =
                i >= mean.period() ? static_cast<double>(series[i - mean.period()]) : 0;
            out.set(i, j, mean.next(i, static_cast<double>(series[i]), leaving));
        }
    }
}

void macd(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    // The periods are doubles so that the factors below, such as 2 / 13 and 11 / 13 for 12, are
    // not cut to whole numbers.
    double s = param(c, 0, 12), lg = param(c, 1, 26), m = param(c, 2, 9);
    double es = 0, el = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double close = static_cast<double>(b.close[i]);
        if (i == 0) {
            // Both averages start from the first close, so their difference begins at 0; the
            // stored lines of bar 0 keep the 0 from Values.
            es = el = close / 1000;
            continue;
        }
        // Prices are divided by 1000 here. Closes of 10000 and 10130 with period 12 give 2 * 10.13
        // / 13 + 10 * 11 / 13 = 10.02, and period 26 gives about 10.0096.
        es = 2 * close / (s + 1) / 1000 + es * (s - 1) / (s + 1);
        el = 2 * close / (lg + 1) / 1000 + el * (lg - 1) / (lg + 1);
        double diff = es - el;
        double dea = diff * 2 / (m + 1) + out.get(i - 1, 1) * (m - 1) / (m + 1);
        out.set(i, 0, diff);
        out.set(i, 1, dea);
        out.set(i, 2, 2 * (diff - dea));
    }
}

void rsi(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    const int32_t fallback[] = {6, 12, 24};
    for (size_t j = 0; j < static_cast<size_t>(c.lineCount()); ++j) {
        double n = param(c, j, j < 3 ? fallback[j] : 1);
        double up = 0, size = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            if (i == 0) {
                out.set(0, j, 50);
                continue;
            }
            int64_t move = b.close[i] - b.close[i - 1];
            double rise = move > 0 ? static_cast<double>(move) : 0;
            double abs = static_cast<double>(std::llabs(move));
            // Smoothed averages of the rises and of all moves, each keeping (n - 1) / n of its old
            // value. With n 6 and moves of +60 and -30, bar 1 has 10 and 10 and reads 100; bar 2
            // has 8.33 and 13.33 and reads 62.5.
            up = (rise + (n - 1) * up) / n;
            size = (abs + (n - 1) * size) / n;
            // No move at all in the average is the neutral 50; only rises is 100.
            out.set(i, j, size == 0 ? (up == 0 ? 50 : 100) : up / size * 100);
        }
    }
}

void wr(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    const int32_t fallback[] = {14, 28};
    for (size_t j = 0; j < static_cast<size_t>(c.lineCount()); ++j) {
        int32_t n = param(c, j, j < 2 ? fallback[j] : 1);
        for (size_t i = 0; i < b.size(); ++i) {
            int64_t hhv, llv;
            if (i == 0) {
                hhv = b.high[0];
                llv = b.low[0];
            } else {
                highLow(b, windowStart(i, n), i, hhv, llv);
            }
            // A window without a range (or with every low missing) reads 100.
            double span = static_cast<double>(hhv) - static_cast<double>(llv);
            // Measures how far the close lies below the window's high: with high 1200, low 1000
            // and close 1150 it is 100 * 50 / 200 = 25. A close at the high gives 0, one at the
            // low 100.
            out.set(i, j, span <= 0 ? 100 : 100 * static_cast<double>(hhv - b.close[i]) / span);
        }
    }
}

void kdj(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    int32_t n = param(c, 0, 9);
    double m1 = param(c, 1, 3), m2 = param(c, 2, 3);
    for (size_t i = 0; i < b.size(); ++i) {
        int64_t hhv, llv;
        if (i == 0) {
            hhv = b.high[0];
            llv = b.low[0];
        } else {
            highLow(b, windowStart(i, n), i, hhv, llv);
        }
        double span = static_cast<double>(hhv) - static_cast<double>(llv);
        // The close's place in the window's range, 0 at the low and 100 at the high. If all lows
        // are missing, llv is the largest 64-bit value, the span turns negative and the result is
        // 0.
        double rsv = span <= 0 ? 0 : 100 * static_cast<double>(b.close[i] - llv) / span;
        if (i == 0) {
            out.set(0, 0, rsv);
            out.set(0, 1, rsv);
            out.set(0, 2, rsv);
            continue;
        }
        // Each line is smoothed against its own previous bar, and bar 0 sets the start. With both
        // factors 3, rsv 60 and then 90 give k = (90 + 120) / 3 = 70 and d = (70 + 120) / 3 =
        // 63.33.
        double k = (rsv + out.get(i - 1, 0) * (m1 - 1)) / m1;
        double d = (k + out.get(i - 1, 1) * (m2 - 1)) / m2;
        out.set(i, 0, k);
        out.set(i, 1, d);
        // This line can leave the range 0 to 100: k 90 and d 60 give 150.
        out.set(i, 2, 3 * k - 2 * d);
    }
}

void psy(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    size_t n = static_cast<size_t>(param(c, 0, 12));
    MovingMean average(param(c, 1, 6));
    // Bar 0 has no earlier close and is not counted as a rise.
    auto rose = [&b](size_t j) { return j >= 1 && b.close[j] > b.close[j - 1]; };
    int64_t count = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double value = 0;
        if (i >= 1) {
            if (rose(i)) ++count;
            // Up to bar n nothing has to leave the count, and it is divided by the bars so far:
            // two rises by bar 3 give 2 / 4 = 50.
            if (i <= n) {
                value = 100.0 * static_cast<double>(count) / static_cast<double>(i + 1);
            } else {
                // The leaving bar is judged by the same test that counted it when it came in, so
                // the count stays that of the last n bars.
                if (rose(i - n)) --count;
                value = 100.0 * static_cast<double>(count) / static_cast<double>(n);
            }
        }
        out.set(i, 0, value);
        double leaving = i >= average.period() ? out.get(i - average.period(), 0) : 0;
        // The value is read back from the buffer as the stored float, since it is also read from
        // there when it leaves; the sum thus subtracts the same number it added.
        double mean = average.next(i, out.get(i, 0), leaving);
        out.set(i, 1, i == 0 ? 0 : mean);
    }
}

void bias(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    const int32_t fallback[] = {6, 12, 24};
    for (size_t j = 0; j < static_cast<size_t>(c.lineCount()); ++j) {
        MovingMean mean(param(c, j, j < 3 ? fallback[j] : 1));
        for (size_t i = 0; i < b.size(); ++i) {
            double close = static_cast<double>(b.close[i]);
            double leaving =
                i >= mean.period() ? static_cast<double>(b.close[i - mean.period()]) : 0;
            double ma = mean.next(i, close, leaving);
            // Skipping comes after mean.next, as the first close has to be in the sum for the
            // later bars.
            if (i == 0) continue;
            // Avoids a division by zero when the closes in the window are all 0; the result is
            // then -100. Otherwise a close of 1100 over a mean of 1000 gives 10.
            if (ma > -0.00000001 && ma < 0.00000001) ma = 0.0001;
            out.set(i, j, (close - ma) / ma * 100);
        }
    }
}

void asi(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    size_t m = static_cast<size_t>(param(c, 0, 6));
    double sum = 0;
    for (size_t i = 1; i < b.size(); ++i) {
        int64_t cp = b.close[i - 1], op = b.open[i - 1], lp = b.low[i - 1];
        double a = static_cast<double>(std::llabs(b.high[i] - cp));
        double bb = static_cast<double>(std::llabs(b.low[i] - cp));
        double cc = static_cast<double>(std::llabs(b.high[i] - lp));
        double d = static_cast<double>(std::llabs(cp - op));
        double r;
        // The divisor depends on which of the three distances is strictly the largest; ties take
        // the last branch. With distances 30, 5 and 45 and d 10, r is 45 + 10 / 4 = 47.5.
        if (a > bb && a > cc) {
            r = a + bb / 2 + d / 4;
        } else if (bb > a && bb > cc) {
            r = bb + a / 2 + d / 4;
        } else {
            r = cc + d / 4;
        }
        double x = static_cast<double>(b.close[i] - cp) +
                   static_cast<double>(b.close[i] - b.open[i]) / 2 + static_cast<double>(cp - op);
        double k = std::max(a, bb);
        // With r 47.5, x 35 and k 30 the step is 0.016 * 35 / 47.5 * 30 = 0.354. When r is 0 the
        // quotient is left out to avoid dividing by zero.
        double si = r == 0 ? 0.016 * k : 0.016 * x / r * k;
        out.set(i, 0, out.get(i - 1, 0) + si);
        // The mean of the running total starts at bar 1; bar 0's total is 0.
        sum += out.get(i, 0);
        // At bar m the total of bar 0 leaves, which is 0, so the sum holds m totals from then on
        // and the divisor below matches.
        if (i >= m) sum -= out.get(i - m, 0);
        out.set(i, 1, sum / static_cast<double>(i < m ? i : m));
    }
}

void vr(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    size_t n = static_cast<size_t>(param(c, 0, 24));
    double sums[3] = {0, 0, 0};  // rise, fall, flat
    auto bucket = [&b](size_t j) -> int {
        // Bar 0 has no earlier close to compare with and counts as flat.
        if (j == 0 || b.close[j] == b.close[j - 1]) return 2;
        return b.close[j] > b.close[j - 1] ? 0 : 1;
    };
    for (size_t i = 0; i < b.size(); ++i) {
        sums[bucket(i)] += static_cast<double>(b.volume[i]);
        // Sorting the leaving bar again gives the same answer as when it came in, so its volume is
        // taken from the sum it was added to.
        if (i >= n) sums[bucket(i - n)] -= static_cast<double>(b.volume[i - n]);
        double down = sums[1] + sums[2] / 2;
        // No falling or flat volume in the window (no volume at all) reads the neutral 100.
        bool none = down > -0.00000001 && down < 0.00000001;
        // Flat volume is shared equally between both sides: rise 300, fall 100 and flat 100 give
        // 350 / 150 * 100 = 233.3.
        out.set(i, 0, i == 0 || none ? 100 : (sums[0] + sums[2] / 2) / down * 100);
    }
}

void boll(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    int32_t n = param(c, 0, 20);
    double p = param(c, 1, 2);
    MovingMean mean(n);
    for (size_t i = 0; i < b.size(); ++i) {
        double close = static_cast<double>(b.close[i]);
        double leaving = i >= mean.period() ? static_cast<double>(b.close[i - mean.period()]) : 0;
        // The mean has to be advanced for bar 0 too, before that bar is left, or its close would
        // be missing from the sum.
        float mid = static_cast<float>(mean.next(i, close, leaving));
        if (i == 0) {
            for (size_t j = 0; j < 3; ++j) out.set(0, j, close / 1000);
            continue;
        }
        // The deviation is over the bars before this one.
        size_t from = i < mean.period() ? 0 : i - mean.period();
        // At least 1 here, because bar 0 has been dealt with above, so the division is defined.
        size_t count = i < mean.period() ? i : mean.period();
        double squares = 0;
        for (size_t j = from; j < i; ++j) {
            double d = static_cast<double>(static_cast<float>(b.close[j])) - mid;
            squares += d * d;
        }
        double sigma = std::sqrt(squares / static_cast<double>(count));
        out.set(i, 0, static_cast<double>(mid) / 1000);
        // With closes 1000, 1200 and 1100, mid is 1100, the two earlier bars give sigma 100, and p
        // 2 stores 1.1, 1.3 and 0.9 for the three lines.
        out.set(i, 1, (mid + p * sigma) / 1000);
        out.set(i, 2, (mid - p * sigma) / 1000);
    }
}

void obv(const Bars& b, ZkIndicatrixContainer& c, const ZkStockBasicInfo* info) {
    Values out(c, b.size());
    // Volume is counted in lots: 5000 shares at 100 per lot are 50. Without stock information or a
    // positive lot size the volume is used as it is.
    double lot = info && info->hand() > 0 ? info->hand() : 1;
    for (size_t i = 0; i < b.size(); ++i) {
        double lots = static_cast<double>(b.volume[i]) / lot;
        if (i == 0) {
            out.set(0, 0, lots);
            continue;
        }
        // A running total: a higher close adds the bar's lots, a lower one subtracts them and an
        // equal one leaves it alone. It starts with the lots of bar 0.
        double prev = out.get(i - 1, 0);
        if (b.close[i] > b.close[i - 1]) {
            out.set(i, 0, prev + lots);
        } else if (b.close[i] < b.close[i - 1]) {
            out.set(i, 0, prev - lots);
        } else {
            out.set(i, 0, prev);
        }
    }
}

void dma(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    MovingMean shortMean(param(c, 0, 10)), longMean(param(c, 1, 50)), average(param(c, 2, 10));
    auto price = [&b](size_t j) { return static_cast<double>(b.close[j]) / 1000; };
    for (size_t i = 0; i < b.size(); ++i) {
        double ma1 = shortMean.next(i, price(i),
                                    i >= shortMean.period() ? price(i - shortMean.period()) : 0);
        double ma2 =
            longMean.next(i, price(i), i >= longMean.period() ? price(i - longMean.period()) : 0);
        // While fewer bars than the shorter period are in, both means cover the same bars and the
        // difference is 0; with periods 10 and 50 it can first differ at bar 10.
        out.set(i, 0, i == 0 ? 0 : ma1 - ma2);
        double leaving = i >= average.period() ? out.get(i - average.period(), 0) : 0;
        double ama = average.next(i, out.get(i, 0), leaving);
        out.set(i, 1, i == 0 ? 0 : ama);
    }
}

void dmi(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    size_t n = static_cast<size_t>(param(c, 0, 14));
    size_t m = static_cast<size_t>(param(c, 1, 7));
    // Per bar: PDM, MDM, TR and DX; bar 0's are 0.
    std::vector<double> pdm(b.size(), 0), mdm(b.size(), 0), tr(b.size(), 0), dx(b.size(), 0);
    double sumP = 0, sumM = 0, sumT = 0;
    MovingMean adx(static_cast<int32_t>(m));
    for (size_t i = 0; i < b.size(); ++i) {
        if (i >= 1) {
            double up = std::max<int64_t>(0, b.high[i] - b.high[i - 1]);
            double down = std::max<int64_t>(0, b.low[i - 1] - b.low[i]);
            // Just the larger of the two movements counts, and equal ones cancel out. If the high
            // goes from 1000 to 1030 and the low from 980 to 970, up stays 30 and down becomes 0.
            if (up > down) {
                down = 0;
            } else if (up < down) {
                up = 0;
            } else {
                up = down = 0;
            }
            pdm[i] = up;
            mdm[i] = down;
            int64_t cp = b.close[i - 1];
            // The range includes the previous close, so a gap between two bars counts too. With
            // high 1030, low 970 and previous close 990 it is the largest of 60, 40 and 20.
            tr[i] = static_cast<double>(
                std::max({std::llabs(b.high[i] - b.low[i]), std::llabs(b.high[i] - cp),
                          std::llabs(b.low[i] - cp)}));
            sumP += pdm[i];
            sumM += mdm[i];
            sumT += tr[i];
            if (i >= n) {
                sumP -= pdm[i - n];
                sumM -= mdm[i - n];
                sumT -= tr[i - n];
            }
        }
        double pdi = 0, mdi = 0;
        // Without any range in the window both values stay 0 instead of dividing by zero.
        if (i >= 1 && sumT != 0) {
            pdi = sumP / sumT * 100;
            mdi = sumM / sumT * 100;
        }
        dx[i] = pdi + mdi == 0 ? 0 : std::fabs(pdi - mdi) / (pdi + mdi) * 100;
        // Bar 0 is fed in as well, as MovingMean divides by i + 1 while it fills up.
        double mean = adx.next(i, dx[i], i >= m ? dx[i - m] : 0);
        if (i == 0) continue;
        out.set(i, 0, pdi);
        out.set(i, 1, mdi);
        out.set(i, 2, mean);
        double earlier = out.get(i < m ? i - 1 : i - m, 2);
        out.set(i, 3, (out.get(i, 2) + earlier) / 2);
    }
}

void volumeZk(const Bars& b, ZkIndicatrixContainer& c) {
    Values out(c, b.size());
    const int32_t fallback[] = {5, 10};
    for (size_t j = 0; j < static_cast<size_t>(c.lineCount()); ++j) {
        uint64_t n = static_cast<uint64_t>(param(c, j, j < 2 ? fallback[j] : 1));
        // Whole-number sum and mean; 64 bits so that ten large volumes cannot wrap around.
        uint64_t sum = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            sum += static_cast<uint64_t>(b.volume[i]);
            if (i >= n) sum -= static_cast<uint64_t>(b.volume[i - n]);
            // Dividing whole numbers drops the fraction: volumes 10 and 11 give 21 / 2 = 10.
            out.set(i, j, static_cast<double>(sum / (i >= n ? n : i + 1)));
        }
    }
}

}  // namespace

// Copies the bars into columns once and hands them to each calculation, which writes to its own
// container alone, so the calls could run in any order. It has to run again when the bars change,
// since the drawing code reads the stored results. Each container pointer used here is
// dereferenced unchecked and must be set.
void ZkKlineDataPacket::calculateIndicatrixesValues() {
    Bars b;
    size_t n = klineDayDatas_.size();
    for (auto* series : {&b.open, &b.high, &b.low, &b.close, &b.volume}) series->reserve(n);
    for (const auto& bar : klineDayDatas_) {
        b.open.push_back(bar.openPrice());
        b.high.push_back(bar.maxPrice());
        b.low.push_back(bar.minPrice());
        b.close.push_back(bar.closePrice());
        b.volume.push_back(bar.total());
    }
    // These periods apply where a container's own parameter list is too short.
    const int32_t averages[3] = {5, 10, 30};
    priceAverages(b, b.close, *priceMAIndicatrix_, averages);
    priceAverages(b, b.volume, *volumeMAIndicatrix_, averages);
    const auto& all = indicatrixesArary_;
    macd(b, *all[kMACD]);
    rsi(b, *all[kRSI]);
    wr(b, *all[kWR]);
    kdj(b, *all[kKDJ]);
    psy(b, *all[kPSY]);
    bias(b, *all[kBIAS]);
    asi(b, *all[kASI]);
    vr(b, *all[kVR]);
    boll(b, *all[kBOLL]);
    obv(b, *all[kOBV], stockInfo_.get());
    dma(b, *all[kDMA]);
    dmi(b, *all[kDMI]);
    volumeZk(b, *all[kVOLZK]);
}
