#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/StringEncoding.h"

// One cell of a column table: nothing, text, a 32-bit integer (integer and long columns), a
// double, or raw bytes.
using ZkCell =
    std::variant<std::monostate, std::string, int32_t, double, std::shared_ptr<ZkByteData>>;

// What a table offers the envelope as a body.
class ZkIBusinessPack {
public:
    virtual ~ZkIBusinessPack() = default;
    virtual std::shared_ptr<ZkByteData> pack() = 0;
    virtual bool unpack_unData(int32_t functionId, const std::shared_ptr<ZkByteData>& source) = 0;
    virtual int32_t getSubSystemNo() const = 0;
    virtual int32_t getFunctionId() const = 0;
    virtual bool setCharset(pf::StringEncoding encoding) = 0;
    virtual pf::StringEncoding getCharset() const = 0;
};

// The body of every request and answer that is not a binary quote body: named, typed columns and
// rows, with a row cursor. Row 0 is the header row (the column names); data rows count from 1.
// A read body is checked whole at once, but a column's cells are converted from the kept bytes
// only when the column is first touched, so reading a table and looking at it are one thread's
// work: one thread at a time, reading included.
class ZkBusinessTable : public ZkIBusinessPack {
public:
    static constexpr uint8_t kTypeString = 'S';
    static constexpr uint8_t kTypeInt = 'I';
    static constexpr uint8_t kTypeLong = 'L';
    static constexpr uint8_t kTypeDouble = 'D';
    static constexpr uint8_t kTypeRaw = 'R';

    ZkBusinessTable(int32_t subSystemNo, int32_t functionId,
                    pf::StringEncoding charset = pf::kEncodingUtf8);
    static std::shared_ptr<ZkBusinessTable> initWithsubSysNo_funcID(int32_t subSystemNo,
                                                                    int32_t functionId);
    static std::shared_ptr<ZkBusinessTable> initWithsubSysNo_funcID_Encodeing(
        int32_t subSystemNo, int32_t functionId, pf::StringEncoding charset);

    int32_t getSubSystemNo() const override { return subSystemNo_; }
    int32_t getFunctionId() const override { return functionId_; }
    pf::StringEncoding getCharset() const override { return charset_; }
    // Taken only when the platform offers the encoding.
    bool setCharset(pf::StringEncoding encoding) override;
    bool isDataPack() const { return packed_; }

    // Columns. A name already present is not added again.
    void addStringColumn(const std::string& name) { addColumn_columnType(name, kTypeString); }
    void addIntColumn(const std::string& name) { addColumn_columnType(name, kTypeInt); }
    void addLongColumn(const std::string& name) { addColumn_columnType(name, kTypeLong); }
    void addDoubleColumn(const std::string& name) { addColumn_columnType(name, kTypeDouble); }
    void addColumn_columnType(const std::string& name, uint8_t type);
    int32_t findColumn(const std::string& name) const;
    int32_t getColumnCount() const { return static_cast<int32_t>(columns_.size()); }
    uint8_t getColumnType(int32_t index) const;
    std::string getColumnName(int32_t index) const;
    int32_t getColumnLength(int32_t index) const;
    uint8_t getColumnPrecision(int32_t index) const;

    // Rows.
    void appendRow();
    void locateRow(int32_t row);
    void beforeFirst() { currentRow_ = 0; }
    bool nextRow();
    int32_t getRow() const { return currentRow_; }
    int32_t getRowCount() const { return rowCount_; }
    void clearData();
    // Drops the data rows after the first count, so that a reader keeps no more rows than it
    // asked for, whatever the answer holds.
    void keepFirstRows(int32_t count);

