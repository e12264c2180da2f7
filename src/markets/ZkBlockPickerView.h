#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace pf {
class BarButtonItem;
class Button;
class NavigationItem;
}  // namespace pf
class ZkBlockPickerView;
class ZkNavigationBar;

// The listener of a finished sector choice.
class ZkBlockPickerViewDelegate {
public:
    virtual ~ZkBlockPickerViewDelegate() = default;
    // The user chose `secondName` in the group `firstName`; both are stored in the user data
    // store before this is called.
    virtual void blockPicker_firstBlockLavel_secondBlockLavel(ZkBlockPickerView& picker,
                                                              const std::string& firstName,
                                                              const std::string& secondName) = 0;
};

// The two-step sector picker: a group of the first level, then one sector of that group. Names
// come from the access service's block query (205, sender id 1000) and are kept in the user
// data store's sector tree, so that a level once received is not asked for again in this run.
// The picker never closes itself; its owner shows it, calls setBlockLevel(1) and forwards
// componentDidDisappear. Main thread only.
class ZkBlockPickerView : public pf::View,
                          public ZkNetworkListener,
                          public pf::TableViewDataSource,
                          public pf::TableViewDelegate {
public:
    static constexpr int32_t kSenderId = 1000;
    static constexpr double kBarHeight = 44;
    static constexpr double kRowHeight = 44;
    static constexpr const char* kFirstLevelTitle = "板块列表";
    static constexpr const char* kCellIdentifier = "blockNameCell";

    explicit ZkBlockPickerView(const pf::Rect& frame);
    ~ZkBlockPickerView() override;
    // Builds the bar, the back button and both tables; level 0, nothing requested.
    static std::shared_ptr<ZkBlockPickerView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkBlockPickerView"; }

    void setFrame(const pf::Rect& frame) override;
    // Stores the level, shows it and fills it from the tree or the server.
    void setBlockLevel(int32_t level);
    int32_t blockLevel() const { return _blockLevel; }
    std::weak_ptr<ZkBlockPickerViewDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkBlockPickerViewDelegate> delegate) {
        _delegate = std::move(delegate);
    }
    void componentDidDisplay() { setBlockLevel(1); }
    // Stops listening for answers.
    void componentDidDisappear();
    void backButtonPressed();

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    const std::shared_ptr<ZkNavigationBar>& navigationBar() const { return _navigationBar; }
    const std::shared_ptr<pf::NavigationItem>& navigationItem() const { return _navigationItem; }
    const std::shared_ptr<pf::Button>& backButton() const { return backButtonView_; }
    const std::shared_ptr<pf::TableView>& firstBlockTable() const { return _firstBlockTable; }
    const std::shared_ptr<pf::TableView>& secondBlockTable() const { return _secondBlockTable; }
    const std::vector<std::string>& firstBlockArray() const { return _firstBlockArray; }
    const std::vector<std::string>& secondBlockArray() const { return _secondBlockArray; }
    const std::string& selectedFirstBlock() const { return _selectedFirstBlock; }
    const std::string& selectedSecondBlock() const { return _selectedSecondBlock; }

private:
    void build();
    void layOut();
    void changeDisplayStyle();
    void getBlockList();
    void requestBlock();
    void receiveBlock(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<ZkNavigationBar> _navigationBar;
    std::shared_ptr<pf::NavigationItem> _navigationItem;
    std::shared_ptr<pf::BarButtonItem> _backButton;
    std::shared_ptr<pf::Button> backButtonView_;
    int32_t _blockLevel = 0;
    std::shared_ptr<pf::TableView> _firstBlockTable;
    std::vector<std::string> _firstBlockArray;
    std::shared_ptr<pf::TableView> _secondBlockTable;
    std::vector<std::string> _secondBlockArray;
    std::string _selectedFirstBlock;
    std::string _selectedSecondBlock;
    std::weak_ptr<ZkBlockPickerViewDelegate> _delegate;
};
