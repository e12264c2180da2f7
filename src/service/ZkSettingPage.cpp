/*
 * Builds the settings page, whose tabs offer system reset, site choice, traffic figures, the
 * notice setting and help texts. The page is data source and delegate of its four tables and tells
 * them apart by address. build() makes views, tables, alerts and site rows; viewDidLoad() connects
 * the tables and puts the views under tabs, so build() has to run first. Resets are carried out
 * only after an alert is confirmed, and the answer comes back through a small relay object. The
 * site tab keeps its rows in the inherited site list and borrows the test threads of
 * ZkServerChoiceView.
 */
#include "service/ZkSettingPage.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "config/ZkSysConfig.h"
#include "config/ZkXmlNode.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "info/ZkHelpPage.h"
#include "info/ZkHelpViews.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Label.h"
#include "service/ZkServerChoiceView.h"

namespace {

// A namespace-scope object, so the creator is registered under the class name during static
// initialisation, without a call from elsewhere.
const ZkComponentClassRegistrar kRegistrar(ZkSettingPage::kClassName, ZkSettingPage::kCreator,
                                           &ZkSettingPage::createSettingPage);

constexpr double kDescriptionFontSize = 14;
constexpr const char* kCellIdentifier = "settingcell";

struct Row {
    const char* text;
    const char* detail;
};
constexpr Row kResetRow{"重置系统", "重置程序中的数据"};
constexpr const char* kNoticeRows[] = {"显示首页公告页面", "不显示首页公告页面"};
constexpr const char* kTrafficRows[] = {"本次访问流量：", "历史访问总流量：", "上次重置时间："};
constexpr Row kTrafficActions[] = {{"更新流量", "更新本次和历史已使用的流量"},
                                   {"重置流量", "重置已使用流量的统计"}};

// A missing key gives empty text: trafficDetail() turns that into its no-data text, and the site
// loader into a carrier without entries.
std::string textSetting(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

// Clear colour, no background view and not opaque: together these let the tab behind the table
// show through.
std::shared_ptr<pf::TableView> makeTable(const pf::Rect& frame) {
    auto table = pf::TableView::withFrame_style(frame, pf::TableViewStyle::Grouped);
    table->setBackgroundColor(pf::Color::clear());
    table->setBackgroundView(nullptr);
    table->setOpaque(false);
    return table;
}

std::shared_ptr<pf::View> plainView(double width, double height) {
    return pf::View::withFrame({0, 0, width, height});
}

// A table stands below its tab's description, so that its header covers none of the text however
// many lines the description takes.
void placeUnderDescription(pf::View& view, pf::TableView& table) {
    constexpr double kGap = 4;
    double bottom = 0;
    // Only labels directly in the view count as description. The table is a subview too, and the
    // cast leaves it out.
    for (const auto& sub : view.subviews()) {
        if (dynamic_cast<pf::Label*>(sub.get())) bottom = std::max(bottom, sub->frame().maxY());
    }
    pf::Rect frame = table.frame();
    // Moves the table down when needed, never up. A table at y 20 under text ending at 34.5 goes
    // to 39, the rounded-up 38.5; under text ending at 10 it stays at 20.
    if (bottom > 0 && frame.minY() < bottom + kGap) {
        frame.origin.y = std::ceil(bottom + kGap);
        table.setFrame(frame);
    }
    pf::Rect area = view.frame();
    // The tab view grows with its table, so the lower rows stay inside it. The traffic table at y
    // 39 with height 380 ends at 419, and the view grows from 380 to 419.
    if (frame.maxY() > area.height()) {
        area.size.height = frame.maxY();
        view.setFrame(area);
    }
}

}  // namespace

// The alerts' delegate: the page is an object of its own base already.
class ZkSettingPage::AlertRelay : public pf::AlertViewDelegate {
public:
    // The page owns the relay and the relay holds the page weakly, which avoids an ownership cycle
    // and lets a click that arrives after the page is gone do nothing.
    explicit AlertRelay(std::weak_ptr<ZkSettingPage> page) : page_(std::move(page)) {}
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override {
        if (auto page = page_.lock()) page->alertView_clickedButtonAtIndex(alert, buttonIndex);
    }

private:
    std::weak_ptr<ZkSettingPage> page_;
};

ZkSettingPage::ZkSettingPage() = default;

// Stops the repeating timer that the first speed test made; it is null if none was started.
ZkSettingPage::~ZkSettingPage() {
    if (refreshTimer_) refreshTimer_->invalidate();
}

// The shared_ptr has to exist before build(), which calls shared_from_this(); for that reason the
// building is not done in the constructor. The parameter is not used.
std::shared_ptr<ZkSettingPage> ZkSettingPage::createSettingPage(const pf::Value& /*param*/) {
    auto page = std::make_shared<ZkSettingPage>();
    page->build();
    page->setTitle(kTitle);
    return page;
}

void ZkSettingPage::build() {
    // Comes first, because the tables and the confirm button are added to the views made here.
    initPageViews();
    tableViewReset_ = makeTable({8, 30, 400, 300});
    tableViewSpeed_ = makeTable({8, 0, 400, 410});
    tableViewTraffic_ = makeTable({8, 20, 400, 380});
    tableViewNotice_ = makeTable({8, 20, 400, 300});
    std::weak_ptr<ZkSettingPage> weak = std::static_pointer_cast<ZkSettingPage>(shared_from_this());
    alertRelay_ = std::make_shared<AlertRelay>(weak);
    // The confirm text is passed in the cancel button's place and the cancel text as the other
    // button. Index 0 therefore means "confirm" in alertView_clickedButtonAtIndex(), and swapping
    // the texts here would swap what the two buttons do.
    resetSystemAlert_ =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "重置系统", "重置系统数据会清除已经保存的数据(自选股、手机号码注册信息等)，确定执行？",
            alertRelay_, "确定", {"取消"});
    resetTrafficAlert_ =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "流量重置", "确定重置流量统计？", alertRelay_, "确定", {"取消"});
    historyTraffic_ = 0;
    viewReset_->addSubview(tableViewReset_);
    viewSpeed_->addSubview(tableViewSpeed_);
    viewTraffic_->addSubview(tableViewTraffic_);
    viewNotice_->addSubview(tableViewNotice_);
    // Possible only now that labels and tables are both in their views. The site tab has no
    // description, so its table keeps its place at the top.
    placeUnderDescription(*viewReset_, *tableViewReset_);
    placeUnderDescription(*viewTraffic_, *tableViewTraffic_);
    placeUnderDescription(*viewNotice_, *tableViewNotice_);
    // The order matters: the loader enables speedBtn_, which is made in initServerChoiceData().
    initServerChoiceData();
    loadServersFromConfig();
}

