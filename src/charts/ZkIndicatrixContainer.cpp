/*
 * Keeps one indicator's values in a flat buffer and turns one bar's values into display text.
 * descriptionOfIndex fetches the bar's slice through indecatrxValuesOfIndex, pairs value j with
 * format j and leaves the substitution to formatLabel. The buffer is filled from outside through
 * mutableData, so lineCount_ must match the layout it was written with, or bars are read from the
 * wrong positions.
 */
#include "charts/ZkIndicatrixContainer.h"

#include <cmath>
#include <cstdio>

#include "quote/ZkQuoteFormat.h"

namespace {

// 120 bytes of four-byte floats make 30 values. With three lines set, bars 0 to 9 read as zeros
// until the buffer is filled.
constexpr int32_t kInitialValues = 120 / sizeof(float);

std::string fixed(double value, int precision) {
    char buffer[64];
    // Large precisions are held so that a hand-written format never asks for a huge text.
    if (precision > 10) precision = 10;
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
    if (n < 0) return "--";
    // snprintf returns the length the whole text would need, so a value such as 1e100 is cut to
    // the 63 characters that fit.
    if (n >= static_cast<int>(sizeof buffer)) return std::string(buffer, sizeof buffer - 1);
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

ZkIndicatrixContainer::ZkIndicatrixContainer() : data_(kInitialValues, 0.0f) {}

std::optional<std::vector<float>> ZkIndicatrixContainer::indecatrxValuesOfIndex(
    int32_t index) const {
    if (data_.empty() || lineCount_ <= 0 || index < 0) return std::nullopt;
    size_t first = static_cast<size_t>(index) * static_cast<size_t>(lineCount_);
    // The bar must fit whole: with 3 lines, bar 2 takes values 6 to 8 and needs at least 9 in the
    // buffer.
    if (first + static_cast<size_t>(lineCount_) > data_.size()) return std::nullopt;
    return std::vector<float>(data_.begin() + static_cast<std::ptrdiff_t>(first),
                              data_.begin() + static_cast<std::ptrdiff_t>(first + lineCount_));
}

std::vector<std::string> ZkIndicatrixContainer::descriptionOfIndex(
    int32_t index, const std::function<std::string(double)>& volumeText) const {
    std::string params;
    for (size_t k = 0; k < paramArray_.size(); ++k) {
        if (k > 0) params += ',';
        params += std::to_string(paramArray_[k]);
    }
    std::vector<std::string> texts;
    texts.push_back(paramArray_.empty() ? name_ : name_ + "(" + params + ")");

    auto values = indecatrxValuesOfIndex(index);
    if (!values) return texts;
    bool amounts = name_ == "VOL-ZK";
    for (size_t j = 0; j < values->size(); ++j) {
        double v = (*values)[j];
        std::string_view format = j < fmtArray_.size() ? std::string_view(fmtArray_[j])
                                                       : std::string_view(amounts ? "%@" : "%.2f");
        if (!std::isfinite(v)) {
            texts.push_back(formatLabel(format, 0, "--"));
            continue;
        }
        texts.push_back(formatLabel(format, v,
                                    !amounts     ? fixed(v, 2)
                                    : volumeText ? volumeText(v)
                                                 : stringOfAmountWithUnit(v)));
    }
    return texts;
}

std::string ZkIndicatrixContainer::formatLabel(std::string_view format, double value,
                                               std::string_view text) {
    std::string out;
    // The text "--" doubles as the mark of a missing value, so number formats show it too:
    // "K:%.2f" gives "K:--".
    bool missing = text == "--";
    for (size_t k = 0; k < format.size(); ++k) {
        char c = format[k];
        if (c != '%' || k + 1 >= format.size()) {
            out += c;
            continue;
        }
        char next = format[k + 1];
        if (next == '%') {
            out += '%';
            ++k;
        } else if (next == '@') {
            out += text;
            ++k;
        } else {
            // "%.Nf" or "%f": digits after an optional point, then the conversion.
            size_t p = k + 1;
            int precision = 6;
            if (p < format.size() && format[p] == '.') {
                ++p;
                precision = 0;
                while (p < format.size() && format[p] >= '0' && format[p] <= '9') {
                    precision = precision * 10 + (format[p] - '0');
                    // Capped after each digit, so a long run of digits cannot overflow the int;
                    // fixed then lowers it to 10.
                    if (precision > 100) precision = 100;
                    ++p;
                }
            }
            if (p < format.size() && format[p] == 'f') {
                out += missing ? std::string(text) : fixed(value, precision);
                k = p;
            } else {
                // Copies the percent sign alone and leaves k on it, so the characters after it are
                // read as ordinary input: "%5d" comes out unchanged.
                out += c;
            }
        }
    }
    return out;
}
