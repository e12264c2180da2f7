/*
 * Shows one category's news titles as table rows, a server page at a time, and builds the cells
 * for them. The owner, held weakly, sends the requests: rowsOfTitles turns an answer into rows,
 * and fillPage puts them in the list and keeps the page's position string. A page turn moves the
 * page number and the position first and then asks the owner for titles, so it has to end in
 * fillPage, or in cancelPageTurn when it fails. The cell and selection callbacks read through
 * recordAt, which covers both the flat list and the sections by date that setItemArray makes.
 */
#include "info/ZkInformationPageContainer.h"

#include <string>

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"

namespace {

constexpr uint32_t kMsgInfoDetail = 2017;
// The look handed to build(). It is separate from the cell's type_, which stays 0 until setType
// and governs only the indents.
constexpr int32_t kLargeType = 3;

pf::Color colour(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

}  // namespace

// --- ZkInformationContainerCell --------------------------------------------------------------

ZkInformationContainerCell::ZkInformationContainerCell(pf::TableViewCellStyle style,
                                                       const std::string& identifier,
                                                       int32_t /*lookType*/)
    : pf::TableViewCell(style, identifier) {}

std::shared_ptr<ZkInformationContainerCell>
ZkInformationContainerCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle style,
                                                          const std::string& identifier) {
    return initWithStyle_reuseIdentifier_type(style, identifier, 0);
}

// The constructor ignores the type, so cells have to come from here: build() makes the labels, the
// line and the backgrounds that the rest of the class uses.
std::shared_ptr<ZkInformationContainerCell>
ZkInformationContainerCell::initWithStyle_reuseIdentifier_type(pf::TableViewCellStyle style,
                                                               const std::string& identifier,
                                                               int32_t type) {
    auto cell = std::make_shared<ZkInformationContainerCell>(style, identifier, type);
    cell->build(type);
    return cell;
}

// Built on the first call and kept from then on. build() takes only its colour and never puts this
// view into a cell.
std::shared_ptr<pf::View> ZkInformationContainerCell::cellSelectBackgroundView() {
    static std::shared_ptr<pf::View> view = [] {
        auto v = pf::View::withFrame({});
        v->setBackgroundColor(colour("#d9d9d9"));
        return v;
    }();
    return view;
}

// Runs once for a new cell. The look fixes fonts, colours and images for the cell's whole life; a
// later setType moves the parts but does not restyle them.
void ZkInformationContainerCell::build(int32_t lookType) {
    const bool large = lookType == kLargeType;
    menuItemLabel_ = pf::Label::withFrame({});
    menuItemLabel_->setTextColor(colour(large ? "#898989" : "#373737"));
    menuItemLabel_->setFont(ZkConfigration::systemFontOfSize(large ? 18 : 16));
    // A title of fifteen characters is wider than the row at 16 pt: it shrinks to stay whole.
    menuItemLabel_->setAdjustsFontSizeToFitWidth(true);
    menuItemLabel_->setMinimumFontSize(12);
    menuItemLabel_->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(menuItemLabel_);

    dataLabel_ = pf::Label::withFrame({});
    dataLabel_->setTextColor(colour("#595959"));
    dataLabel_->setFont(ZkConfigration::systemFontOfSize(12));
    dataLabel_->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(dataLabel_);

    auto line = pf::ImageView::withFrame({});
    line->setImage(ZkConfigration::getImgFile(large ? "line_zixun" : "line_zixun_hui"));
    contentView()->addSubview(line);
    // Held weakly, since the content view it was just added to keeps it alive; place() therefore
    // locks it before use.
    separator_ = line;

    if (large) {
        auto selected = pf::ImageView::withFrame({});
        selected->setImage(ZkConfigration::getImgFile("home_zixun_selected"));
        setSelectedBackgroundView(selected);
    } else {
        // One view for every plain cell would have only one superview; each cell gets its own
        // of the shared look.
        auto selected = pf::View::withFrame({});
        selected->setBackgroundColor(cellSelectBackgroundView()->backgroundColor());
        setSelectedBackgroundView(selected);
    }
    setBackgroundColor(pf::Color::clear());
    auto arrow = pf::ImageView::withImage(ZkConfigration::getImgFile("arrow_right2"));
    setAccessoryView(arrow);
    // Comes last because it positions the labels and the line made above, still with type_ 0 and
    // so without indents.
    place();
}

