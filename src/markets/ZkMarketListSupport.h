#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "quote/ZkFuturesMarketModels.h"
#include "quotelist/ZkQuoteListPage.h"
#include "widgets/ZkChoiceItem.h"

class ZkQuoteFieldAnsData;
class ZkStockStaticInfo;

// What the market list pages share: their column tables, the repeating refresh timer, the Hong
// Kong picker columns and the static record of a field answer. Main thread only.
namespace zkmarkets {

using Items = std::vector<std::shared_ptr<ZkChoiceItem>>;

// One column of a stock table: the row model's column name, its title and its width.
struct Column {
    const char* name;
    const char* title;
    double width;
};

// The columns of the futures lists.
const std::vector<Column>& futuresColumns();
// The exchanges and their markets: those the metadata is set up with, else those it has read.
std::shared_ptr<ZkFuturesMarketModels::BourseDict> futuresBourses();

// The "refresh_time" setting in seconds, 10 when missing or not positive.
double refreshInterval();

// A repeating timer that runs an action while its page is shown; firing "now" restarts the
// period from the moment of the call.
class RefreshTimer {
public:
    ~RefreshTimer() { stop(); }
    void start(double interval, std::function<void()> action);
    // Starts the period with the page's own turn, for as long as the page lives.
    template <class Page>
    void startFor(Page& page, double interval) {
        std::weak_ptr<Page> weak = std::static_pointer_cast<Page>(page.shared_from_this());
        start(interval, [weak] {
            if (auto owner = weak.lock()) owner->handleTransition();
        });
    }
    void stop();
    // Runs the action at once and starts the period again; does nothing while stopped.
    void fireNow();
    bool running() const { return timer_ && timer_->isValid(); }

private:
    std::shared_ptr<pf::Timer> timer_;
};

// The Hong Kong market column: the child markets of 0x2000 of the market metadata, or the three
// fixed boards when it lists none, and always "AH对照" last.
Items hkMarketItems();
// The ranking column from "hk_sort": "id-caption-order" entries separated by ",".
Items hkSortItems();
// Picker items of "caption-value" entries separated by ","; an entry without either is left out.
Items captionValueItems(const std::string& text);
// The one ranking the A/H entry offers.
std::shared_ptr<ZkChoiceItem> hkCodeSortItem();
inline constexpr const char* kAHMarketCaption = "AH对照";

// A static record from a field answer, with the volume, open interest and previous settlement
// that the general static record leaves out.
std::shared_ptr<ZkStockStaticInfo> staticInfoOf(const ZkCodeInfo& code,
                                                const ZkQuoteFieldAnsData* fields);

// Header answers of a page with the given columns: three on the left, the rest on the right.
std::optional<double> widthOfColumn(const std::vector<Column>& columns, ZkTableHeaderView& header,
                                    uint32_t column);
// The list page column table of a column list.
std::vector<ZkQuoteListPage::Column> listColumns(const std::vector<Column>& columns);

}  // namespace zkmarkets