// ---- Building ----------------------------------------------------------------------------------

void ZkSettingPage::initPageViews() {
    viewReset_ = plainView(420, 300);
    viewSpeed_ = plainView(420, 480);
    viewTraffic_ = plainView(420, 380);
    viewNotice_ = plainView(420, 300);
    viewShortcut_ = plainView(420, 380);
    createTitleLabel_forView(
        "重置系统将还原所有配置信息，重置系统后需要启动并重新注册激活，方可正常使用！",
        *viewReset_);
    createTitleLabel_forView("查询本次流量，历史已使用的流量，重置已使用的流量！", *viewTraffic_);
    createTitleLabel_forView("启动时显示公告界面", *viewNotice_);

    contentArray_.clear();
    // The setting holds a file name, not the text itself. Without the setting contentArray_ stays
    // empty, and a file that yields nothing adds an empty list; the check below covers both cases,
    // and the shortcut view then stays blank.
    if (auto file = ZkConfigration::readConfigTextWithKey(kKeyHelpShortcut)) {
        contentArray_.push_back(_getArrayInfoWithXml(*file));
    }
    if (!contentArray_.empty() && !contentArray_.front().empty()) {
        std::string text;
        // All lines go into one wrapping label, each ended by a line break. The limit of 380
        // passed with them is the height of the shortcut view.
        for (const auto& line : contentArray_.front()) text += line + "\n";
        createTitleLabel_forView(text, *viewShortcut_, 380);
    }
}

