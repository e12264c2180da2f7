/*
 * Builds counter queries from name and value pairs, and reads titled answers back as texts. A
 * request gathers its columns in paramDic_; they reach the inner table when tablePacket() is
 * called. Answer reads go through the inner packet's current row: rowTexts and cellAt move it to
 * the wanted row and leave it there, while contentAtRow_withIndex puts it back. The data model at
 * the end walks an answer column by column and copies it into a full and a short table.
 */
#include "trade/session/ZkTradeQueryPacket.h"

namespace {

// Title rows come before the data.
constexpr int32_t kFullTitleRow = 1;
constexpr int32_t kShortTitleRow = 2;
constexpr int32_t kFirstDataRow = 3;

}  // namespace

ZkTradeQueryPacket::ZkTradeQueryPacket(int32_t subSystemNo, int32_t functionId)
    : tablePacket_(std::make_shared<ZkFutsTradePacket>(subSystemNo, functionId)) {}

ZkTradeQueryPacket::ZkTradeQueryPacket(std::shared_ptr<ZkByteData> body)
    : tablePacket_(std::make_shared<ZkFutsTradePacket>(std::move(body))) {}

void ZkTradeQueryPacket::setValue_forColumn(const Text& value, const std::string& column) {
    // Setting a column again replaces its value, so a name occurs once. An empty string counts as
    // a value and is kept.
    if (value) paramDic_[column] = *value;
}

ZkFutsTradePacket& ZkTradeQueryPacket::tablePacket() {
    if (!paramDic_.empty()) {
        // Columns go in sorted by name, as paramDic_ is a std::map, not in the order they were
        // set.
        for (const auto& [column, value] : paramDic_) tablePacket_->addStringColumn(column);
        tablePacket_->appendRow();
        for (const auto& [column, value] : paramDic_)
            tablePacket_->setStringValue_ColumnName(value, column);
    }
    return *tablePacket_;
}

int32_t ZkTradeQueryPacket::contentRowCount() const {
    // A table of 6 rows gives 3. One without title rows gives a negative count, for example 1 - 3
    // = -2, so a loop running up to the count does nothing.
    return tablePacket_->getRowCount() - kFirstDataRow;
}

std::optional<ZkTradeQueryPacket::Texts> ZkTradeQueryPacket::rowTexts(int32_t row) {
    // Checks the upper bound alone; callers that compute the row from n reject a negative n
    // themselves.
    if (tablePacket_->getRowCount() <= row) return std::nullopt;
    tablePacket_->locateRow(row);
    Texts texts;
    // A cell without a value becomes "", so that position i in the result stays column i;
    // shortContentsAtRow relies on this to pair cells with titles.
    for (const auto& cell : tablePacket_->getRowData())
        texts.push_back(ZkTradePacket::textOfCell(cell).value_or(""));
    return texts;
}

ZkTradeQueryPacket::Text ZkTradeQueryPacket::cellAt(int32_t row, const std::string& column) {
    if (tablePacket_->getRowCount() <= row || !tablePacket_->isExistsColumn(column))
        return std::nullopt;
    tablePacket_->locateRow(row);
    return ZkTradePacket::textOfCell(tablePacket_->table().getObject(column));
}

std::optional<ZkTradeQueryPacket::Texts> ZkTradeQueryPacket::fullTitles() {
    return rowTexts(kFullTitleRow);
}

std::optional<ZkTradeQueryPacket::Texts> ZkTradeQueryPacket::shortTitles() {
    return rowTexts(kShortTitleRow);
}

ZkTradeQueryPacket::Text ZkTradeQueryPacket::fullTitleWithColumn(const std::string& column) {
    return cellAt(kFullTitleRow, column);
}

ZkTradeQueryPacket::Text ZkTradeQueryPacket::shortTitleWithColumn(const std::string& column) {
    return cellAt(kShortTitleRow, column);
}

std::optional<ZkTradeQueryPacket::Texts> ZkTradeQueryPacket::fullContentsAtRow(int32_t n) {
    // Without this check n = -1 would read row 2, the short titles, as if it were data.
    if (n < 0) return std::nullopt;
    return rowTexts(n + kFirstDataRow);
}

