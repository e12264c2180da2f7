/*
 * Lets the user choose a sector in two steps, using two tables that fill the same area below a
 * navigation bar. The current level decides which table shows, which list is loaded and how a tap
 * or a network answer is read, so level changes go through setBlockLevel. Lists come from the
 * sector tree kept in the shared configuration; a level missing there is requested, and its answer
 * is written back to the tree for later showings. A tap at the second level stores both names and
 * then tells the delegate.
 */
#include "markets/ZkBlockPickerView.h"

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkNavigationBar.h"
#include "markets/ZkBlockModel.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"

// Only sets the frame. The parts are added by build(), which needs shared_from_this() and so
// cannot run here; create pickers through initWithFrame.
ZkBlockPickerView::ZkBlockPickerView(const pf::Rect& frame) : pf::View(frame) {}

ZkBlockPickerView::~ZkBlockPickerView() {
    // Removal goes by address, since shared_from_this() no longer works in a destructor. The cast
    // matters: with several base classes, the listener part may sit at another address than the
    // object itself.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkBlockPickerView> ZkBlockPickerView::initWithFrame(const pf::Rect& frame) {
    auto picker = std::make_shared<ZkBlockPickerView>(frame);
    picker->build();
    return picker;
}

void ZkBlockPickerView::build() {
    // The bar and both tables start with empty frames; the layOut() call at the end of build()
    // gives them their real ones.
    _navigationBar = ZkNavigationBar::initWithFrame({});
    _navigationBar->setBarStyle(pf::BarStyle::Black);
    _navigationItem = pf::NavigationItem::withTitle("");
    _navigationBar->pushNavigationItem_animated(_navigationItem, false);
    addSubview(_navigationBar);

    backButtonView_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    auto normal = ZkConfigration::getImgFile("btn_a_selected");
    backButtonView_->setBackgroundImage_forState(normal, pf::ControlStateNormal);
    backButtonView_->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_a"),
                                                 pf::ControlStateHighlighted);
    // If the image cannot be loaded the button still gets a usable 70 by 30 area.
    const pf::Size size = normal ? normal->size() : pf::Size{70, 30};
    backButtonView_->setFrame({0, 0, size.width, size.height});
    backButtonView_->setTitle_forState(kFirstLevelTitle, pf::ControlStateNormal);
    backButtonView_->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
    backButtonView_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(12));
    // The picker owns the button and the button holds this action, so capturing a shared pointer
    // would keep the picker alive for good.
    std::weak_ptr<ZkBlockPickerView> weak =
        std::static_pointer_cast<ZkBlockPickerView>(shared_from_this());
    backButtonView_->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->backButtonPressed();
        },
        pf::ControlEventTouchUpInside);
    // Kept in a member because changeDisplayStyle takes the item off the bar at level 1 and puts
    // the same one back at level 2.
    _backButton = pf::BarButtonItem::withCustomView(backButtonView_);
    _navigationItem->setLeftBarButtonItem(_backButton);

    auto self = std::static_pointer_cast<ZkBlockPickerView>(shared_from_this());
    // Looping over the addresses of the two members gives both tables the same setup. The picker
    // serves both, so its callbacks go by the level or by the table passed in.
    for (auto* table : {&_firstBlockTable, &_secondBlockTable}) {
        *table = pf::TableView::initWithFrame_style({}, pf::TableViewStyle::Grouped);
        (*table)->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
        (*table)->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
        addSubview(*table);
    }
    layOut();
}

void ZkBlockPickerView::setFrame(const pf::Rect& frame) {
    // The base class must store the new frame first, because layOut() reads bounds().
    pf::View::setFrame(frame);
    layOut();
}

// The null checks let a frame change arrive before build() has made the parts.
void ZkBlockPickerView::layOut() {
    const pf::Rect b = bounds();
    if (_navigationBar) _navigationBar->setFrame({0, 0, b.width(), kBarHeight});
    // Both tables get the same area, as one of them is hidden. A picker lower than the bar gives
    // them height 0 instead of a negative one.
    const pf::Rect rest{0, kBarHeight, b.width(), std::max(0.0, b.height() - kBarHeight)};
    if (_firstBlockTable) _firstBlockTable->setFrame(rest);
    if (_secondBlockTable) _secondBlockTable->setFrame(rest);
}