// Measures the text in a column 400 wide and at most heightLimit high, then makes the label
// exactly that size. Font and wrap mode must be the same for measuring and for the label, or lines
// would break in other places than measured. Zero as number of lines lifts the line limit.
// placeUnderDescription() later reads the bottom edge of this label.
std::shared_ptr<pf::Label> ZkSettingPage::createTitleLabel_forView(const std::string& text,
                                                                   pf::View& view,
                                                                   double heightLimit) {
    const pf::Font font = ZkConfigration::systemFontOfSize(kDescriptionFontSize);
    const double limit = heightLimit;
    const pf::Size size = pf::textmetrics::sizeWithFont_constrainedToSize(
        text, font, {400, limit}, pf::LineBreakMode::WordWrap);
    auto label = pf::Label::withFrame({15, 0, size.width, size.height});
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setLineBreakMode(pf::LineBreakMode::WordWrap);
    label->setBackgroundColor(pf::Color::clear());
    label->setText(text);
    view.addSubview(label);
    return label;
}

// Collects the "text" attribute of each node, in the order getALLNodes() gives them. Nodes without
// the attribute or with an empty value are skipped, and a file without a root node gives an empty
// list, so callers have no separate error to handle.
std::vector<std::string> ZkSettingPage::_getArrayInfoWithXml(const std::string& fileName) {
    std::vector<std::string> lines;
    auto root = ZkXmlNode::rootNodeWithFilePath(fileName);
    if (!root) return lines;
    for (const auto& node : root->getALLNodes()) {
        if (!node) continue;
        auto attribute = node->getAttributeWithName("text");
        if (!attribute) continue;
        auto value = attribute->tagValue();
        if (value && !value->empty()) lines.push_back(*value);
    }
    return lines;
}

void ZkSettingPage::viewDidLoad() {
    std::weak_ptr<ZkSettingPage> weak = std::static_pointer_cast<ZkSettingPage>(shared_from_this());
    for (const auto& table : {tableViewReset_, tableViewTraffic_, tableViewNotice_}) {
        table->setScrollEnabled(false);
    }
    // The length of the site table depends on the configured lists, so it has to scroll; the other
    // three have a fixed number of rows.
    tableViewSpeed_->setScrollEnabled(true);
    for (const auto& table :
         {tableViewReset_, tableViewSpeed_, tableViewTraffic_, tableViewNotice_}) {
        table->setDataSource(weak);
        table->setDelegate(weak);
    }
    auto info = ZkHelpInfo::initWithFrame({0, 0, 600, 580});
    const bool futures = ZkRequirementsConfig::sharedManager()->getAppType() == 2;
    ZkHelpInfo::Titles titles;
    ZkHelpInfo::Views views;
    // The index is the number of tabs so far, read before the new one goes in, so titles and views
    // share their keys and no gap appears when a tab is left out. The shortcut tab gets index 4;
    // without it the customer service tab gets 4 instead of 5.
    auto add = [&](const char* title, std::shared_ptr<pf::View> view) {
        const int index = static_cast<int>(titles.size());
        titles[index] = title;
        views[index] = std::move(view);
    };
    add("重置系统", viewReset_);
    add("站点选择", viewSpeed_);
    add("流量查询", viewTraffic_);
    add("公告设置", viewNotice_);
    if (!futures) add("快捷键说明", viewShortcut_);
    add(ZkHelpPage::kTabService, ZkViewHelpCustomerService::initWithFrame({15, 50, 400, 317}));
    add(ZkHelpPage::kTabStatement, ZkViewHelpStatement::initWithFrame({15, 50, 400, 477}));
    add(ZkHelpPage::kTabAbout, ZkViewHelpAbout::initWithFrame({15, 50, 400, 317}));
    info->setTabTitleDic(titles);
    info->setTabViewDic(views);
    info->setTabBackGround(zkhelp::kStripBackground);
    info->setTabItemSelectedBackGround(zkhelp::kStripSelected);
    info->setTabItemSplitter(zkhelp::kStripSplitter);
    info->setBackgroundColor(pf::Color::white(1));
    helpInfo_ = info;
    setView(info);
}

void ZkSettingPage::viewDidUnload() {
    tableViewReset_.reset();
    tableViewSpeed_.reset();
    tableViewNotice_.reset();
    tableViewTraffic_.reset();
}

