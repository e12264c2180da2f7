#include "net/ZkBusinessTable.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/Text.h"

namespace {

void putBigEndian32(ZkByteData& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    out.write_count(b, 4);
}

void putLittleEndian32(ZkByteData& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    out.write_count(b, 4);
}

void putText(ZkByteData& out, std::string_view text, pf::StringEncoding charset) {
    auto e = pf::encodeString(text, charset);
    std::string_view bytes = e ? std::string_view(*e) : text;
    out.write_count(bytes.data(), static_cast<int32_t>(bytes.size()));
    out.addSplit();
}

// Reads a body with every bound checked: nothing is read past the data.
class BodyReader {
public:
    explicit BodyReader(std::string_view d) : d_(d) {}

    bool skip(size_t n) {
        if (d_.size() - p_ < n) return false;
        p_ += n;
        return true;
    }
    std::optional<uint32_t> bigEndian32() {
        if (d_.size() - p_ < 4) return std::nullopt;
        auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d_[p_ + i])); };
        uint32_t v = (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
        p_ += 4;
        return v;
    }
    std::optional<uint32_t> littleEndian32() {
        if (d_.size() - p_ < 4) return std::nullopt;
        auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d_[p_ + i])); };
        uint32_t v = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
        p_ += 4;
        return v;
    }
    std::optional<uint8_t> byte() {
        if (p_ >= d_.size()) return std::nullopt;
        return static_cast<uint8_t>(d_[p_++]);
    }
    // The bytes up to the next zero byte, which is consumed too.
    std::optional<std::string_view> text() {
        size_t end = d_.find('\0', p_);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view t = d_.substr(p_, end - p_);
        p_ = end + 1;
        return t;
    }
    std::optional<std::string_view> bytes(size_t n) {
        if (d_.size() - p_ < n) return std::nullopt;
        std::string_view t = d_.substr(p_, n);
        p_ += n;
        return t;
    }
    size_t position() const { return p_; }
    size_t remaining() const { return d_.size() - p_; }

private:
    std::string_view d_;
    size_t p_ = 0;
};

}  // namespace

ZkBusinessTable::ZkBusinessTable(int32_t subSystemNo, int32_t functionId,
                                 pf::StringEncoding charset)
    : subSystemNo_(subSystemNo),
      functionId_(functionId),
      charset_(pf::isAvailableEncoding(charset) ? charset : pf::kEncodingUtf8) {}

std::shared_ptr<ZkBusinessTable> ZkBusinessTable::initWithsubSysNo_funcID(int32_t subSystemNo,
                                                                          int32_t functionId) {
    return std::make_shared<ZkBusinessTable>(subSystemNo, functionId);
}

std::shared_ptr<ZkBusinessTable> ZkBusinessTable::initWithsubSysNo_funcID_Encodeing(
    int32_t subSystemNo, int32_t functionId, pf::StringEncoding charset) {
    return std::make_shared<ZkBusinessTable>(subSystemNo, functionId, charset);
}

bool ZkBusinessTable::setCharset(pf::StringEncoding encoding) {
    if (!pf::isAvailableEncoding(encoding)) return false;
    charset_ = encoding;
    return true;
}

void ZkBusinessTable::addColumn_columnType(const std::string& name, uint8_t type) {
    if (findColumn(name) >= 0) return;
    Column c;
    c.name = name;
    c.type = type;
    c.cells.push_back(name);
    columns_.push_back(std::move(c));
}

int32_t ZkBusinessTable::findColumn(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
}

uint8_t ZkBusinessTable::getColumnType(int32_t index) const {
    return index >= 0 && index < getColumnCount() ? columns_[static_cast<size_t>(index)].type : 0;
}

std::string ZkBusinessTable::getColumnName(int32_t index) const {
    return index >= 0 && index < getColumnCount() ? columns_[static_cast<size_t>(index)].name : "";
}

int32_t ZkBusinessTable::getColumnLength(int32_t index) const {
    return index >= 0 && index < getColumnCount() ? columns_[static_cast<size_t>(index)].length : 0;
}

uint8_t ZkBusinessTable::getColumnPrecision(int32_t index) const {
    return index >= 0 && index < getColumnCount() ? columns_[static_cast<size_t>(index)].precision
                                                  : 0;
}

ZkCell ZkBusinessTable::defaultCell(uint8_t type) {
    switch (type) {
        case kTypeDouble:
            return 0.0;
        case kTypeInt:
        case kTypeLong:
            return int32_t{0};
        default:
            return std::string();
    }
}

