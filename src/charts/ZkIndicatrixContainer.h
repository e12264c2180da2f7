#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"

// The values of one technical indicator (or moving-average set) over the bars of a K-line model:
// its name, its parameters, one label format per line and a flat buffer of single-precision
// values, bar-major (line j of bar i at i * lineCount + j), so that drawing reads them by
// position. The K-line model fills the buffer; everybody else only reads it. Main thread.
class ZkIndicatrixContainer : public pf::Object {
public:
    // Empty name, no lines, no lists, and room for 30 values (all 0).
    ZkIndicatrixContainer();
    static std::shared_ptr<ZkIndicatrixContainer> init() {
        return std::make_shared<ZkIndicatrixContainer>();
    }
    ZkIndicatrixContainer(const ZkIndicatrixContainer&) = delete;
    ZkIndicatrixContainer& operator=(const ZkIndicatrixContainer&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }
    int32_t lineCount() const { return lineCount_; }
    void setLineCount(int32_t count) { lineCount_ = count < 0 ? 0 : count; }
    const std::vector<int32_t>& paramArray() const { return paramArray_; }
    void setParamArray(std::vector<int32_t> params) { paramArray_ = std::move(params); }
    const std::vector<std::string>& fmtArray() const { return fmtArray_; }
    void setFmtArray(std::vector<std::string> formats) { fmtArray_ = std::move(formats); }
    const std::vector<float>& data() const { return data_; }
    // The buffer the model writes the values into.
    std::vector<float>& mutableData() { return data_; }

    // The lineCount values of bar index in line order; none when the buffer does not reach that
    // bar (or the container has no lines).
    std::optional<std::vector<float>> indecatrxValuesOfIndex(int32_t index) const;
    // The title ("NAME(p1,p2,...)", or the bare name without parameters) and one label per line
    // at bar index. A bar whose values are not held gets the title alone; a value that is not a
    // finite number reads "--". The volume lines' figures read through volumeText when given.
    std::vector<std::string> descriptionOfIndex(
        int32_t index, const std::function<std::string(double)>& volumeText = {}) const;

    // Fills one label format: "%.Nf" (or "%f") takes the number, "%@" the text, "%%" is a per-cent
    // sign; anything else is copied. Formats are only ever read this way, never handed to printf.
    static std::string formatLabel(std::string_view format, double value, std::string_view text);

private:
    std::string name_;
    int32_t lineCount_ = 0;
    std::vector<int32_t> paramArray_;
    std::vector<std::string> fmtArray_;
    std::vector<float> data_;
};