// Reads the stored figure anew on each display and keeps the present one if the key is missing.
// The clamp comes before the narrowing cast: -5 becomes 0, and 5000000000 becomes 4294967295
// instead of wrapping round.
void ZkSettingPage::componentDidDisplay() {
    if (auto history = ZkConfigration::readConfigIntegerWithKey(kKeyTrafficHistory)) {
        historyTraffic_ = static_cast<uint32_t>(std::clamp<int64_t>(*history, 0, UINT32_MAX));
    }
}

// ---- Tables ------------------------------------------------------------------------------------

int ZkSettingPage::numberOfSectionsInTableView(pf::TableView& tableView) {
    // The second section holds the two actions in the traffic table and the speed test row in the
    // site table.
    return &tableView == tableViewTraffic_.get() || &tableView == tableViewSpeed_.get() ? 2 : 1;
}

// These counts must agree with tableView_cellForRowAtIndexPath(). An empty site list still counts
// one row, which shows emptyCell_, and an unknown table gets no rows.
int ZkSettingPage::tableView_numberOfRowsInSection(pf::TableView& tableView, int section) {
    if (&tableView == tableViewReset_.get()) return 1;
    if (&tableView == tableViewNotice_.get()) return 2;
    if (&tableView == tableViewTraffic_.get()) return section == 0 ? 3 : 2;
    if (&tableView == tableViewSpeed_.get()) {
        if (section == 0)
            return serverListAll_.empty() ? 1 : static_cast<int>(serverListAll_.size());
        return 1;
    }
    return 0;
}

std::optional<double> ZkSettingPage::tableView_heightForRowAtIndexPath(pf::TableView&,
                                                                       const pf::IndexPath&) {
    return kRowHeight;
}

std::optional<double> ZkSettingPage::tableView_heightForHeaderInSection(pf::TableView&,
                                                                        int section) {
    // Later sections get height 0 here and no view in tableView_viewForHeaderInSection(), so the
    // two methods have to change together.
    return section == 0 ? kHeaderHeight : 0;
}

std::shared_ptr<pf::View> ZkSettingPage::tableView_viewForHeaderInSection(pf::TableView& tableView,
                                                                          int section) {
    if (section != 0) return nullptr;
    // The traffic title is also the fallback for a table that matches none of the three tests.
    const char* title = &tableView == tableViewReset_.get()    ? "系统设置"
                        : &tableView == tableViewSpeed_.get()  ? "测速设置"
                        : &tableView == tableViewNotice_.get() ? "公告设置"
                                                               : "流量统计";
    auto header = pf::View::withFrame({0, 0, 320, kHeaderHeight});
    header->setBackgroundColor(pf::Color::hex(0xD6D9DF));
    auto label = pf::Label::withFrame({10, 0, 290, kHeaderHeight});
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setFont(ZkConfigration::systemFontOfSize(18));
    label->setBackgroundColor(pf::Color::clear());
    label->setText(title);
    header->addSubview(label);
    return header;
}

// A reused cell still carries what its former row set, so detail text, tag and checkmark are put
// back here. Without this a notice row could show a checkmark it should not have, since the caller
// only ever adds one. Site rows do not pass through here; they are lasting objects of their own.
std::shared_ptr<pf::TableViewCell> ZkSettingPage::settingCell(pf::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->textLabel()->setFont(ZkConfigration::systemFontOfSize(17));
    cell->detailTextLabel()->setFont(ZkConfigration::systemFontOfSize(13));
    cell->detailTextLabel()->setText("");
    cell->detailTextLabel()->setTag(0);
    cell->setAccessoryType(pf::TableViewCellAccessoryType::None);
    return cell;
}

// historyTraffic_ holds the stored figure alone, and the running one is added at display time:
// with 300 stored and 12 now, row 0 shows 12 and row 1 shows 312. The casts give %d the int it
// expects. Rows other than 0 and 1 show the reset time, or the no-data text if none was written.
std::string ZkSettingPage::trafficDetail(int row) const {
    const uint32_t current = ZkNetworkController::getNetWorkTraffic();
    switch (row) {
        case 0:
            return pf::text::format("本次访问流量:   %dKB", static_cast<int>(current));
        case 1:
            return pf::text::format("历史访问总流量: %dKB",
                                    static_cast<int>(current + historyTraffic_));
        default: {
            std::string time = textSetting(kKeyTrafficResetTime);
            return "上次重置时间: " + (time.empty() ? std::string(kTextNoData) : time);
        }
    }
}

