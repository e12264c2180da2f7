/*
 * Shows one packet of orders as three tables that share row numbers and a vertical offset.
 * initWithFrame builds and wires the tables, setPacket swaps the record and reloads them, and the
 * table callbacks then supply the row count, the cells and their texts. One object serves all
 * three tables, so callbacks that differ by table compare the table's address with the held
 * pointers. scrollStatus_ remembers which table was dragged last, and scrollViewDidScroll copies
 * that table's offset to the other two.
 */
#include "trade/frame/ZkEntrustQueryView.h"

#include "platform/base/Text.h"

namespace {

// The entry of a list for a row, or an empty text past its end: a reused cell must never keep
// the figures of the order it showed before.
std::string entryOf(const std::vector<std::string>& list, int row) {
    return row >= 0 && static_cast<size_t>(row) < list.size() ? list[static_cast<size_t>(row)]
                                                              : std::string();
}

}  // namespace

// --- The content cell ---------------------------------------------------------------------------

_StockEntrustContentCell::_StockEntrustContentCell(pf::TableViewCellStyle style,
                                                   std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    subLabelArray_.reserve(kLabelCount);
    for (int i = 0; i < kLabelCount; ++i) {
        // Label i starts at 90 * i, so the last one, i = 11, covers 990 to 1080.
        auto label = pf::Label::withFrame({kLabelWidth * i, 0, kLabelWidth, kLabelHeight});
        contentView()->addSubview(label);
        // The order of this list is the column order: the view writes packet column i into entry
        // i.
        subLabelArray_.push_back(label);
    }
}

// --- The view -----------------------------------------------------------------------------------

ZkEntrustQueryView::ZkEntrustQueryView(const pf::Rect& frame) : pf::View(frame) {}

// The wiring needs a shared_ptr to the view, which does not exist yet inside the constructor. A
// view made by the constructor alone has null tables, and setPacket dereferences them, so create
// the view here.
std::shared_ptr<ZkEntrustQueryView> ZkEntrustQueryView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkEntrustQueryView>(frame);
    const auto plain = pf::TableViewStyle::Plain;
    view->serialTableView_ = pf::TableView::initWithFrame_style({0, 0, 160, 440}, plain);
    view->contentScrollView_ = pf::ScrollView::withFrame({160, 0, 320, 440});
    view->contentScrollView_->setContentSize({640, 440});
    view->contentScrollView_->setDirectionalLockEnabled(true);
    view->contentScrollView_->setShowsHorizontalScrollIndicator(false);
    view->contentTableView_ = pf::TableView::initWithFrame_style({160, 0, 320, 440}, plain);
    view->drawTableView_ = pf::TableView::initWithFrame_style({480, 0, 160, 440}, plain);

    for (const auto& table :
         {view->serialTableView_, view->contentTableView_, view->drawTableView_}) {
        // Weak pointers, because the view owns the tables; strong ones back to it would form a
        // cycle.
        table->setDataSource(std::weak_ptr<pf::TableViewDataSource>(view));
        table->setDelegate(std::weak_ptr<pf::TableViewDelegate>(view));
    }
    view->contentScrollView_->setDelegate(std::weak_ptr<pf::ScrollViewDelegate>(view));
    view->addSubview(view->serialTableView_);
    view->contentScrollView_->addSubview(view->contentTableView_);
    view->addSubview(view->contentScrollView_);
    view->addSubview(view->drawTableView_);
    return view;
}

void ZkEntrustQueryView::setPacket(const std::shared_ptr<ZkSearchCommonPacket>& packet) {
    // This compares pointers, not contents: a packet changed in place and passed again causes no
    // reload. Passing null after a packet empties the tables.
    if (packet == packet_) return;
    packet_ = packet;
    serialTableView_->reloadData();
    contentTableView_->reloadData();
    drawTableView_->reloadData();
}

int ZkEntrustQueryView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    // All three tables take their length from the entrust numbers, which keeps their rows aligned.
    // A shorter column is covered by entryOf, which gives empty text past its end.
    return packet_ ? static_cast<int>(packet_->entrustNo().size()) : 0;
}

std::shared_ptr<pf::TableViewCell> ZkEntrustQueryView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath&) {
    const bool content = &tableView == contentTableView_.get();
    const char* id = &tableView == serialTableView_.get() ? kSerialCellId
                     : content                            ? kContentCellId
                                                          : kDrawCellId;
    // Each table has its own identifier, so a dequeued content cell has the twelve labels. Texts
    // are set just before display, for new and reused cells alike.
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(id)) return cell;
    if (content) {
        return _StockEntrustContentCell::initWithStyle_reuseIdentifier(
            pf::TableViewCellStyle::Default, id);
    }
    return pf::TableViewCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default, id);
}

void ZkEntrustQueryView::tableView_willDisplayCell_forRowAtIndexPath(pf::TableView& tableView,
                                                                     pf::TableViewCell& cell,
                                                                     const pf::IndexPath& path) {
    const int row = path.row;
    if (&tableView == drawTableView_.get()) {
        if (auto label = cell.textLabel()) label->setText(pf::text::format("right table %d", row));
        return;
    }
    if (&tableView == serialTableView_.get()) {
        if (auto label = cell.textLabel())
            label->setText(packet_ ? entryOf(packet_->serialNo(), row) : std::string());
        return;
    }
    auto* content = dynamic_cast<_StockEntrustContentCell*>(&cell);
    if (!content) return;
    const auto& labels = content->subLabelArray();
    // Label i shows column i. The second bound stops before the serial number column, which has a
    // table of its own.
    for (size_t i = 0; i < labels.size() && i < ZkSearchCommonPacket::kSerialNo; ++i) {
        labels[i]->setText(
            packet_ ? entryOf(packet_->list(static_cast<ZkSearchCommonPacket::Column>(i)), row)
                    : std::string());
    }
}

std::optional<pf::IndexPath> ZkEntrustQueryView::tableView_willSelectRowAtIndexPath(
    pf::TableView&, const pf::IndexPath&) {
    return std::nullopt;
}

// The horizontal scroll area reports here too but matches no branch, so dragging it sideways
// leaves the leading table unchanged.
void ZkEntrustQueryView::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    if (&scrollView == serialTableView_.get()) {
        scrollStatus_ = kScrollSerial;
    } else if (&scrollView == contentTableView_.get()) {
        scrollStatus_ = kScrollContent;
    } else if (&scrollView == drawTableView_.get()) {
        scrollStatus_ = kScrollDraw;
    }
}

pf::TableView* ZkEntrustQueryView::leadingTable() const {
    switch (scrollStatus_) {
        case kScrollSerial:
            return serialTableView_.get();
        case kScrollContent:
            return contentTableView_.get();
        case kScrollDraw:
            return drawTableView_.get();
        default:
            return nullptr;
    }
}

void ZkEntrustQueryView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    pf::TableView* lead = leadingTable();
    // Only the leader's movement is passed on. Without this check, a follower moved below could
    // report its own scroll and start the copying again.
    if (!lead || &scrollView != lead) return;
    const double y = lead->contentOffset().y;
    for (const auto& table : {serialTableView_, contentTableView_, drawTableView_}) {
        if (table.get() == lead) continue;
        // Only y is copied. With the content table leading at y = 88, the other two go to 88 and
        // keep their own x.
        table->setContentOffset({table->contentOffset().x, y});
    }
}