void ZkBusinessTable::appendRow() {
    ++rowCount_;
    currentRow_ = rowCount_ - 1;
    // Every column gets its default cell in the new row; a column that was added after earlier
    // rows keeps those rows empty, so that cells stay in their own rows.
    for (auto& c : columns_) {
        c.cells.resize(static_cast<size_t>(currentRow_));
        c.cells.push_back(defaultCell(c.type));
    }
}

void ZkBusinessTable::locateRow(int32_t row) {
    if (row >= 0 && row < rowCount_) currentRow_ = row;
}

bool ZkBusinessTable::nextRow() {
    if (currentRow_ + 1 >= rowCount_) return false;
    ++currentRow_;
    return true;
}

void ZkBusinessTable::clearData() {
    columns_.clear();
    rowCount_ = 0;
    currentRow_ = 0;
}

ZkCell ZkBusinessTable::getObjectWithIndex(int32_t index) const {
    if (currentRow_ <= 0 || index < 0 || index >= getColumnCount()) return {};
    const auto& cells = columns_[static_cast<size_t>(index)].cells;
    auto row = static_cast<size_t>(currentRow_);
    return row < cells.size() ? cells[row] : ZkCell{};
}

ZkCell ZkBusinessTable::getObject(const std::string& name) const {
    return getObjectWithIndex(findColumn(name));
}

void ZkBusinessTable::setCell(Column& column, const ZkCell& value) {
    if (std::holds_alternative<std::monostate>(value)) return;
    auto row = static_cast<size_t>(currentRow_);
    if (row == 0) {
        // The header row holds the names.
        column.name = cellText(value);
        column.cells[0] = column.name;
        return;
    }
    if (column.cells.size() <= row) column.cells.resize(row + 1);
    column.cells[row] = value;
}

void ZkBusinessTable::setObject_Object(const std::string& name, const ZkCell& value) {
    int32_t i = findColumn(name);
    if (i >= 0) setCell(columns_[static_cast<size_t>(i)], value);
}

void ZkBusinessTable::setObjectForIndex_Object(int32_t index, const ZkCell& value) {
    if (index >= 0 && index < getColumnCount())
        setCell(columns_[static_cast<size_t>(index)], value);
}