std::shared_ptr<pf::TableViewCell> ZkSettingPage::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // Leaves before settingCell() is called, because the site table hands out its own lasting
    // cells and needs none from the reuse queue.
    if (&tableView == tableViewSpeed_.get()) {
        if (path.section == 1) return speedCell_;
        if (path.row >= 0 && path.row < static_cast<int>(serverListAll_.size()))
            return serverListAll_[static_cast<size_t>(path.row)];
        return emptyCell_;
    }
    auto cell = settingCell(tableView);
    if (&tableView == tableViewReset_.get()) {
        cell->textLabel()->setText(kResetRow.text);
        cell->detailTextLabel()->setText(kResetRow.detail);
    } else if (&tableView == tableViewNotice_.get()) {
        // The clamp keeps the index inside the two-entry array whatever row the table asks for.
        const int row = std::clamp(path.row, 0, 1);
        cell->textLabel()->setText(kNoticeRows[row]);
        // A missing key reads as 0, so the second row has the checkmark until the user chooses.
        // Row 0 is compared with 1 and row 1 with 0; another stored number marks neither.
        const int64_t show = ZkConfigration::readConfigIntegerWithKey(kKeyShowAffiche).value_or(0);
        if (show == (row == 0 ? 1 : 0))
            cell->setAccessoryType(pf::TableViewCellAccessoryType::Checkmark);
    } else if (&tableView == tableViewTraffic_.get()) {
        if (path.section == 0) {
            const int row = std::clamp(path.row, 0, 2);
            cell->textLabel()->setText(kTrafficRows[row]);
            cell->detailTextLabel()->setText(trafficDetail(row));
            // Gives each figure's label its own tag, counted up from kTagCurrentTraffic;
            // settingCell() puts it back to 0 on reuse.
            cell->detailTextLabel()->setTag(kTagCurrentTraffic + row);
        } else {
            const int row = std::clamp(path.row, 0, 1);
            cell->textLabel()->setText(kTrafficActions[row].text);
            cell->detailTextLabel()->setText(kTrafficActions[row].detail);
        }
    }
    return cell;
}

// Rewrites the labels in place without reloading the table. A row that has no cell at the moment
// is skipped and gets fresh text when its cell is made.
void ZkSettingPage::refreshTrafficDetails() {
    for (int row = 0; row < 3; ++row) {
        if (auto cell = tableViewTraffic_->cellForRowAtIndexPath({0, row}))
            cell->detailTextLabel()->setText(trafficDetail(row));
    }
}

void ZkSettingPage::tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                                      const pf::IndexPath& path) {
    // A tap on the reset row or on the second traffic action only opens its alert; nothing is
    // erased until that is confirmed.
    if (&tableView == tableViewReset_.get() && path.row == 0) {
        resetSystemAlert_->show();
    } else if (&tableView == tableViewTraffic_.get() && path.section == 1) {
        if (path.row == 0) refreshTrafficDetails();
        if (path.row == 1) resetTrafficAlert_->show();
    } else if (&tableView == tableViewNotice_.get() && (path.row == 0 || path.row == 1)) {
        // Moves the checkmark on the existing cells, following the same rule as the cell method,
        // so no reload is needed. The setting is written after it, and later cells read their mark
        // from there.
        for (int row = 0; row < 2; ++row) {
            if (auto cell = tableViewNotice_->cellForRowAtIndexPath({0, row})) {
                cell->setAccessoryType(row == path.row ? pf::TableViewCellAccessoryType::Checkmark
                                                       : pf::TableViewCellAccessoryType::None);
            }
        }
        setNoticeShow(path.row == 0);
    }
    // Removes the highlight of the tapped row by deselecting its path in all four tables. The
    // pointers are null after viewDidUnload(), hence the test.
    for (const auto& table :
         {tableViewReset_, tableViewSpeed_, tableViewNotice_, tableViewTraffic_}) {
        if (table) table->deselectRowAtIndexPath_animated(path, false);
    }
}

