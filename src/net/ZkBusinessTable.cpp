#include "net/ZkBusinessTable.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/ZkAnswerBounds.h"
#include "platform/base/Text.h"

namespace {

void putBigEndian32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 4);
}

void putLittleEndian32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}

void putText(std::string& out, std::string_view text, pf::StringEncoding charset) {
    // UTF-8 text goes out as it is, and so does text that has no form in the character set.
    if (charset == pf::kEncodingUtf8) {
        out.append(text);
    } else {
        auto e = pf::encodeString(text, charset);
        out.append(e ? std::string_view(*e) : text);
    }
    out.push_back('\0');
}

// Numbers are ASCII, the same in every character set the client offers.
void putAscii(std::string& out, const char* first, const char* last) {
    out.append(first, last);
    out.push_back('\0');
}

// The text a double travels as: the form "%.15g" gives wherever that reads back as the same
// double, so that ordinary prices keep the texts they always had, and otherwise the shortest
// text that does. An overflowed value is "1e999", which reads back as infinity. The buffer holds
// at least 32 bytes.
char* wireDecimal(double d, char* first, char* last) {
    if (std::isinf(d)) {
        std::string_view t = d > 0 ? "1e999" : "-1e999";
        return std::copy(t.begin(), t.end(), first);
    }
    if (std::isnan(d) || d == 0) {
        return std::to_chars(first, last, d, std::chars_format::general, 15).ptr;
    }
    // Prices and amounts mostly have at most four decimals: when such a decimal reads back as d
    // it is the one decimal of at most 15 digits that does, and so both the shortest form and
    // that of "%.15g", which writes it in fixed notation.
    if (std::fabs(d) < 1e11) {
        double scaled = std::nearbyint(d * 10000);
        if (scaled / 10000 == d) {
            auto units = static_cast<int64_t>(scaled);
            char* out = first;
            if (units < 0 || std::signbit(d)) *out++ = '-';
            uint64_t magnitude =
                units < 0 ? static_cast<uint64_t>(-units) : static_cast<uint64_t>(units);
            out = std::to_chars(out, last, magnitude / 10000).ptr;
            auto fraction = static_cast<unsigned>(magnitude % 10000);
            if (fraction != 0) {
                char digits[4] = {static_cast<char>('0' + fraction / 1000),
                                  static_cast<char>('0' + fraction / 100 % 10),
                                  static_cast<char>('0' + fraction / 10 % 10),
                                  static_cast<char>('0' + fraction % 10)};
                int n = 4;
                while (digits[n - 1] == '0') --n;
                *out++ = '.';
                out = std::copy(digits, digits + n, out);
            }
            return out;
        }
    }
    if (std::fpclassify(d) == FP_SUBNORMAL) {
        // Fewer digits tell these apart: the 15 digits may read back though more than the
        // shortest ones.
        char* end = std::to_chars(first, last, d, std::chars_format::general, 15).ptr;
        double back = 0;
        std::from_chars(first, end, back);
        return back == d ? end : std::to_chars(first, last, d).ptr;
    }
    char scientific[32];
    char* end =
        std::to_chars(scientific, scientific + sizeof scientific, d, std::chars_format::scientific)
            .ptr;
    const char* e = std::find(scientific, end, 'e');
    int digits = 0;
    for (const char* c = scientific; c < e; ++c) digits += *c >= '0' && *c <= '9';
    if (digits > 15) return std::to_chars(first, last, d).ptr;
    // The shortest digits are those of "%.15g" then; it writes them with an exponent below
    // 1e-4 and from 1e15 on, and in fixed notation between.
    const char* x = e + 1;
    if (x < end && *x == '+') ++x;
    int exponent = 0;
    std::from_chars(x, end, exponent);
    if (exponent < -4 || exponent >= 15) return std::copy(scientific, end, first);
    // The same digits in fixed notation.
    char* out = first;
    const char* c = scientific;
    if (*c == '-') *out++ = *c++;
    char shortest[20];
    int n = 0;
    for (; c < e; ++c) {
        if (*c != '.') shortest[n++] = *c;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) *out++ = '0';
        return std::copy(shortest, shortest + n, out);
    }
    for (int i = 0; i <= exponent; ++i) *out++ = i < n ? shortest[i] : '0';
    if (n > exponent + 1) {
        *out++ = '.';
        out = std::copy(shortest + exponent + 1, shortest + n, out);
    }
    return out;
}