// Entry point for each showing and each change of level. For level 2, _selectedFirstBlock must be
// set beforehand, since it serves as the title, the key into the tree and the name in the request.
// A level other than 1 or 2 changes neither the display nor the lists.
void ZkBlockPickerView::setBlockLevel(int32_t level) {
    _blockLevel = level;
    changeDisplayStyle();
    getBlockList();
}

void ZkBlockPickerView::changeDisplayStyle() {
    if (_blockLevel == 1) {
        _navigationItem->setTitle(kFirstLevelTitle);
        _firstBlockTable->setHidden(false);
        _secondBlockTable->setHidden(true);
        // There is nothing to go back to at the first level, so the bar loses its left button.
        _navigationItem->setLeftBarButtonItem(nullptr);
    } else if (_blockLevel == 2) {
        _navigationItem->setTitle(_selectedFirstBlock);
        _firstBlockTable->setHidden(true);
        _secondBlockTable->setHidden(false);
        _navigationItem->setLeftBarButtonItem(_backButton);
    }
}

void ZkBlockPickerView::getBlockList() {
    // A copy of the vector, though its nodes are still shared with the configuration.
    const auto tree = ZkSysConfig::stockBlocks();
    if (_blockLevel == 1) {
        // Emptied even when the tree has nothing to offer, because receiveBlock appends to this
        // list.
        _firstBlockArray.clear();
        if (!tree.empty()) {
            for (const auto& node : tree) {
                if (node) _firstBlockArray.push_back(node->blockName());
            }
            // The table is reused between showings, so it is scrolled back to the top before the
            // new names load.
            _firstBlockTable->setContentOffset({0, 0});
            _firstBlockTable->reloadData();
            return;
        }
        requestBlock();
    } else if (_blockLevel == 2) {
        _secondBlockArray.clear();
        for (const auto& node : tree) {
            // A group without sectors counts as not loaded yet, so it falls through to the request
            // below instead of showing an empty list.
            if (!node || node->blockName() != _selectedFirstBlock || node->subBlocks().empty())
                continue;
            for (const auto& sub : node->subBlocks()) {
                if (sub) _secondBlockArray.push_back(sub->blockName());
            }
            _secondBlockTable->setContentOffset({0, 0});
            _secondBlockTable->reloadData();
            return;
        }
        requestBlock();
    }
}

void ZkBlockPickerView::requestBlock() {
    auto packet = ZkBlockQuery::init();
    packet->setBlockName(_blockLevel == 2 ? _selectedFirstBlock : std::string());
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // The mark by which onNetResponse recognises answers to the picker's own requests.
    event->setSenderId(kSenderId);
    // A dynamic cast is used to get from the view side of the object to its listener base, which
    // is a separate branch of the class.
    auto self = std::dynamic_pointer_cast<ZkNetworkListener>(shared_from_this());
    ZkNetworkController::sendRequest_Delegate(event, self);
}

void ZkBlockPickerView::componentDidDisappear() {
    // Stops answers to a picker that is off screen. It can be shown again, as each request passes
    // the picker along as listener anew.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

void ZkBlockPickerView::backButtonPressed() {
    if (_blockLevel == 2) setBlockLevel(1);
}

bool ZkBlockPickerView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // False leaves the event to others. After an error the tree still lacks the level, so the next
    // setBlockLevel for it asks again.
    if (!event || event->getErrorNO() != 0 || event->getSenderId() != kSenderId) return false;
    receiveBlock(event);
    return true;
}

