/*
 * Declares a table that is its own data source, delegate and network listener, along with the row
 * data and the cells it shows. The rows are data objects in one array; a cell is given one by
 * setData, draws it in refresh and acts on a touch in displayDetailPage. Tables and cells are to
 * be made with their static init functions, which do setup that the constructors leave out. A user
 * of the table registers page records, sets the row count, chooses a menu and then calls
 * viewDidDisplay, which starts the loading.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/ZkInformationMenuItem.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ZkTableViewOne.h"

class ZkStockBasicInfo;
class ZkInformationTitleCell;
class ZkInformationMenuCell;

// A title row of the information table.
class ZkInformationTitleCellData : public pf::Object {
public:
    // nullopt stands for a column that the reply lacked; the cell draws it like an empty text.
    // `date` holds the text to be shown, already formatted.
    std::optional<std::string> title, date, comment, serialNO, url, vcFilePath, source;
    // Weak because the cell owns its data: two strong links would keep both alive for good. Once a
    // cell has been reused, the data of its former row may still point to it.
    std::weak_ptr<ZkInformationTitleCell> cell;
    // YYYYMMDD as YYYY-MM-DD; "----" for none or an empty text; a shorter date as it came.
    static std::string changeDateFormat(const std::optional<std::string>& text);
};

// A menu row of the information table: one sub-category.
class ZkInformationMenuCellData : public pf::Object {
public:
    std::shared_ptr<ZkInformationMenuItem> item;
    std::weak_ptr<ZkInformationMenuCell> cell;
};

// A row of an F10 detail list (no list of the client makes one yet).
class ZkInformationF10DetailCellData : public pf::Object {
public:
    std::shared_ptr<ZkInformationMenuItem> item;
    std::shared_ptr<ZkStockBasicInfo> stockModel;
    std::string title, date, serialNO;
    std::weak_ptr<pf::TableViewCell> cell;
    // YYYYMMDD as YYYY/MM/DD; a shorter date as it came.
    static std::string changeDateFormat(const std::string& text);
};

// Shows one title, with or without a comment line. setData only swaps the data; the old text stays
// on screen until refresh is called.
class ZkInformationTitleCell : public pf::TableViewCell {
public:
    ZkInformationTitleCell(pf::TableViewCellStyle style, const std::string& identifier)
        : pf::TableViewCell(style, identifier) {}
    static std::shared_ptr<ZkInformationTitleCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, const std::string& identifier);
    std::string className() const override { return "ZkInformationTitleCell"; }
    // Has to agree with the frame height set in build and with the number in the table's
    // rowHeight.
    static double cellHeight() { return 46; }
    static std::string identifier() { return "ZkInformationTitleCell"; }

    const std::shared_ptr<ZkInformationTitleCellData>& data() const { return data_; }
    void setData(std::shared_ptr<ZkInformationTitleCellData> data) { data_ = std::move(data); }
    void refresh();
    void layoutPosition(int32_t position);
    void displayDetailPage();
    static std::string getCurrentDate();

    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<pf::Label>& commentLabel() const { return commentLabel_; }

private:
    void build();
    void layoutType_1();
    void layoutType_2();
    std::shared_ptr<pf::Label> titleLabel_, dateLabel_, commentLabel_;
    std::shared_ptr<pf::ImageView> arrowImage_, newImage_;
    std::shared_ptr<ZkInformationTitleCellData> data_;
};

// Shows the name of one sub-category. As with the title cell, setData needs a refresh after it.
class ZkInformationMenuCell : public pf::TableViewCell {
public:
    ZkInformationMenuCell(pf::TableViewCellStyle style, const std::string& identifier)
        : pf::TableViewCell(style, identifier) {}
    static std::shared_ptr<ZkInformationMenuCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, const std::string& identifier);
    std::string className() const override { return "ZkInformationMenuCell"; }
    static double cellHeight() { return 60; }
    static std::string identifier() { return "ZkInformationMenuCell"; }

    const std::shared_ptr<ZkInformationMenuCellData>& data() const { return data_; }
    void setData(std::shared_ptr<ZkInformationMenuCellData> data) { data_ = std::move(data); }
    void refresh();
    // Opens "informationListPage" for the row's sub-category on top of the page stack.
    void displayDetailPage();
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }

private:
    void build();
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<ZkInformationMenuCellData> data_;
};

// The information service's content under one menu record: its sub-categories (the menu list)
// or its titles a page at a time (the title list), with the page and the paging cursors kept per
// menu index so that switching menus comes back to the same page. Its requests keep their own
// envelope ids. Main thread only.
class ZkInformationTableView : public ZkTableViewOne,
                               public ZkTableViewOneDelegate,
                               public ZkNetworkListener {
public:
    using PageRecord = std::map<std::string, std::string>;

    // Leaves the table without data source, delegate and network listener; initWithFrame adds
    // them. The object must be owned by a shared pointer, since sending a request calls self().
    explicit ZkInformationTableView(const pf::Rect& frame) : ZkTableViewOne(frame) {}
    ~ZkInformationTableView() override;
    static std::shared_ptr<ZkInformationTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInformationTableView"; }

    void setPageIndexWithItemIndex(int32_t index);
    void setMenuItem_AndIndex(const std::shared_ptr<ZkInformationMenuItem>& record, int32_t index);
    void setMenuItem(const std::shared_ptr<ZkInformationMenuItem>& record);
    void viewDidDisplay();
    void viewDidDisappear() {}
    void setCount_andOnlyOnePage(int32_t count, bool onlyOnePage);
    const std::optional<std::string>& positonInfo() const { return positonInfo_; }
    // Sets where the next title request starts. The value lasts until a change of page or menu
    // replaces it, and it isn't written to the page record.
    void setPositonInfo(std::optional<std::string> info) { positonInfo_ = std::move(info); }

    void getInformationMenu();
    void receiveInformationMenu(const std::shared_ptr<ZkNetEvent>& event);
    void displayMenuNameList();
    void getInformationTitle();
    void receiveInformationTitle(const std::shared_ptr<ZkNetEvent>& event);
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Paging.
    bool willScrollToPrePage() override { return currentPage_ > 0; }
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override;
    // True when the reply filled the whole request, including the row held back: 9 of 9 means
    // more, 5 of 9 means the end. With onlyOnePage_ the rows are not counted, so responeNum_ is 0
    // after a reply.
    bool willScrollToNextPage() override { return responeNum_ == count_; }
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override;
    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return static_cast<int>(tableItemArray_.size()); }
    bool respondsToRowHeight() const override { return true; }
    // Repeats the numbers of the two cellHeight functions, which tableView_heightForRowAtIndexPath
    // returns; change them together.
    int rowHeight() override { return tableType_ == 1 ? 60 : 46; }

    // Table.
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    bool tableView_canMoveRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override {
        return false;
    }
    bool tableView_canEditRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override {
        return false;
    }
    std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        pf::TableView&, const pf::IndexPath&) override {
        return std::string("删除");
    }

    const std::vector<std::shared_ptr<pf::Object>>& tableItemArray() const {
        return tableItemArray_;
    }
    const std::vector<std::shared_ptr<ZkInformationMenuItem>>& menuItemArray() const {
        return menuItemArray_;
    }
    const std::shared_ptr<ZkInformationMenuItem>& menuItem() const { return menuItem_; }
    int32_t tableType() const { return tableType_; }
    int32_t currentPage() const { return currentPage_; }
    int32_t responeNum() const { return responeNum_; }
    int32_t count() const { return count_; }
    bool menuChanged() const { return menuChanged_; }
    size_t pageRecordCount() const { return positionInfoWithItem_.size(); }
    // Gives the record in use, not a copy. Its "CurrentPage" is brought up to date only when the
    // menu is left, so read currentPage() for the page shown now.
    const std::shared_ptr<PageRecord>& positionWithPages() const { return positionWithPages_; }

private:
    std::shared_ptr<pf::TableViewCell> createInformationTitleCell(pf::TableView& tableView,
                                                                  size_t row);
    std::shared_ptr<pf::TableViewCell> createInformationMenuCell(pf::TableView& tableView,
                                                                 size_t row);
    std::shared_ptr<ZkInformationTableView> self();

    // Holds title rows or menu rows, and tableType_ says which. The cell builders cast each row
    // dynamically, so one that doesn't fit gives a blank cell.
    std::vector<std::shared_ptr<pf::Object>> tableItemArray_;
    std::vector<std::shared_ptr<ZkInformationMenuItem>> menuItemArray_;
    // Page records by menu index written as text. The keys run from 0 without gaps, which lets an
    // index be checked against the size.
    std::map<std::string, std::shared_ptr<PageRecord>> positionInfoWithItem_;
    // Maps "CurrentPage" to the saved page and a page number to the cursor that follows that page.
    // For a registered menu it is normally the object in the map above, so new cursors reach the
    // map at once. Null until a menu is chosen.
    std::shared_ptr<PageRecord> positionWithPages_;
    // Cursor for the title request of the current page; empty means that no position is sent.
    std::optional<std::string> positonInfo_;
    // Rows asked for, not rows shown: with several pages the default of 9 shows 8.
    int32_t count_ = 9;
    bool onlyOnePage_ = false;
    int32_t responeNum_ = 0;
    // Ids of the latest requests, with -1 for none. A newer request overwrites the id, so the
    // reply to the older one is ignored.
    int32_t getInformationTitleEventId_ = -1;
    int32_t getInformationMenuEventId_ = -1;
    std::shared_ptr<ZkInformationMenuItem> menuItem_;
    // Set when another menu is chosen and cleared once its category reply has been handled.
    bool menuChanged_ = false;
    // 1 for the menu list, 0 for titles; decides the cell class, the row height and what a touch
    // does.
    int32_t tableType_ = 0;
    // Counts from 0, and is also the key under which the reply's cursor is stored.
    int32_t currentPage_ = 0;
    // -1 after setMenuItem: no record has that key, so nothing is saved when the menu is left.
    int32_t currentIndex_ = 0;
};