// The cells of a number column, written without a detour through a string.
void putNumber(std::string& out, const ZkCell& cell, pf::StringEncoding charset) {
    char buffer[64];
    if (auto* i = std::get_if<int32_t>(&cell)) {
        putAscii(out, buffer, std::to_chars(buffer, buffer + sizeof buffer, *i).ptr);
    } else if (auto* d = std::get_if<double>(&cell)) {
        putAscii(out, buffer, wireDecimal(*d, buffer, buffer + sizeof buffer));
    } else if (auto* s = std::get_if<std::string>(&cell)) {
        putText(out, *s, charset);
    } else {
        out.push_back('\0');
    }
}

// The position of the first zero byte of d at or after p, or d.size(). Cells are short, so
// eight bytes are looked at at a time, without a call per cell.
size_t findZero(std::string_view d, size_t p) {
    const char* b = d.data();
    const size_t n = d.size();
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHighs = 0x8080808080808080ull;
        for (; n - p >= 8; p += 8) {
            uint64_t v;
            std::memcpy(&v, b + p, 8);
            if (uint64_t z = (v - kOnes) & ~v & kHighs) {
                return p + static_cast<size_t>(std::countr_zero(z) >> 3);
            }
        }
    }
    while (p < n && b[p] != 0) ++p;
    return p;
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
    convertAll();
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
    readBody_.reset();
    rowCount_ = 0;
    currentRow_ = 0;
}

void ZkBusinessTable::keepFirstRows(int32_t count) {
    if (count < 0) count = 0;
    if (rowCount_ - 1 <= count) return;
    rowCount_ = count + 1;
    if (currentRow_ >= rowCount_) currentRow_ = rowCount_ - 1;
    for (auto& c : columns_) {
        if (c.cells.size() > static_cast<size_t>(rowCount_)) c.cells.resize(rowCount_);
    }
    if (!readBody_ || readBody_->rows <= static_cast<uint32_t>(count)) return;
    if (count == 0) {
        readBody_.reset();
        for (auto& c : columns_) c.unconverted = false;
        return;
    }
    // The cells not converted yet are kept only for the rows that stay.
    auto kept = std::make_shared<ReadBody>();
    const size_t cells = static_cast<size_t>(count) * readBody_->columns;
    kept->rows = static_cast<uint32_t>(count);
    kept->columns = readBody_->columns;
    kept->charset = readBody_->charset;
    kept->starts.assign(readBody_->starts.begin(), readBody_->starts.begin() + cells);
    kept->bytes = readBody_->bytes.substr(0, readBody_->starts[cells]);
    readBody_ = std::move(kept);
}

ZkCell ZkBusinessTable::getObjectWithIndex(int32_t index) const {
    if (currentRow_ <= 0 || index < 0 || index >= getColumnCount()) return {};
    convert(static_cast<size_t>(index));
    const auto& cells = columns_[static_cast<size_t>(index)].cells;
    auto row = static_cast<size_t>(currentRow_);
    return row < cells.size() ? cells[row] : ZkCell{};
}

ZkCell ZkBusinessTable::getObject(const std::string& name) const {
    return getObjectWithIndex(findColumn(name));
}