// Writes the names to the shared tree and to the list on screen, so that both hold the same
// sectors in the same order. A missing body or column gives no names and just reloads the table.
void ZkBlockPickerView::receiveBlock(const std::shared_ptr<ZkNetEvent>& event) {
    std::vector<std::string> names;
    if (auto body = event->getMessageBody()) {
        auto answer = ZkBlockQuery::initWithStream(body);
        if (answer && answer->isExistsColumn("block_name")) {
            for (const auto& name : answer->getBlockNames()) {
                if (!name.empty()) names.push_back(name);
            }
        }
    }
    // The answer carries no mark of the level that asked: it fills the level shown now.
    auto store = ZkSysConfig::sharedManager();
    if (_blockLevel == 1) {
        // Appending is enough because getBlockList asks at this level when the tree is empty and
        // has cleared the list by then.
        for (const auto& name : names) {
            store->_stockBlocks().push_back(std::make_shared<ZkBlockModel>(name));
            _firstBlockArray.push_back(name);
        }
        _firstBlockTable->reloadData();
    } else if (_blockLevel == 2) {
        // Nodes are matched by name, and the last match is used. If the chosen group is not in the
        // tree, the names are dropped and the table reloads without them.
        std::shared_ptr<ZkBlockModel> group;
        for (const auto& node : store->_stockBlocks()) {
            if (node && node->blockName() == _selectedFirstBlock) group = node;
        }
        if (group) {
            std::vector<std::shared_ptr<ZkBlockModel>> subs;
            for (const auto& name : names) {
                subs.push_back(std::make_shared<ZkBlockModel>(name));
                _secondBlockArray.push_back(name);
            }
            // Replaces the group's sectors as a whole. The node is shared with the configuration,
            // so the next visit to this group finds them there and sends no request.
            group->setSubBlocks(std::move(subs));
        }
        _secondBlockTable->reloadData();
    }
}

// The count follows the level, not the table that asks, so a hidden table is given the visible
// list's count.
int ZkBlockPickerView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    if (_blockLevel == 1) return static_cast<int>(_firstBlockArray.size());
    if (_blockLevel == 2) return static_cast<int>(_secondBlockArray.size());
    return 0;
}

std::shared_ptr<pf::TableViewCell> ZkBlockPickerView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = pf::TableViewCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                kCellIdentifier);
    const bool first = &tableView == _firstBlockTable.get();
    const auto& names = first ? _firstBlockArray : _secondBlockArray;
    // The names follow the table while the row count follows the level, so a row may lie past the
    // end of this list; it then gets an empty text instead of an invalid read.
    cell->textLabel()->setText(path.row >= 0 && path.row < static_cast<int>(names.size())
                                   ? names[static_cast<size_t>(path.row)]
                                   : std::string());
    // Set for each row, like the text, because a reused cell keeps what it showed before. The
    // arrow marks names that open a second level.
    cell->setAccessoryType(first ? pf::TableViewCellAccessoryType::DisclosureIndicator
                                 : pf::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> ZkBlockPickerView::tableView_heightForRowAtIndexPath(pf::TableView&,
                                                                           const pf::IndexPath&) {
    return kRowHeight;
}

// Reads a tap by the current level. Tapping "X" in the first list opens its sectors; tapping "Y"
// there stores X as level 1 and Y as level 2 and passes both on.
void ZkBlockPickerView::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                          const pf::IndexPath& path) {
    if (_blockLevel == 1) {
        if (path.row < 0 || path.row >= static_cast<int>(_firstBlockArray.size())) return;
        // Must come before setBlockLevel(2), which uses this name for the title and the lookup.
        _selectedFirstBlock = _firstBlockArray[static_cast<size_t>(path.row)];
        setBlockLevel(2);
        return;
    }
    if (_blockLevel != 2) return;
    // The owner closes the picker; its next showing starts from the first level.
    _blockLevel = 1;
    // The level has already gone back to 1 here, so even a row out of range leaves the picker
    // ready for a new start.
    if (path.row < 0 || path.row >= static_cast<int>(_secondBlockArray.size())) return;
    _selectedSecondBlock = _secondBlockArray[static_cast<size_t>(path.row)];
    // Both names are stored before the delegate is told, so the choice is kept even if the
    // delegate no longer exists. ZkBlockPage reads the two back when it is displayed.
    ZkSysConfig::setBlockName_withLevel(_selectedFirstBlock, 1);
    ZkSysConfig::setBlockName_withLevel(_selectedSecondBlock, 2);
    if (auto delegate = _delegate.lock())
        delegate->blockPicker_firstBlockLavel_secondBlockLavel(*this, _selectedFirstBlock,
                                                               _selectedSecondBlock);
}