void ZkInformationContainerCell::setType(int32_t type) {
    type_ = type;
    place();
}

// The base stores the new rectangle first, as place() works from frame().
void ZkInformationContainerCell::setFrame(const pf::Rect& rect) {
    pf::TableViewCell::setFrame(rect);
    place();
}

void ZkInformationContainerCell::place() {
    // The label is missing until build() has run, and a frame set before that has nothing to lay
    // out.
    if (!menuItemLabel_) return;
    const double w = frame().width(), h = frame().height();
    // Types 2 and 3 move the title from x 10 to 30 and shorten the line at both ends: in a row 300
    // wide the line runs from 15 to 285 instead of from 0 to 300.
    const bool indented = type_ == 2 || type_ == 3;
    menuItemLabel_->setFrame({indented ? 30.0 : 10.0, 15, w - 50, 25});
    dataLabel_->setFrame({w - 75, 38, w - 20, 16});
    if (auto line = separator_.lock()) {
        line->setFrame(indented ? pf::Rect{15, h - 1, w - 30, 2} : pf::Rect{0, h - 1, w, 2});
    }
}

// --- ZkInformationPageContainer --------------------------------------------------------------

ZkInformationPageContainer::ZkInformationPageContainer(const pf::Rect& frame)
    : ZkTableViewTwo(frame) {}

// The list acts as its own data source, table delegate and paging delegate. These are attached
// here and not in the constructor, because a shared_ptr to the list must exist first.
std::shared_ptr<ZkInformationPageContainer> ZkInformationPageContainer::initWithFrame(
    const pf::Rect& frame) {
    auto list = std::make_shared<ZkInformationPageContainer>(frame);
    list->attachAsOwnDataSourceAndDelegate();
    // Each cell draws its own line at its bottom edge, so the table's separators would double it.
    list->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    list->setBackgroundColor(colour("#ececec"));
    list->setZkDelegate(std::static_pointer_cast<ZkTableViewTwoDelegate>(list));
    list->setMultiPages(true);
    list->setGettingData(false);
    return list;
}

// Sections are built only in setItemArray, so the flag has to be set before the records are. With
// the flag off, the table callbacks ignore any sections left over.
void ZkInformationPageContainer::setUseSection(bool flag) {
    useSection_ = flag;
    if (flag) sectionArray_.clear();
}

// Replaces the records without touching the page number or the positions. In section mode the
// records must be non-null and those of one date must stand together, because a new section starts
// wherever the date differs from the record before. Dates 5, 5, 4 give two heads, records 0 and 2,
// and sections of two rows and one.
void ZkInformationPageContainer::setItemArray(const Records& records) {
    itemArray_ = records;
    sections_.clear();
    sectionArray_.clear();
    if (useSection_) {
        for (size_t i = 0; i < records.size(); ++i) {
            if (i == 0 || records[i]->date() != records[i - 1]->date()) {
                sectionArray_.push_back(records[i]);
            }
        }
        for (const auto& head : sectionArray_) {
            Records section;
            for (const auto& r : records)
                if (r->date() == head->date()) section.push_back(r);
            sections_.push_back(std::move(section));
        }
    }
    setGettingData(false);
    reloadData();
}

std::vector<ZkInformationPageContainer::Row> ZkInformationPageContainer::rowsOfTitles(
    const ZkNetEvent& event) {
    std::vector<Row> rows;
    if (auto body = event.getMessageBody()) {
        auto answer = ZkInfoTitle::initWithStream(body);
        // nextRow moves to the next row and the getters then read that row, so each pass needs a
        // record of its own.
        while (answer->nextRow()) {
            auto record = ZkInfoTitleModel::create();
            record->setTitle(answer->getTitle());
            record->setDate(answer->getSendDate());
            record->setSerialNO(answer->getSerialNO());
            record->setURL(answer->getHttpUrl());
            rows.push_back({record, answer->getPosition()});
        }
    }
    return rows;
}