void ZkBusinessTable::setCell(Column& column, const ZkCell& value) {
    if (std::holds_alternative<std::monostate>(value)) return;
    convert(static_cast<size_t>(&column - columns_.data()));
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
        // The same text as "%.15g".
        char buffer[64];
        char* end =
            std::to_chars(buffer, buffer + sizeof buffer, *d, std::chars_format::general, 15).ptr;
        return std::string(buffer, end);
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
    convertAll();
    std::string out;
    out.reserve(20 + columns_.size() * 24 + static_cast<size_t>(rowCount_) * columns_.size() * 10);
    out.append("\x21\x00\x03\x00", 4);
    putBigEndian32(out, static_cast<uint32_t>(columns_.size()));
    putBigEndian32(out, static_cast<uint32_t>(rowCount_ - 1));
    putBigEndian32(out, 0);
    putBigEndian32(out, 0);
    for (const auto& c : columns_) {
        putText(out, c.name, charset_);
        out.push_back(static_cast<char>(c.type));
        putLittleEndian32(out, static_cast<uint32_t>(c.length));
        out.push_back(static_cast<char>(c.precision));
    }
    const ZkCell none;
    for (int32_t row = 1; row < rowCount_; ++row) {
        for (const auto& c : columns_) {
            auto r = static_cast<size_t>(row);
            const ZkCell& cell = r < c.cells.size() ? c.cells[r] : none;
            switch (c.type) {
                case kTypeInt:
                case kTypeLong:
                case kTypeDouble:
                    putNumber(out, cell, charset_);
                    break;
                case kTypeRaw: {
                    auto* raw = std::get_if<std::shared_ptr<ZkByteData>>(&cell);
                    std::string_view bytes = raw && *raw ? (*raw)->view() : std::string_view();
                    putLittleEndian32(out, static_cast<uint32_t>(bytes.size()));
                    out.append(bytes);
                    out.push_back('\0');
                    break;
                }
                default:
                    // Text columns, and a type this client does not know, which was read as a
                    // text cell and goes out the same way, so that the rows keep their shape.
                    if (auto* s = std::get_if<std::string>(&cell)) {
                        putText(out, *s, charset_);
                    } else {
                        putText(out, cellText(cell), charset_);
                    }
                    break;
            }
        }
    }
    if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return nullptr;
    auto body = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(out));
    // As after writing it: the cursor at the end.
    body->MoveOffset(body->getDatalen());
    packed_ = true;
    return body;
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
    readBody_.reset();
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
    if (*columnCount > ZkAnswerBounds::kMaxTableColumns)
        return fail("more columns than a table takes");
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
    if (cellCount > static_cast<uint64_t>(ZkAnswerBounds::kMaxTableCells)) {
        return fail("more cells than a table takes");
    }

    // Every cell is found and every bound checked now; the cells are converted when their column
    // is first touched, from a copy of the bytes the table keeps.
    auto body = std::make_shared<ReadBody>();
    body->rows = *rowCountOnWire;
    body->columns = columns_.size();
    body->charset = charset_;
    body->starts.resize(static_cast<size_t>(cellCount));
    const std::string_view d = source.view();
    size_t p = in.position();
    size_t k = 0;
    auto failAt = [&](const char* reason, size_t at) {
        in = BodyReader(d);
        in.skip(at);
        return fail(reason);
    };
    for (uint32_t row = 0; row < *rowCountOnWire; ++row) {
        for (const auto& c : columns_) {
            body->starts[k++] = static_cast<uint32_t>(p);
            if (c.type == kTypeRaw) {
                if (d.size() - p < 4) return failAt("raw cell cut off", p);
                auto b = [&](size_t i) {
                    return static_cast<uint32_t>(static_cast<uint8_t>(d[p + i]));
                };
                uint32_t length = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
                p += 4;
                if (d.size() - p < length) return failAt("raw cell length past the end", p);
                p += length;
                if (d.size() - p < 1) return failAt("raw cell without its closing zero byte", p);
                p += 1;
                continue;
            }
            size_t zero = findZero(d, p);
            if (zero >= d.size()) return failAt("text cell without its zero byte", p);
            p = zero + 1;
        }
        ++rowCount_;
    }
    if (cellCount > 0) {
        body->bytes.assign(d.data(), p);
        readBody_ = std::move(body);
        for (auto& c : columns_) c.unconverted = true;
    }
    source.MoveOffset(static_cast<int32_t>(p));
    return true;
}

void ZkBusinessTable::convertAll() const {
    for (size_t i = 0; i < columns_.size(); ++i) convert(i);
}

void ZkBusinessTable::convert(size_t index) const {
    const Column& c = columns_[index];
    if (!c.unconverted) return;
    c.unconverted = false;
    if (!readBody_) return;
    const ReadBody& body = *readBody_;
    const std::string_view d = body.bytes;
    const size_t stride = body.columns;
    c.cells.reserve(static_cast<size_t>(body.rows) + 1);
    std::string decoded;
    for (uint32_t row = 0; row < body.rows; ++row) {
        size_t p = body.starts[static_cast<size_t>(row) * stride + index];
        if (c.type == kTypeRaw) {
            auto b = [&](size_t i) {
                return static_cast<uint32_t>(static_cast<uint8_t>(d[p + i]));
            };
            uint32_t length = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
            c.cells.push_back(std::make_shared<ZkByteData>(
                ZkByteData::initWith_Length(d.data() + p + 4, static_cast<int32_t>(length))));
            continue;
        }
        std::string_view raw = d.substr(p, findZero(d, p) - p);
        // A text that does not read in the character set counts as empty.
        std::string_view t;
        if (body.charset == pf::kEncodingUtf8) {
            if (pf::text::isValidUtf8(raw)) t = raw;
        } else {
            decoded = pf::decodeString(raw, body.charset).value_or("");
            t = decoded;
        }
        switch (c.type) {
            case kTypeDouble:
                c.cells.emplace_back(pf::text::doubleValue(t));
                break;
            case kTypeInt:
            case kTypeLong:
                c.cells.emplace_back(int32_t{pf::text::intValue(t)});
                break;
            case kTypeString:
                c.cells.emplace_back(std::string(t));
                break;
            default:
                c.cells.emplace_back(std::monostate{});
                break;
        }
    }
    // Once every column is converted the bytes are no longer needed.
    for (const auto& other : columns_) {
        if (other.unconverted) return;
    }
    readBody_.reset();
}
