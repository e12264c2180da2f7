// The access service's code queries: 104/200 (the search panel, the code search service and the
// settings migration) and 104/217 (the trade pages' lookup, with exchange types and a page
// count), answered from the market fixture's security master. A security matches when its code
// or the pinyin initials of its name begin with the text (ignoring case), or its name holds the
// text; matches come in master order. Of the market selector "type" of 104/217 this server knows
// one value, 1 (futures contracts alone); it answers every market for the others. The ETF offers'
// subscription codes follow the master: the trade lookup lists them under their fund's name with
// no exchange type, since no exchange trades them; the counter's ETF information names it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "platform/base/Text.h"
#include "sim/fixture/Etf.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/futurescodes.h"
#include "sim/server/Handlers.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kCodeQuery = 200;
constexpr int32_t kStockExQuery = 217;
constexpr int32_t kDefaultCount = 20;
constexpr int32_t kMaxCount = 100;
constexpr int32_t kFuturesType = 1;
// Longer texts match nothing: no code, name or pinyin of the master is this long.
constexpr size_t kMaxTextBytes = 64;

// The pinyin initial of every character in the master's names.
const std::map<std::string, char>& initials() {
    static const std::map<std::string, char> table = [] {
        const std::pair<const char*, char> rows[] = {
            {"一", 'Y'}, {"万", 'W'}, {"三", 'S'}, {"上", 'S'}, {"业", 'Y'}, {"东", 'D'},
            {"中", 'Z'}, {"丰", 'F'}, {"乳", 'R'}, {"二", 'E'}, {"云", 'Y'}, {"五", 'W'},
            {"产", 'C'}, {"人", 'R'}, {"伊", 'Y'}, {"保", 'B'}, {"信", 'X'}, {"债", 'Z'},
            {"元", 'Y'}, {"兴", 'X'}, {"创", 'C'}, {"券", 'Q'}, {"力", 'L'}, {"化", 'H'},
            {"医", 'Y'}, {"十", 'S'}, {"华", 'H'}, {"原", 'Y'}, {"台", 'T'}, {"味", 'W'},
            {"和", 'H'}, {"商", 'S'}, {"器", 'Q'}, {"回", 'H'}, {"国", 'G'}, {"地", 'D'},
            {"场", 'C'}, {"复", 'F'}, {"夏", 'X'}, {"天", 'T'}, {"学", 'X'}, {"宁", 'N'},
            {"宝", 'B'}, {"对", 'D'}, {"岛", 'D'}, {"峡", 'X'}, {"川", 'C'}, {"工", 'G'},
            {"币", 'B'}, {"平", 'P'}, {"年", 'N'}, {"康", 'K'}, {"恒", 'H'}, {"成", 'C'},
            {"技", 'J'}, {"招", 'Z'}, {"指", 'Z'}, {"控", 'K'}, {"数", 'S'}, {"新", 'X'},
            {"方", 'F'}, {"日", 'R'}, {"时", 'S'}, {"明", 'M'}, {"星", 'X'}, {"春", 'C'},
            {"景", 'J'}, {"智", 'Z'}, {"机", 'J'}, {"板", 'B'}, {"格", 'G'}, {"欧", 'O'},
            {"比", 'B'}, {"民", 'M'}, {"气", 'Q'}, {"水", 'S'}, {"汇", 'H'}, {"江", 'J'},
            {"汽", 'Q'}, {"沪", 'H'}, {"油", 'Y'}, {"泥", 'N'}, {"泰", 'T'}, {"浦", 'P'},
            {"海", 'H'}, {"润", 'R'}, {"深", 'S'}, {"港", 'G'}, {"滨", 'B'}, {"爱", 'A'},
            {"物", 'W'}, {"瑞", 'R'}, {"生", 'S'}, {"电", 'D'}, {"白", 'B'}, {"百", 'B'},
            {"眼", 'Y'}, {"石", 'S'}, {"矿", 'K'}, {"科", 'K'}, {"空", 'K'}, {"粕", 'P'},
            {"粮", 'L'}, {"精", 'J'}, {"糖", 'T'}, {"纹", 'W'}, {"美", 'M'}, {"耀", 'Y'},
            {"联", 'L'}, {"股", 'G'}, {"能", 'N'}, {"腾", 'T'}, {"航", 'H'}, {"苯", 'B'},
            {"英", 'Y'}, {"药", 'Y'}, {"螺", 'L'}, {"行", 'H'}, {"视", 'S'}, {"讯", 'X'},
            {"证", 'Z'}, {"调", 'T'}, {"豆", 'D'}, {"财", 'C'}, {"购", 'G'}, {"贵", 'G'},
            {"赛", 'S'}, {"车", 'C'}, {"转", 'Z'}, {"达", 'D'}, {"远", 'Y'}, {"迪", 'D'},
            {"通", 'T'}, {"酒", 'J'}, {"金", 'J'}, {"钢", 'G'}, {"铁", 'T'}, {"铜", 'T'},
            {"银", 'Y'}, {"镑", 'B'}, {"长", 'C'}, {"险", 'X'}, {"青", 'Q'},
        };
        std::map<std::string, char> m;
        for (const auto& [ch, initial] : rows) m.emplace(ch, initial);
        return m;
    }();
    return table;
}

// The initials of a name: letters and digits as they are (upper case), each Chinese character by
// its initial; characters the table lacks are left out.
std::string pinyinOf(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 1;
        if (n == 1) {
            if (std::isalnum(c)) out += static_cast<char>(std::toupper(c));
        } else {
            auto found = initials().find(std::string(name.substr(i, n)));
            if (found != initials().end()) out += found->second;
        }
        i += n;
    }
    return out;
}