// Counts the answer's rows to learn whether another page exists. With 14 rows, 13 are shown and
// responeNum_ ends at 14, which lets willScrollToNextPage say yes; with 9 rows all 9 are shown and
// there is no next page. With onlyOnePage_ nothing is counted or held back, so responeNum_ stays 0
// and the list never turns forward.
void ZkInformationPageContainer::fillPage(const std::vector<Row>& rows) {
    itemArray_.clear();
    sections_.clear();
    responeNum_ = 0;
    for (const auto& row : rows) {
        if (!onlyOnePage_) {
            ++responeNum_;
            // The fourteenth row only proves that more follow. It is skipped before its position
            // is read, so the next page can begin with it.
            if (responeNum_ == kRequestRows) continue;
        }
        if (!row.record) continue;
        itemArray_.push_back(row.record);
        if (!itemArray_.empty() && !row.position.empty()) {
            // Each row overwrites the one before, which leaves the position of the last shown row
            // that has one. scrollToNextPage continues from there.
            positionWithPages_[std::to_string(currentPage_)] = row.position;
        }
    }
    // The page has arrived, so the turn can no longer be undone.
    beforeTurn_.reset();
    reloadData();
    setGettingData(false);
}

void ZkInformationPageContainer::resetPaging() {
    currentPage_ = 0;
    positionWithPages_.clear();
    positonInfo_ = std::string();
    beforeTurn_.reset();
}

// Without a turn under way there is nothing to put back, and only the loading state ends.
void ZkInformationPageContainer::cancelPageTurn() {
    if (beforeTurn_) {
        currentPage_ = beforeTurn_->page;
        positionWithPages_ = beforeTurn_->positions;
        positonInfo_ = beforeTurn_->info;
        beforeTurn_.reset();
    }
    setGettingData(false);
}

// Must run before a turn changes anything. It holds one snapshot, and fillPage, resetPaging and
// cancelPageTurn each drop it.
void ZkInformationPageContainer::remember() {
    beforeTurn_ = Saved{currentPage_, positionWithPages_, positonInfo_};
}

// The position stored for the page being left becomes the start of the next one. From page 0 with
// position A, positonInfo_ becomes A and the page 1; fillPage then stores the new position under
// "1". A page without a stored position leaves positonInfo_ empty.
bool ZkInformationPageContainer::scrollToNextPage() {
    remember();
    auto it = positionWithPages_.find(std::to_string(currentPage_));
    positonInfo_ =
        it == positionWithPages_.end() ? std::nullopt : std::optional<std::string>(it->second);
    ++currentPage_;
    if (auto owner = pageContainerDelegate_.lock()) owner->getInformaitionTitles();
    return true;
}

// Needs a current page above 0, the condition willScrollToPrePage gives. A page starts from the
// position of the page before it: going from 2 to 1 drops "2", takes the position stored under "0"
// and drops "1", which fillPage stores again. Going from 1 to 0 has no earlier page, so
// positonInfo_ is cleared.
bool ZkInformationPageContainer::scrollToPrePage() {
    remember();
    positionWithPages_.erase(std::to_string(currentPage_));
    --currentPage_;
    if (currentPage_ != 0) {
        auto it = positionWithPages_.find(std::to_string(currentPage_ - 1));
        positonInfo_ =
            it == positionWithPages_.end() ? std::nullopt : std::optional<std::string>(it->second);
    } else {
        positonInfo_.reset();
    }
    positionWithPages_.erase(std::to_string(currentPage_));
    // Called after the page and position are final, since the owner may read both for its request.
    if (auto owner = pageContainerDelegate_.lock()) owner->getInformaitionTitles();
    return true;
}

// Acts as if the row had been tapped: the owner is told first, then the row is marked without
// animation. In section mode the row counts within the first section. A row without a record does
// nothing.
void ZkInformationPageContainer::setFocusIndex(int32_t row) {
    pf::IndexPath path{0, row};
    if (!recordAt(path)) return;
    tableView_didSelectRowAtIndexPath(*this, path);
    selectRowAtIndexPath_animated_scrollPosition(path, false, pf::TableViewScrollPosition::None);
}

