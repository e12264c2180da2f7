#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/ZkCheckBoxWidgets.h"

class ZkBookReadItem;

// The owner of read-and-agree items, told of every click on an item's check box.
class ReadButtonClickDelegate {
public:
    virtual ~ReadButtonClickDelegate() = default;
    virtual void checked(ZkBookReadItem& item) = 0;
};

// One contract document: its name, "阅读" that opens it (message 2027) and the check box "read
// and agreed". Main thread only.
class ZkBookReadItem : public pf::View, public ZkCheckBoxWidgetsDelegate {
public:
    static constexpr uint32_t kMsgShowDocument = 2027;
    static constexpr const char* kAgreed = "已阅读同意上述内容";

    static std::shared_ptr<ZkBookReadItem> init();
    std::string className() const override { return "ZkBookReadItem"; }
    // The document's link for a fund: every "xxxx" of the template replaced by the code,
    // percent-encoded. None for a code that is not letters and digits.
    static std::optional<std::string> linkForCode(const std::string& templateUrl,
                                                  const std::string& code);

    void setContent(const std::string& content);
    void setFrame(const pf::Rect& frame) override;
    void readFile();
    void onCheckBoxClick(ZkCheckBoxWidgets& box) override;

    const std::string& readButtonUrl() const { return _readButtonUrl; }
    void setReadButtonUrl(std::string url) { _readButtonUrl = std::move(url); }
    const std::string& oldReadButtonUrl() const { return _oldReadButtonUrl; }
    void setOldReadButtonUrl(std::string url) { _oldReadButtonUrl = std::move(url); }
    const std::shared_ptr<ZkCheckBoxWidgets>& check() const { return _check; }
    const std::shared_ptr<pf::Label>& titleLable() const { return _titleLabel; }
    const std::shared_ptr<pf::Button>& readButton() const { return _readButton; }
    void setDelegate(std::weak_ptr<ReadButtonClickDelegate> delegate) {
        _delegate = std::move(delegate);
    }

private:
    void build();

    std::shared_ptr<pf::Label> _titleLabel;
    std::shared_ptr<pf::Button> _readButton;
    std::shared_ptr<ZkCheckBoxWidgets> _check;
    std::string _readButtonUrl, _oldReadButtonUrl;
    std::weak_ptr<ReadButtonClickDelegate> _delegate;
};