// The trade counter's exchange code: "1" Shanghai, "2" Shenzhen, the futures counter's code for
// a futures contract, nothing for the markets neither counter trades.
std::string exchangeTypeOf(int16_t codeType) {
    if (isFuturesCodeType(codeType)) return futuresExchangeOf(codeType);
    if (codeType == kThirdBoardCodeType) return kThirdBoardExchange;
    switch (static_cast<uint16_t>(codeType) & 0xFF00) {
        case 0x1100:
            return "1";
        case 0x1200:
            return "2";
        default:
            return "";
    }
}

bool matches(const Security& s, const std::string& pinyin, const std::string& text) {
    const std::string wanted = pf::text::toUpper(text);
    return pf::text::toUpper(s.code).starts_with(wanted) || pinyin.starts_with(wanted) ||
           s.name.find(text) != std::string::npos;
}

// A code the queries can find: a security of the master, or an offer's subscription code.
struct CodeRow {
    Security security;
    std::string pinyin;
    bool offer = false;
};

// The fixture's master, made on the first query so that a server never asked builds none.
class Master {
public:
    explicit Master(uint64_t seed) : seed_(seed) {}
    const std::vector<CodeRow>& rows() {
        std::call_once(made_, [this] {
            for (auto& s : Market(seed_).securities()) {
                std::string py = pinyinOf(s.name);
                rows_.push_back({std::move(s), std::move(py)});
            }
            for (const EtfDefinition& etf : etfDefinitions()) {
                if (!etf.offerOpen) continue;
                Security s;
                s.code = etf.subscriptionCode;
                s.name = etf.name;
                s.codeType = kOfferCodeType;
                std::string py = pinyinOf(s.name);
                rows_.push_back({std::move(s), std::move(py), true});
            }
        });
        return rows_;
    }

private:
    // The Shanghai fund type the offers' funds will list under.
    static constexpr int16_t kOfferCodeType = 0x1104;

    uint64_t seed_;
    std::once_flag made_;
    std::vector<CodeRow> rows_;
};

int32_t intColumn(ZkBusinessTable& in, const char* name, int32_t fallback) {
    return in.findColumn(name) >= 0 ? in.getLong(name) : fallback;
}

Answer codeQuery(const Request& r, Master& master, bool extended) {
    if (!r.table)
        return Answer::envelopeError(-2, "请求格式错误: " + r.bodyError.value_or("无请求体"));
    ZkBusinessTable& in = *r.table;
    in.locateRow(1);
    const std::string text = in.findColumn("code") >= 0 ? in.getString("code") : std::string();
    int32_t count = intColumn(in, "count", kDefaultCount);
    if (count <= 0) count = kDefaultCount;
    count = std::min(count, kMaxCount);
    const int32_t pageNo = intColumn(in, "page_no", 1);
    const int32_t startIndex = intColumn(in, "start_index", 1);
    // Pages and the start index both count from 1; 0 counts as the first.
    const int64_t skip = int64_t{std::max(pageNo, 1) - 1} * count + (std::max(startIndex, 1) - 1);

    // The futures order page asks for futures contracts alone (type 1).
    const bool futuresOnly = extended && intColumn(in, "type", 0) == kFuturesType;
    std::vector<const CodeRow*> found;
    if (!text.empty() && text.size() <= kMaxTextBytes) {
        for (const auto& row : master.rows()) {
            // The quote search knows only what trades.
            if (row.offer && !extended) continue;
            if (futuresOnly && !isFuturesCodeType(row.security.codeType)) continue;
            if (matches(row.security, row.pinyin, text)) found.push_back(&row);
        }
    }

    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("error_no");
    table->addStringColumn("error_info");
    if (extended) table->addLongColumn("total_page");
    table->addStringColumn("stock_code");
    table->addStringColumn("stock_name");
    table->addLongColumn("stock_type");
    table->addStringColumn("stock_py");
    if (extended) table->addStringColumn("exchange_type");
    const int32_t totalPage = static_cast<int32_t>((found.size() + count - 1) / count);
    for (int64_t i = skip; i < static_cast<int64_t>(found.size()) && i < skip + count; ++i) {
        const CodeRow& row = *found[static_cast<size_t>(i)];
        const Security& security = row.security;
        table->appendRow();
        table->setLong_Value("error_no", 0);
        table->setStringValue_String("error_info", "");
        if (extended) table->setLong_Value("total_page", totalPage);
        table->setStringValue_String("stock_code", security.code);
        table->setStringValue_String("stock_name", security.name);
        table->setLong_Value("stock_type", static_cast<uint16_t>(security.codeType));
        table->setStringValue_String("stock_py", row.pinyin);
        if (extended) {
            table->setStringValue_String("exchange_type",
                                         row.offer ? "" : exchangeTypeOf(security.codeType));
        }
    }
    return Answer::withTable(table);
}

}  // namespace

void registerCodeHandlers(HandlerRegistry& registry, const ServerOptions& options) {
    auto master = std::make_shared<Master>(options.seed);
    registry.on(kAccessService, kCodeQuery,
                [master](const Request& r) { return codeQuery(r, *master, false); });
    registry.on(kAccessService, kStockExQuery,
                [master](const Request& r) { return codeQuery(r, *master, true); });
}

}  // namespace sim
