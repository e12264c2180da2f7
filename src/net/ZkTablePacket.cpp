/*
 * Backs a packet with one column table that serves both directions: requests lay out columns and
 * write a data row, answers are unpacked into the table and read by column name. All access goes
 * through the table's single row cursor, where row 0 lies before the first data row. Named getters
 * step off row 0 themselves, while request setters return to the first data row, so mixing reads
 * and writes moves the cursor.
 */
#include "net/ZkTablePacket.h"

#include "platform/base/Text.h"

ZkTablePacket::ZkTablePacket(int32_t subSystemNo, int32_t functionId)
    : ZkCommonBizPacket(subSystemNo, functionId),
      table_(ZkBusinessTable::initWithsubSysNo_funcID(subSystemNo, functionId)) {}

ZkTablePacket::ZkTablePacket(std::shared_ptr<ZkByteData> body)
    : ZkCommonBizPacket(body), table_(ZkBusinessTable::initWithsubSysNo_funcID(0, 0)) {
    // The base gets a copy of the pointer, not a moved one, because the body is still needed here;
    // a null body skips the unpacking.
    if (body) table_->unpack(*body);
}

void ZkTablePacket::setCharset(pf::StringEncoding charset) {
    // The table decides first, so a charset it refuses does not reach the base and the two stay in
    // step.
    if (table_->setCharset(charset)) ZkCommonBizPacket::setCharset(charset);
}

void ZkTablePacket::initTableColumn(const std::vector<std::string>& names) {
    for (const auto& n : names) table_->addStringColumn(n);
}

std::vector<std::string> ZkTablePacket::getTableHeadNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < table_->getColumnCount(); ++i)
        names.push_back(table_->getColumnName(i));
    return names;
}

void ZkTablePacket::addRowData(const std::vector<std::string>& values) {
    // Values match columns by position, so the columns must exist beforehand, for instance through
    // initTableColumn.
    table_->appendRow();
    for (size_t i = 0; i < values.size(); ++i) {
        table_->setStringValueForIndex_String(static_cast<int32_t>(i), values[i]);
    }
}

void ZkTablePacket::compatibleNextRow() {
    // Only row 0 is left, so several getters in a row read the same data row.
    if (table_->getRow() == 0) table_->nextRow();
}

ZkCell ZkTablePacket::getValue(const std::string& name) {
    compatibleNextRow();
    return table_->getObject(name);
}

std::string ZkTablePacket::getStringValue(const std::string& name) {
    compatibleNextRow();
    return table_->getString(name);
}

int32_t ZkTablePacket::getIntValue(const std::string& name) {
    compatibleNextRow();
    return table_->getInt(name);
}

int32_t ZkTablePacket::getLongValue(const std::string& name) {
    compatibleNextRow();
    return table_->getLong(name);
}

float ZkTablePacket::getFloatValue(const std::string& name) {
    compatibleNextRow();
    return table_->getFloat(name);
}

double ZkTablePacket::getDoubleValue(const std::string& name) {
    compatibleNextRow();
    return table_->getDouble(name);
}

void ZkTablePacket::insertValue_ColumnName(const std::string& value, const std::string& name) {
    if (name.empty()) return;
    setRequestValue(name, ZkBusinessTable::kTypeString, value);
}

std::vector<ZkCell> ZkTablePacket::getRowData() const {
    std::vector<ZkCell> cells;
    // Unlike the named getters, this does not step off row 0; position the cursor first.
    for (int32_t i = 0; i < table_->getColumnCount(); ++i) {
        cells.push_back(table_->getObjectWithIndex(i));
    }
    return cells;
}

std::vector<pf::Value> ZkTablePacket::tableDataWithProcess_withTarget(
    const std::function<pf::Value(ZkTablePacket&)>& process) {
    std::vector<pf::Value> results;
    if (!process) return results;
    // A row count of 4 includes row 0, so rows 1 to 3 are visited.
    for (int32_t row = 1; row < table_->getRowCount(); ++row) {
        table_->locateRow(row);
        pf::Value v = process(*this);
        bool empty = v.isNull() || (v.isText() && v.asText().empty()) ||
                     ((v.isArray() || v.isDictionary()) && v.size() == 0);
        // Empty results are dropped, so a result's index need not match its row; a number 0 is
        // kept.
        if (!empty) results.push_back(std::move(v));
    }
    return results;
}

bool ZkTablePacket::unpack(const std::shared_ptr<ZkByteData>& bytes) {
    return table_->unpack_unData(getFunctionId(), bytes);
}

void ZkTablePacket::layOutColumns(std::initializer_list<ZkColumnSpec> columns) {
    for (const auto& c : columns) table_->addColumn_columnType(c.name, c.type);
    // The row must exist before the defaults below can be written into it.
    table_->appendRow();
    for (const auto& c : columns) {
        if (!c.defaultValue) continue;
        switch (c.type) {
            case ZkBusinessTable::kTypeInt:
            case ZkBusinessTable::kTypeLong:
                table_->setInt_Value(c.name, pf::text::intValue(c.defaultValue));
                break;
            case ZkBusinessTable::kTypeDouble:
                table_->setDouble_Value(c.name, pf::text::doubleValue(c.defaultValue));
                break;
            default:
                table_->setStringValue_String(c.name, c.defaultValue);
                break;
        }
    }
}

void ZkTablePacket::setRequestValue(const std::string& column, uint8_t type, const ZkCell& value) {
    // Going to row 0 first makes nextRow land on row 1 wherever the cursor stood; without a data
    // row the column is added but no value is written.
    table_->locateRow(0);
    table_->addColumn_columnType(column, type);
    if (table_->nextRow()) table_->setObject_Object(column, value);
}