void ZkInformationPageContainer::displayDetailPage(
    const std::shared_ptr<ZkInfoTitleModel>& record) {
    if (!record) return;
    auto message = ZkMessage::create(kMsgInfoDetail);
    // The serial number is optional; when absent its key is left out, while date and title are
    // always sent.
    if (record->serialNO()) message->params()["serialNO"] = pf::Value(*record->serialNO());
    message->params()["date"] = pf::Value(record->date());
    message->params()["contentTitle"] = pf::Value(record->title());
    ZkMessageCenter::postMessage(message);
}

// The size is the list's own: the 70 above it is not taken off the height.
void ZkInformationPageContainer::adjustForContentSize(pf::Size size) {
    setFrame({0, 70, size.width, size.height});
}

// The single bounds check behind cell filling and selection; a path outside the data gives null.
// Negative values are refused before the casts, which would turn them into huge indexes. Section
// mode without built sections falls back to the flat list.
std::shared_ptr<ZkInfoTitleModel> ZkInformationPageContainer::recordAt(
    const pf::IndexPath& path) const {
    if (path.row < 0) return nullptr;
    const auto row = static_cast<size_t>(path.row);
    if (useSection_ && !sections_.empty()) {
        if (path.section < 0 || static_cast<size_t>(path.section) >= sections_.size()) {
            return nullptr;
        }
        const auto& section = sections_[static_cast<size_t>(path.section)];
        return row < section.size() ? section[row] : nullptr;
    }
    return row < itemArray_.size() ? itemArray_[row] : nullptr;
}

int ZkInformationPageContainer::numberOfSectionsInTableView(pf::TableView&) {
    return useSection_ && !sections_.empty() ? static_cast<int>(sections_.size()) : 1;
}

int ZkInformationPageContainer::tableView_numberOfRowsInSection(pf::TableView& tableView,
                                                                int section) {
    // The base places the pull-up view under the last row from the row count.
    ZkTableViewTwo::tableView_numberOfRowsInSection(tableView, section);
    // The same test as in recordAt and numberOfSectionsInTableView; the three have to agree, or
    // the table would ask for rows that have no record.
    if (useSection_ && !sections_.empty()) {
        if (section < 0 || static_cast<size_t>(section) >= sections_.size()) return 0;
        return static_cast<int>(sections_[static_cast<size_t>(section)].size());
    }
    return static_cast<int>(itemArray_.size());
}

std::optional<std::string> ZkInformationPageContainer::tableView_titleForHeaderInSection(
    pf::TableView&, int section) {
    if (!useSection_ || sectionArray_.empty() || section < 0 ||
        static_cast<size_t>(section) >= sectionArray_.size()) {
        return std::nullopt;
    }
    // Heads and sections are filled in the same order, so one index serves both.
    return sectionArray_[static_cast<size_t>(section)]->date();
}

std::shared_ptr<pf::TableViewCell> ZkInformationPageContainer::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZkInformationContainerCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        // The look is chosen only when a cell is made, and reused cells keep theirs. The type is
        // set on every pass: style 1 indents the plain look, style 2 the large one, and other
        // styles leave the type alone.
        cell = showStyle_ == 2 ? ZkInformationContainerCell::initWithStyle_reuseIdentifier_type(
                                     pf::TableViewCellStyle::Default, kCellIdentifier, kLargeType)
                               : ZkInformationContainerCell::initWithStyle_reuseIdentifier(
                                     pf::TableViewCellStyle::Default, kCellIdentifier);
    }
    if (showStyle_ == 1) cell->setType(2);
    if (showStyle_ == 2) cell->setType(3);
    if (auto record = recordAt(path)) {
        cell->menuItemLabel()->setText(record->title());
        cell->dataLabel()->setText(record->date());
    }
    return cell;
}

void ZkInformationPageContainer::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                                   const pf::IndexPath& path) {
    auto record = recordAt(path);
    if (!record) return;
    if (auto owner = pageContainerDelegate_.lock()) owner->tableCellSelectedWithItem(record);
}
