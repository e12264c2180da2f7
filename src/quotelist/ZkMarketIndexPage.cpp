/*
 * Shows a list of market indexes in three variants of one page class, which differ only in their
 * page type. The type is set right after creation and later picks both the caption and the
 * configuration key. On display the page shows its table and reads the configured text, which is
 * parsed into codes before the basic data is requested. When rows arrive, the first one may be
 * selected automatically, once.
 */
#include "quotelist/ZkMarketIndexPage.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"

namespace {

// Constructing these objects does the registration; nothing else in the code here uses them. The
// class name is the same for all three, and the creator name tells them apart.
const ZkComponentClassRegistrar kRegistrar(ZkMarketIndexPage::kClassName,
                                           ZkMarketIndexPage::kCreator,
                                           &ZkMarketIndexPage::createMarketIndexPage);
const ZkComponentClassRegistrar kRegistrarSHZ(ZkMarketIndexPage::kClassName,
                                              ZkMarketIndexPage::kCreatorSHZ,
                                              &ZkMarketIndexPage::createMarketIndexSHZPage);
const ZkComponentClassRegistrar kRegistrarZHZ(ZkMarketIndexPage::kClassName,
                                              ZkMarketIndexPage::kCreatorZHZ,
                                              &ZkMarketIndexPage::createMarketIndexZHZPage);

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        // Without a further separator the length is npos, which takes the rest of the text.
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::shared_ptr<ZkMarketIndexPage> makePage(int32_t pageType) {
    auto page = ZkMarketIndexPage::init();
    // The type is set after init() has run setUpPage(), so the setup cannot depend on it.
    page->setPageType(pageType);
    return page;
}

}  // namespace

ZkMarketIndexPage::ZkMarketIndexPage() : ZkQuoteListPage(ZkBusinessTypeIndex) {}

std::shared_ptr<ZkMarketIndexPage> ZkMarketIndexPage::init() {
    auto page = std::make_shared<ZkMarketIndexPage>();
    // Runs after make_shared, not in the constructor, because weak_from_this() gives a usable
    // pointer only once a shared_ptr owns the page.
    page->setUpPage();
    return page;
}

std::shared_ptr<ZkMarketIndexPage> ZkMarketIndexPage::createMarketIndexPage(const pf::Value&) {
    return makePage(0);
}
std::shared_ptr<ZkMarketIndexPage> ZkMarketIndexPage::createMarketIndexSHZPage(const pf::Value&) {
    return makePage(1);
}
std::shared_ptr<ZkMarketIndexPage> ZkMarketIndexPage::createMarketIndexZHZPage(const pf::Value&) {
    return makePage(2);
}

const std::vector<ZkQuoteListPage::Column>& ZkMarketIndexPage::columns() const {
    // Built once and shared by all pages, so returning a reference is valid. Only the first pair
    // has two different texts.
    static const std::vector<Column> list{
        {"名称", "大盘指数"}, {"现价", "现价"}, {"涨跌幅", "涨跌幅"}, {"总量", "总量"},
        {"现手", "现手"},     {"最高", "最高"}, {"最低", "最低"},     {"振幅", "振幅"},
        {"总金额", "总金额"}, {"昨收", "昨收"}, {"今开", "今开"},     {"涨跌", "涨跌"},
    };
    return list;
}

const char* ZkMarketIndexPage::configKeyOfPageType(int32_t pageType) {
    switch (pageType) {
        case 1:
            return "sz_indexs";
        case 2:
            return "zz_indexs";
        // Type 0 and any unknown type use the general list, matching the caption chosen in
        // componentDidDisplay.
        default:
            return "page_indexs";
    }
}

// The text is a comma-separated list of type-code entries: "4352-000001" gives type 4352 (0x1100)
// and code 000001.
ZkQuoteListPage::CodeList ZkMarketIndexPage::codeListOfConfigValue(const std::string& value) {
    CodeList list;
    for (const std::string& entry : split(value, ',')) {
        const auto parts = split(entry, '-');
        // The first entry that does not split into exactly two parts ends the reading, and the
        // codes before it are kept. A trailing comma is therefore harmless, but a code that itself
        // contains '-' cuts off the rest of the list.
        if (parts.size() != 2) break;
        // A type that is not a number reads as 0, as the configuration's other numbers do.
        const long long type = std::strtoll(parts[0].c_str(), nullptr, 10);
        // Only the low 16 bits count, read as signed: 69888 becomes 4352, and 32768 becomes
        // -32768.
        list.push_back(ZkCodeInfo::initWithCode_AndType(
            parts[1], static_cast<int32_t>(static_cast<int16_t>(type & 0xFFFF))));
    }
    return list;
}

void ZkMarketIndexPage::componentDidDisplay() {
    // Kept in a member because the header buttons overwrite the shown title, and the screen
    // switches below need the page's own caption to restore it.
    _captionString = _pageType == 1   ? kCaptionShanghai
                     : _pageType == 2 ? kCaptionCsi
                                      : kCaptionMarket;
    showTableWithCaption(_captionString);
    sendRequest();
}

void ZkMarketIndexPage::sendRequest() {
    // Read anew for each request, so a changed configuration takes effect with the next one.
    const auto value = ZkConfigration::readConfigTextWithKey(configKeyOfPageType(_pageType));
    // Nothing configured: the table keeps what it showed.
    if (!value || value->empty()) return;
    codeInfoArray_ = codeListOfConfigValue(*value);
    sendRequestForBasicData();
}

void ZkMarketIndexPage::didLoadRows() {
    if (!_autoSelect) return;
    // Cleared before the selection, so that a load during these calls, or any later one, does not
    // move the selection back to the first row.
    _autoSelect = false;
    selectItemWithRow(0);
    synchronizeToQuotePageWithIndex(0);
}

bool ZkMarketIndexPage::willClickGlobalButtonInTableHeaderView(Header&) {
    // The sender is passed as a weak pointer, so the message does not keep the page alive.
    ZkMessageCenter::postMessage_withSender_invoker_parameters(kMessageHideSplit, weak_from_this(),
                                                               ZkMessageCenter::Receiver{}, {});
    // Changes only the shown title; _captionString stays untouched for the next screen switch.
    setHeaderTitle(kTitleGlobal);
    return true;
}

// Posts the same message as the global button; only the title differs.
bool ZkMarketIndexPage::willClickNationalButtonInTableHeaderView(Header&) {
    ZkMessageCenter::postMessage_withSender_invoker_parameters(kMessageHideSplit, weak_from_this(),
                                                               ZkMessageCenter::Receiver{}, {});
    setHeaderTitle(kTitleNational);
    return true;
}

// Both screen switches drop a title set by the header buttons and bring back the page's caption.
void ZkMarketIndexPage::didSwitchToFullScreen(ZkStockTableView&) {
    setHeaderTitle(_captionString);
}
void ZkMarketIndexPage::didSwitchToHelfScreen(ZkStockTableView&) {
    setHeaderTitle(_captionString);
}