int32_t ZkBusinessTable::cellInt(const ZkCell& cell) {
    if (auto* i = std::get_if<int32_t>(&cell)) return *i;
    if (auto* s = std::get_if<std::string>(&cell)) return pf::text::intValue(*s);
    if (auto* d = std::get_if<double>(&cell)) {
        if (std::isnan(*d)) return 0;
        if (*d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
        if (*d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(*d);
    }
    return 0;
}

double ZkBusinessTable::cellDouble(const ZkCell& cell) {
    if (auto* d = std::get_if<double>(&cell)) return *d;
    if (auto* i = std::get_if<int32_t>(&cell)) return *i;
    if (auto* s = std::get_if<std::string>(&cell)) return pf::text::doubleValue(*s);
    return 0;
}

std::string ZkBusinessTable::numberText(const ZkCell& cell) {
    if (auto* i = std::get_if<int32_t>(&cell)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&cell)) {
        // An overflowed value ("1e999" on the wire) must read back as itself, not as "inf",
        // which reads as 0.
        if (std::isinf(*d)) return *d > 0 ? "1e999" : "-1e999";
        return pf::text::format("%.15g", *d);
    }
    if (auto* s = std::get_if<std::string>(&cell)) return *s;
    return {};
}

std::string ZkBusinessTable::cellText(const ZkCell& cell) {
    if (auto* r = std::get_if<std::shared_ptr<ZkByteData>>(&cell)) {
        return *r ? std::string((*r)->view()) : std::string();
    }
    return numberText(cell);
}

std::shared_ptr<ZkByteData> ZkBusinessTable::pack() {
    if (columns_.empty() || rowCount_ == 0) return nullptr;
    auto out = std::make_shared<ZkByteData>(ZkByteData::initWithSize(0));
    const uint8_t magic[4] = {0x21, 0x00, 0x03, 0x00};
    out->write_count(magic, 4);
    putBigEndian32(*out, static_cast<uint32_t>(columns_.size()));
    putBigEndian32(*out, static_cast<uint32_t>(rowCount_ - 1));
    putBigEndian32(*out, 0);
    putBigEndian32(*out, 0);
    for (const auto& c : columns_) {
        putText(*out, c.name, charset_);
        out->write_count(&c.type, 1);
        putLittleEndian32(*out, static_cast<uint32_t>(c.length));
        out->write_count(&c.precision, 1);
    }
    for (int32_t row = 1; row < rowCount_; ++row) {
        for (const auto& c : columns_) {
            auto r = static_cast<size_t>(row);
            const ZkCell& cell = r < c.cells.size() ? c.cells[r] : ZkCell{};
            switch (c.type) {
                case kTypeString:
                    putText(*out, cellText(cell), charset_);
                    break;
                case kTypeInt:
                case kTypeLong:
                case kTypeDouble:
                    putText(*out, numberText(cell), charset_);
                    break;
                case kTypeRaw: {
                    auto* raw = std::get_if<std::shared_ptr<ZkByteData>>(&cell);
                    ZkByteData empty = ZkByteData::initWithSize(0);
                    const ZkByteData& b = raw && *raw ? **raw : empty;
                    putLittleEndian32(*out, static_cast<uint32_t>(b.getDatalen()));
                    out->write_count(b.data(), b.getDatalen());
                    out->addSplit();
                    break;
                }
                default:
                    // A type this client does not know was read as a text cell; it goes out the
                    // same way, so that the rows keep their shape.
                    putText(*out, cellText(cell), charset_);
                    break;
            }
        }
    }
    packed_ = true;
    return out;
}

bool ZkBusinessTable::unpack_unData(int32_t, const std::shared_ptr<ZkByteData>& source) {
    if (!source) {
        readError_ = ZkReadError{"no table to read", 0};
        return false;
    }
    return unpack(*source);
}

bool ZkBusinessTable::unpack(ZkByteData& source) {
    columns_.clear();
    rowCount_ = 1;
    currentRow_ = 0;
    packed_ = false;
    readError_.reset();
    if (source.getReadCount() > source.getDatalen()) return true;
    source.seek();

    BodyReader in(source.view());
    auto fail = [&](const char* reason) {
        readError_ = ZkReadError{reason, static_cast<int64_t>(in.position())};
        columns_.clear();
        rowCount_ = 1;
        currentRow_ = 0;
        return false;
    };
    if (!in.skip(4)) return fail("table header cut off");
    auto columnCount = in.bigEndian32();
    auto rowCountOnWire = in.bigEndian32();
    if (!columnCount || !rowCountOnWire || !in.skip(8)) return fail("table header cut off");
    // Each description takes at least 7 bytes and each cell at least 1: counts beyond what the
    // bytes can hold are refused before anything is allocated for them.
    if (*columnCount > in.remaining() / 7) return fail("column count larger than the data");
    for (uint32_t i = 0; i < *columnCount; ++i) {
        auto name = in.text();
        auto type = in.byte();
        auto length = in.littleEndian32();
        auto precision = in.byte();
        if (!name || !type || !length || !precision) return fail("column description cut off");
        Column c;
        c.name = pf::decodeString(*name, charset_).value_or("");
        c.type = *type;
        c.length = static_cast<int32_t>(*length);
        c.precision = *precision;
        c.cells.push_back(c.name);
        columns_.push_back(std::move(c));
    }
    uint64_t cellCount = static_cast<uint64_t>(*rowCountOnWire) * columns_.size();
    if (*rowCountOnWire > 0 && columns_.empty()) return fail("rows without columns");
    if (cellCount > in.remaining()) return fail("row count larger than the data");
    for (auto& c : columns_) c.cells.reserve(*rowCountOnWire + 1);
    for (uint32_t row = 0; row < *rowCountOnWire; ++row) {
        for (auto& c : columns_) {
            if (c.type == kTypeRaw) {
                auto length = in.littleEndian32();
                if (!length) return fail("raw cell cut off");
                auto bytes = in.bytes(*length);
                if (!bytes) return fail("raw cell length past the end");
                c.cells.push_back(
                    std::make_shared<ZkByteData>(ZkByteData::initWith_Length(*bytes)));
                if (!in.skip(1)) return fail("raw cell without its closing zero byte");
                continue;
            }
            auto raw = in.text();
            if (!raw) return fail("text cell without its zero byte");
            std::string t = pf::decodeString(*raw, charset_).value_or("");
            switch (c.type) {
                case kTypeDouble:
                    c.cells.push_back(pf::text::doubleValue(t));
                    break;
                case kTypeInt:
                case kTypeLong:
                    c.cells.push_back(int32_t{pf::text::intValue(t)});
                    break;
                case kTypeString:
                    c.cells.push_back(std::move(t));
                    break;
                default:
                    c.cells.push_back(std::monostate{});
                    break;
            }
        }
        ++rowCount_;
    }
    source.MoveOffset(static_cast<int32_t>(in.position()));
    return true;
}