// Written as text and read back as an integer by the notice table, which expects 1 for the first
// row and 0 for the second.
void ZkSettingPage::setNoticeShow(bool show) {
    ZkConfigration::writeConfigWithKey_WithValue(kKeyShowAffiche, pf::Value(show ? "1" : "0"));
}

// ---- Confirmations -----------------------------------------------------------------------------

void ZkSettingPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    // Any button but the confirming one ends here, before anything is erased.
    if (buttonIndex != 0) return;
    auto config = ZkConfigration::sharedManager();
    if (&alert == resetSystemAlert_.get()) {
        // The page goes with the pages and components that the restart clears.
        auto keep = shared_from_this();
        // The dictionaries are emptied before the first saveFileDic() below, so that what gets
        // saved is the cleared state and not the old settings.
        config->setRtConfDic({});
        config->setFileConfDic({});
        config->setTempConfDic({});
        ZkSysConfig::resetMyStock();
        ZkSysConfig::resetLastBrowseStocks();
        // The traffic figures start again from nothing with the rest of the settings.
        ZkNetworkController::clearNetWorkTraffic();
        // Saves before the restart begins, so the cleared settings are already stored when
        // redoSplash() runs.
        config->saveFileDic();
        ZkViewController::sharedManager()->redoSplash();
        ZkConfigration::MessageBox_title(kTextResetDone, std::nullopt);
        config->saveFileDic();
    } else if (&alert == resetTrafficAlert_.get()) {
        // The figures live in three places: the network counter, the stored setting and
        // historyTraffic_. All three go to zero together, or the total row would go on showing a
        // part of the old sum.
        ZkNetworkController::clearNetWorkTraffic();
        ZkConfigration::writeConfigWithKey_WithValue(kKeyTrafficHistory, pf::Value("0"));
        historyTraffic_ = 0;
        ZkConfigration::writeConfigWithKey_WithValue(
            kKeyTrafficResetTime,
            pf::Value(pf::text::formatDate(pf::Clock::current().now(), "yyyy/MM/dd")));
        ZkConfigration::MessageBox_title(kTextTrafficResetDone, std::nullopt);
        // Reloads after the writes above, because the cells read the figures and the reset time
        // again while they are made.
        tableViewTraffic_->reloadData();
        config->saveFileDic();
    }
}

// ---- Site choice -------------------------------------------------------------------------------

void ZkSettingPage::initServerChoiceData() {
    // Makes the two buttons and the two fixed cells of the site tab; the site rows follow in
    // loadServersFromConfig(). The lists are emptied, so the tab starts without sites.
    serverNameList_.clear();
    serverListAll_.clear();
    std::weak_ptr<ZkSettingPage> weak = std::static_pointer_cast<ZkSettingPage>(shared_from_this());
    confirmBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // The table of this tab ends at y 410 and the view at 480, so the button stands between them
    // at 430 to 460.
    confirmBtn_->setFrame({60, 430, 300, 30});
    confirmBtn_->setTitle_forState(ZkServerChoiceView::kTextConfirm, pf::ControlStateNormal);
    confirmBtn_->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    confirmBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_btn_bg2"),
                                             pf::ControlStateNormal);
    confirmBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("trade_btn_bg2_high"),
                                             pf::ControlStateHighlighted);
    confirmBtn_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    // The page owns the button, so the handler captures the page weakly; a strong capture would
    // keep both alive for good.
    confirmBtn_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) me->setDone();
        },
        pf::ControlEventTouchUpInside);
    viewSpeed_->addSubview(confirmBtn_);

    speedBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    speedBtn_->setFrame({305, 10, 50, 30});
    speedBtn_->setTitle_forState(ZkServerChoiceView::kTextStart, pf::ControlStateNormal);
    speedBtn_->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kOnQueryButton), pf::ControlStateNormal);
    speedBtn_->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kOnQueryButton),
        pf::ControlStateHighlighted);
    speedBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("query_btn"),
                                           pf::ControlStateNormal);
    speedBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile("query_btn_high"),
                                           pf::ControlStateHighlighted);
    speedBtn_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(14));
    speedBtn_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) me->onStartButtonClick();
        },
        pf::ControlEventTouchUpInside);
    speedCell_ = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "speedtest");
    speedCell_->textLabel()->setText(ZkServerChoiceView::kTextSpeedTest);
    speedCell_->textLabel()->setFont(ZkConfigration::systemFontOfSize(18));
    speedCell_->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    // The start button sits in the single row of section 1. The table gets this same cell each
    // time, so the button's enabled state survives a reload.
    speedCell_->contentView()->addSubview(speedBtn_);
    emptyCell_ = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "nosite");
    emptyCell_->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