std::optional<ZkTradeQueryPacket::Texts> ZkTradeQueryPacket::shortContentsAtRow(int32_t n) {
    if (n < 0 || tablePacket_->getRowCount() <= n + kFirstDataRow) return std::nullopt;
    auto shorts = shortTitles();
    auto row = rowTexts(n + kFirstDataRow);
    Texts texts;
    // Titles {"A", "", "C"} over cells {"1", "2", "3"} give {"1", "3"}.
    for (size_t i = 0; row && shorts && i < row->size() && i < shorts->size(); ++i)
        if (!(*shorts)[i].empty()) texts.push_back((*row)[i]);
    return texts;
}

ZkTradeQueryPacket::Text ZkTradeQueryPacket::contentAtRow_withColumn(int32_t n,
                                                                     const std::string& column) {
    if (n < 0) return std::nullopt;
    return cellAt(n + kFirstDataRow, column);
}

ZkTradeQueryPacket::Text ZkTradeQueryPacket::contentAtRow_withIndex(int32_t n, int32_t index) {
    const int32_t row = n + kFirstDataRow;
    if (n < 0 || index < 0 || tablePacket_->getRowCount() <= row) return std::nullopt;
    const int32_t keep = tablePacket_->getCurrentRow();
    tablePacket_->locateRow(row);
    auto cells = tablePacket_->getRowData();
    // The cells are already copied, so moving back does not affect them.
    tablePacket_->locateRow(keep);
    if (static_cast<size_t>(index) >= cells.size()) return std::nullopt;
    return ZkTradePacket::textOfCell(cells[static_cast<size_t>(index)]);
}

// --- Data model --------------------------------------------------------------------------------

std::shared_ptr<ZkTradeQueryDataModel> ZkTradeQueryDataModel::initWithPacket(
    const std::shared_ptr<ZkTradeQueryPacket>& packet) {
    auto model = std::make_shared<ZkTradeQueryDataModel>();
    model->packet_ = packet;
    // A missing packet gives a model with empty tables, not a null pointer.
    if (!packet) return model;
    const auto full = packet->fullTitles();
    const auto shorts = packet->shortTitles();
    const int32_t rows = packet->contentRowCount();
    // Appends one column to a table: the title to row 0, the cell of data row j to row j + 1,
    // creating rows on demand.
    auto fill = [&](Table& table, const std::string& title, int32_t column) {
        if (table.empty()) table.emplace_back();
        table.front().push_back(title);
        for (int32_t j = 0; j < rows; ++j) {
            while (table.size() < static_cast<size_t>(j) + 2) table.emplace_back();
            // A cell without a value is skipped.
            if (auto cell = packet->contentAtRow_withIndex(j, column))
                table[static_cast<size_t>(j) + 1].push_back(*cell);
        }
    };
    const size_t columns = full ? full->size() : 0;
    for (size_t i = 0; i < columns; ++i) {
        // The two tables are filled independently, but both read cells by the packet's column
        // index i, not by the column's place in the table.
        if (!(*full)[i].empty()) fill(model->fullDataTable_, (*full)[i], static_cast<int32_t>(i));
        if (shorts && i < shorts->size() && !(*shorts)[i].empty())
            fill(model->shortDataTable_, (*shorts)[i], static_cast<int32_t>(i));
    }
    return model;
}

ZkTradeQueryPacket::Text ZkTradeQueryDataModel::fullTitleWithColumn(const std::string& column) {
    // Reads from the packet at call time, not from the tables built by initWithPacket.
    return packet_ ? packet_->fullTitleWithColumn(column) : std::nullopt;
}

ZkTradeQueryPacket::Text ZkTradeQueryDataModel::shortTitleWithColumn(const std::string& column) {
    return packet_ ? packet_->shortTitleWithColumn(column) : std::nullopt;
}

ZkTradeQueryPacket::Text ZkTradeQueryDataModel::contentAtRow_withColumn(int32_t n,
                                                                        const std::string& column) {
    return packet_ ? packet_->contentAtRow_withColumn(n, column) : std::nullopt;
}
