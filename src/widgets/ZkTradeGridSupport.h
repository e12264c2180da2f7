#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkGridButton.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/ZkNewTradeTableCell.h"
#include "widgets/ZkTablePager.h"

// What the trade grid and the grouped query table do alike: measuring columns from their items,
// the cells and the row mark; the animated reload and paging by pulling are in ZkTablePager.h.
namespace zkgrid {

inline constexpr double kRowHeight = 44;
// The selection bar over a touched row, and how long it takes to fade.
inline constexpr double kMarkHeight = 43;
inline constexpr double kMarkFade = 0.8;
inline constexpr const char* kBorderColor = "#C6C6C6";
inline constexpr const char* kMarkColor = "#d5dde2";
inline constexpr const char* kHeaderImage = "trade/zixun_tabletitle_bgd";
inline constexpr const char* kHeaderFont = "STHeitiSC-Medium";
inline constexpr double kHeaderFontSize = 15;
inline constexpr double kDataFontSize = 12;

int32_t whole(double v);
pf::Font headerFont();
pf::Font dataFont();

// The width an item asks for: header texts in the header font plus 20, data texts in the data
// font plus 4, buttons 64, custom views their width plus 4; a missing item is an empty text.
int32_t itemWidth(const ZkTradeTableItem* item, bool header);

// The widest item of every column of `rows` (row 0 measured as the header), leaving out column
// `skip` (negative: none). Where the columns together are narrower than `width`, they share out
// what is left. `measured` receives their sum before sharing.
std::vector<int32_t> measureColumns(const ZkTradeTableRows& rows, int32_t skip, double width,
                                    int64_t* measured);

// A table of the grid with rows of `rowHeight`, answered by `source` and `delegate`.
std::shared_ptr<pf::TableView> makeTable(const std::shared_ptr<pf::TableViewDataSource>& source,
                                         const std::shared_ptr<pf::TableViewDelegate>& delegate,
                                         double rowHeight);

// The cell `tableView` has to reuse, or a new one pressing its buttons into `container`.
std::shared_ptr<ZkNewTradeTableCell> dequeueCell(
    pf::TableView& tableView, const char* identifier,
    const std::shared_ptr<ZkGridButtonContainer>& container, const pf::Color& border);

// Shows the selection bar at `frame`; unless `keep`, it fades out over `fade` seconds.
void markRow(const std::shared_ptr<pf::ImageView>& bar, const pf::Rect& frame, bool keep,
             double fade);

// Ends a drag of `rows` for a grid whose owner takes the trade grids' paging calls: the page the
// pull asks for goes to `delegate` with `table`.
template <class Delegate>
void endDrag(Pager& pager, pf::ScrollView& rows, bool decelerate, double height,
             const std::shared_ptr<Delegate>& delegate, pf::View& table) {
    switch (pager.endDrag(rows, decelerate, height, delegate && delegate->answersScrollToPrePage(),
                          delegate && delegate->answersScrollToNextPage())) {
        case Pager::Request::Next:
            delegate->scrollToNextPage(table);
            break;
        case Pager::Request::Previous:
            delegate->scrollToPrePage(table);
            break;
        case Pager::Request::None:
            break;
    }
}

}  // namespace zkgrid