// Takes the same steps as the site view's loader, but gives each row this page's layout and makes
// the page its delegate. Carriers without a valid entry are skipped, so names and rows are either
// both empty or both filled. Dropping the old rows also cuts off a running test: its late answers
// come from rows that are no longer listed.
void ZkSettingPage::loadServersFromConfig() {
    serverNameList_.clear();
    serverListAll_.clear();
    currentcell_.reset();
    bestServerChoiceCell_.reset();
    std::weak_ptr<ZkSettingPage> weak = std::static_pointer_cast<ZkSettingPage>(shared_from_this());
    for (const auto& carrier : ZkServerChoiceView::kCarriers) {
        auto list = ZkServerChoiceView::ipListWithString(textSetting(carrier.listKey));
        if (!list) continue;
        serverNameList_.emplace_back(carrier.name);
        for (const auto& entry : *list) {
            auto cell = ZkServerChoiceCell::init();
            cell->setTrafficSpeedFrameInSettingPage();
            cell->setChoiceIpAddress(entry);
            // Weak, because the page owns the rows; a row that outlives the page inside a test
            // thread then has nobody to report to.
            cell->setCelldelegate(weak);
            serverListAll_.push_back(std::move(cell));
        }
    }
    // Picks the current carrier and row from the lists just filled, so it follows the loop and
    // precedes the reload that shows the marks.
    displayCurrentServers();
    speedBtn_->setEnabled(!serverNameList_.empty());
    tableViewSpeed_->reloadData();
}

// Does nothing while the button is off, so a second test cannot start on top of a running one. The
// timer is made once and kept for later tests.
void ZkSettingPage::onStartButtonClick() {
    if (serverListAll_.empty() || !speedBtn_->isEnabled()) return;
    if (!refreshTimer_) {
        std::weak_ptr<ZkSettingPage> weak =
            std::static_pointer_cast<ZkSettingPage>(shared_from_this());
        refreshTimer_ =
            pf::Timer::scheduled(ZkServerChoiceView::kCheckInterval, true, [weak](pf::Timer&) {
                if (auto me = weak.lock()) me->setSpeedBtnStatus();
            });
    }
    bestServerChoiceCell_.reset();
    // Raised before the threads start, so they carry the new number and answers of an earlier test
    // no longer match. The threads get only the row and this number; results reach the page
    // through the row's delegate, and the first one is chosen and written by the inherited
    // respondNetWorkSpeed().
    ++testId_;
    for (const auto& row : serverListAll_) ZkServerChoiceView::startSpeedTestThread(row, testId_);
    speedBtn_->setEnabled(false);
    speedstart_ = pf::Clock::current().now();
}

// Runs on the timer's ticks, 5 seconds apart. For a start 3 seconds after a tick, the next ticks
// come 2, 7 and 12 seconds into the test; the last of these is the first to reach the 8 seconds
// and enables the button.
void ZkSettingPage::setSpeedBtnStatus() {
    if (serverNameList_.empty() || speedBtn_->isEnabled()) return;
    if (pf::Clock::current().now() - speedstart_ >= ZkServerChoiceView::kRestartAfter)
        speedBtn_->setEnabled(true);
}

void ZkSettingPage::setDone() {
    // There is no host to tell here, so without sites the button does nothing.
    if (serverNameList_.empty()) return;
    auto current = currentcell_.lock();
    // A row can be current without being marked as clicked, and the weak pointer is empty once its
    // row is gone; in both cases the user is asked to choose and nothing is written.
    if (!current || !current->isClicked()) {
        ZkConfigration::MessageBox(ZkServerChoiceView::kTextChooseOne);
        return;
    }
    // Stores the address of the row together with the code of the current carrier. The message
    // follows the write, so it appears only after the setting was changed.
    writeChoice(*current);
    ZkConfigration::MessageBox(kTextSiteChanged);
}
