#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkTradePacket.h"
#include "platform/base/Object.h"

// A counter query of any sub-system and function, its columns given as plain name and value
// pairs. Its answer carries the columns' full titles in row 1 and their short titles in row 2
// ("" for a column the short table leaves out); data row n is table row n + 3.
class ZkTradeQueryPacket : public pf::Object {
public:
    using Text = std::optional<std::string>;
    using Texts = std::vector<std::string>;

    // A request.
    ZkTradeQueryPacket(int32_t subSystemNo, int32_t functionId);
    // An answer read from its bytes (none: a table without rows).
    explicit ZkTradeQueryPacket(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkTradeQueryPacket> initWithSubSysNo_funId(int32_t subSystemNo,
                                                                      int32_t functionId) {
        return std::make_shared<ZkTradeQueryPacket>(subSystemNo, functionId);
    }
    static std::shared_ptr<ZkTradeQueryPacket> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkTradeQueryPacket>(std::move(body));
    }

    // No value: ignored.
    void setValue_forColumn(const Text& value, const std::string& column);
    const std::map<std::string, std::string>& paramDic() const { return paramDic_; }
    // The inner packet; on a request with parameters, writes them into one appended row first
    // (once per call).
    ZkFutsTradePacket& tablePacket();

    int32_t contentRowCount() const;
    std::optional<Texts> fullTitles();
    std::optional<Texts> shortTitles();
    Text fullTitleWithColumn(const std::string& column);
    Text shortTitleWithColumn(const std::string& column);
    std::optional<Texts> fullContentsAtRow(int32_t n);
    std::optional<Texts> shortContentsAtRow(int32_t n);
    Text contentAtRow_withColumn(int32_t n, const std::string& column);
    // Leaves the current row where it was.
    Text contentAtRow_withIndex(int32_t n, int32_t index);

    const std::vector<int32_t>& errorNo() const { return errorNo_; }
    const std::vector<std::string>& errorInfo() const { return errorInfo_; }

private:
    std::optional<Texts> rowTexts(int32_t row);
    Text cellAt(int32_t row, const std::string& column);

    std::shared_ptr<ZkFutsTradePacket> tablePacket_;
    std::map<std::string, std::string> paramDic_;
    std::vector<int32_t> errorNo_;
    std::vector<std::string> errorInfo_;
};

// An answer of a titled query as two tables of texts: the first row the titles (full or
// short), then one row per data row; only titled columns enter a table.
class ZkTradeQueryDataModel : public pf::Object {
public:
    using Table = std::vector<std::vector<std::string>>;

    static std::shared_ptr<ZkTradeQueryDataModel> initWithPacket(
        const std::shared_ptr<ZkTradeQueryPacket>& packet);

    const Table& fullDataTable() const { return fullDataTable_; }
    const Table& shortDataTable() const { return shortDataTable_; }
    const std::shared_ptr<ZkTradeQueryPacket>& packet() const { return packet_; }
    void setPacket(std::shared_ptr<ZkTradeQueryPacket> p) { packet_ = std::move(p); }

    ZkTradeQueryPacket::Text fullTitleWithColumn(const std::string& column);
    ZkTradeQueryPacket::Text shortTitleWithColumn(const std::string& column);
    ZkTradeQueryPacket::Text contentAtRow_withColumn(int32_t n, const std::string& column);

private:
    Table fullDataTable_;
    Table shortDataTable_;
    std::shared_ptr<ZkTradeQueryPacket> packet_;
};