    // Cells of the current row. Row 0, an unknown name, an index outside the columns and a
    // missing cell give nothing.
    ZkCell getObject(const std::string& name) const;
    ZkCell getObjectWithIndex(int32_t index) const;
    int32_t getInt(const std::string& name) const { return cellInt(getObject(name)); }
    int32_t getIntWithIndex(int32_t index) const { return cellInt(getObjectWithIndex(index)); }
    int32_t getLong(const std::string& name) const { return cellInt(getObject(name)); }
    int32_t getLongWithIndex(int32_t index) const { return cellInt(getObjectWithIndex(index)); }
    float getFloat(const std::string& name) const {
        return static_cast<float>(cellDouble(getObject(name)));
    }
    float getFloatWithIndex(int32_t index) const {
        return static_cast<float>(cellDouble(getObjectWithIndex(index)));
    }
    double getDouble(const std::string& name) const { return cellDouble(getObject(name)); }
    double getDoubleWithIndex(int32_t index) const { return cellDouble(getObjectWithIndex(index)); }
    // Text as it is, numbers as decimal text (doubles with up to 15 significant digits), raw
    // bytes as they are; "" for nothing.
    std::string getString(const std::string& name) const { return cellText(getObject(name)); }
    std::string getStringWithIndex(int32_t index) const {
        return cellText(getObjectWithIndex(index));
    }

    // Setters of the current row: an existing cell is replaced; a column that has no cell there
    // yet gets one (the cells between stay empty). Nothing, an unknown name or an index outside
    // the columns is ignored. At row 0 the value becomes the column's name.
    void setObject_Object(const std::string& name, const ZkCell& value);
    void setObjectForIndex_Object(int32_t index, const ZkCell& value);
    void setInt_Value(const std::string& name, int32_t v) { setObject_Object(name, v); }
    void setIntForIndex_Value(int32_t index, int32_t v) { setObjectForIndex_Object(index, v); }
    void setLong_Value(const std::string& name, int32_t v) { setObject_Object(name, v); }
    void setLongForIndex_Value(int32_t index, int32_t v) { setObjectForIndex_Object(index, v); }
    void setFloat_Value(const std::string& name, float v) {
        setObject_Object(name, static_cast<double>(v));
    }
    void setFloatForIndex_Value(int32_t index, float v) {
        setObjectForIndex_Object(index, static_cast<double>(v));
    }
    void setDouble_Value(const std::string& name, double v) { setObject_Object(name, v); }
    void setDoubleForIndex_Value(int32_t index, double v) { setObjectForIndex_Object(index, v); }
    void setStringValue_String(const std::string& name, const std::string& v) {
        setObject_Object(name, v);
    }
    void setStringValueForIndex_String(int32_t index, const std::string& v) {
        setObjectForIndex_Object(index, v);
    }

    // The body bytes; none when there are no columns or the row count is 0.
    std::shared_ptr<ZkByteData> pack() override;
    // Reads a body into the emptied table. False without a source, and when the body does not
    // read whole (counts beyond the data, a text without its zero byte, a raw length past the
    // end) or holds more than ZkAnswerBounds lets a table hold; the table is then left empty and
    // readError() says why.
    bool unpack_unData(int32_t functionId, const std::shared_ptr<ZkByteData>& source) override;
    bool unpack(ZkByteData& source);
    const std::optional<ZkReadError>& readError() const { return readError_; }

    // Decimal text of a number cell, as packing and getString write it.
    static std::string numberText(const ZkCell& cell);

private:
    struct Column {
        std::string name;
        uint8_t type = kTypeString;
        int32_t length = 1024;
        uint8_t precision = 100;
        // cells[0] is the name (the header row). A read column keeps only its name here until
        // it is first touched.
        mutable std::vector<ZkCell> cells;
        mutable bool unconverted = false;
    };
    // What a read body left to convert: its bytes, where each cell starts (row after row), and
    // the character set they were read in.
    struct ReadBody {
        std::string bytes;
        std::vector<uint32_t> starts;
        uint32_t rows = 0;
        size_t columns = 0;
        pf::StringEncoding charset = pf::kEncodingUtf8;
    };

    static int32_t cellInt(const ZkCell& cell);
    static double cellDouble(const ZkCell& cell);
    static std::string cellText(const ZkCell& cell);
    static ZkCell defaultCell(uint8_t type);
    void setCell(Column& column, const ZkCell& value);
    // Converts the read cells of a column (of every column) that were not converted yet.
    void convert(size_t index) const;
    void convertAll() const;

    int32_t subSystemNo_;
    int32_t functionId_;
    pf::StringEncoding charset_;
    std::vector<Column> columns_;
    int32_t rowCount_ = 1;
    int32_t currentRow_ = 0;
    bool packed_ = false;
    std::optional<ZkReadError> readError_;
    mutable std::shared_ptr<const ReadBody> readBody_;
};
