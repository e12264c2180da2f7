#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "net/ZkCommonBizPacket.h"
#include "platform/base/Value.h"

// One request column of a packet's layout: name, type and the default written into the data row
// (as text; numbers are read from it), or none.
struct ZkColumnSpec {
    const char* name;
    uint8_t type;
    const char* defaultValue = nullptr;
};

// A packet whose body is a column table. Getters start at the first data row when the packet
// still stands on the header row, so a single-row answer reads at once.
class ZkTablePacket : public ZkCommonBizPacket {
public:
    // initWithSubSysNo_funId: a new table with the same sub-system and function id.
    ZkTablePacket(int32_t subSystemNo, int32_t functionId);
    // initWithStream: a table that reads the received body.
    explicit ZkTablePacket(std::shared_ptr<ZkByteData> body);

    ZkBusinessTable& table() { return *table_; }
    const ZkBusinessTable& table() const { return *table_; }

    void setCharset(pf::StringEncoding charset) override;

    void addColumn(const std::string& name) { table_->addStringColumn(name); }
    void addStringColumn(const std::string& name) { table_->addStringColumn(name); }
    void addIntColumn(const std::string& name) { table_->addIntColumn(name); }
    void addLongColumn(const std::string& name) { table_->addLongColumn(name); }
    void addDoubleColumn(const std::string& name) { table_->addDoubleColumn(name); }
    void initTableColumn(const std::vector<std::string>& names);
    bool isExistsColumn(const std::string& name) const { return table_->findColumn(name) >= 0; }
    std::vector<std::string> getTableHeadNames() const;

    void appendRow() { table_->appendRow(); }
    // Appends a row and sets its cells by column index, in the order given.
    void addRowData(const std::vector<std::string>& values);
    void locateRow(int32_t row) { table_->locateRow(row); }
    void beforeFirst() { table_->beforeFirst(); }
    bool nextRow() { return table_->nextRow(); }
    int32_t getCurrentRow() const { return table_->getRow(); }
    int32_t getRowCount() const { return table_->getRowCount(); }
    void clearData() { table_->clearData(); }
    // Drops the answer rows after the first count: a reader takes no more than it asked for.
    void keepFirstRows(int32_t count) { table_->keepFirstRows(count); }
    int32_t getColumnCount() const { return table_->getColumnCount(); }
    std::string getColumnNameWithIndex(int32_t index) const { return table_->getColumnName(index); }

    // Cells of the current row.
    void setValue_ColumnName(const std::string& value, const std::string& name) {
        table_->setStringValue_String(name, value);
    }
    void setStringValue_ColumnName(const std::string& value, const std::string& name) {
        table_->setStringValue_String(name, value);
    }
    void setIntValue_ColumnName(int32_t value, const std::string& name) {
        table_->setInt_Value(name, value);
    }
    void setLongValue_ColumnName(int32_t value, const std::string& name) {
        table_->setLong_Value(name, value);
    }
    void setFloatValue_ColumnName(float value, const std::string& name) {
        table_->setFloat_Value(name, value);
    }
    void setDoubleValue_ColumnName(double value, const std::string& name) {
        table_->setDouble_Value(name, value);
    }

    ZkCell getValue(const std::string& name);
    std::string getStringValue(const std::string& name);
    int32_t getIntValue(const std::string& name);
    int32_t getLongValue(const std::string& name);
    float getFloatValue(const std::string& name);
    double getDoubleValue(const std::string& name);
    // At the header row, moves to the first data row when there is one.
    void compatibleNextRow();
    // Row 0, a text column, the next row, the value. An empty name changes nothing; an empty
    // value still adds its column, which then travels as empty text.
    void insertValue_ColumnName(const std::string& value, const std::string& name);
    // The current row's cells in column order.
    std::vector<ZkCell> getRowData() const;
    // Applies process to the packet at each data row from row 1 and collects the results that are
    // not empty (null, or an empty text or container).
    std::vector<pf::Value> tableDataWithProcess_withTarget(
        const std::function<pf::Value(ZkTablePacket&)>& process);

    std::shared_ptr<ZkByteData> pack() override { return table_->pack(); }
    bool unpack(const std::shared_ptr<ZkByteData>& bytes) override;

protected:
    // Columns up front: every request column in order, the one data row, then the defaults.
    void layOutColumns(std::initializer_list<ZkColumnSpec> columns);
    // Columns on demand: only the data row; each setter adds its column when first called.
    void layOutOnDemand() { appendRow(); }
    // What every request setter does: to the header row, the column with its type, to the first
    // data row, the value there. Without a data row the column is added and the value dropped.
    void setRequestValue(const std::string& column, uint8_t type, const ZkCell& value);

private:
    std::shared_ptr<ZkBusinessTable> table_;
};
