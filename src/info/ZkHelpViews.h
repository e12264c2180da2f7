#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// The three views of the help tabs (the help page and the settings page). Each lays its
// configuration texts out once, as a scrolling column of multi-line labels; the texts are shown
// as plain text. Main thread only.

// Version lines and the about text; it also asks the access service for its version.
class ZkViewHelpAbout : public pf::View, public ZkNetworkListener {
public:
    static constexpr const char* kFormatClient = "客户端版本号：%@";
    static constexpr const char* kFormatProduct = "产品版本号：%@";
    static constexpr int kEmptyLines = 8;

    explicit ZkViewHelpAbout(const pf::Rect& frame);
    // Builds the view and sends the version request.
    static std::shared_ptr<ZkViewHelpAbout> initWithFrame(const pf::Rect& frame);
    ~ZkViewHelpAbout() override;

    std::string className() const override { return "ZkViewHelpAbout"; }

    void _displayContent();
    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    const std::vector<std::string>& contentArray() const { return contentArray_; }
    const std::shared_ptr<pf::Label>& orvoVersionlabel() const { return orvoVersionlabel_; }
    const std::shared_ptr<pf::ScrollView>& contentView() const { return contentView_; }

private:
    std::vector<std::string> contentArray_;
    std::shared_ptr<pf::Label> orvoVersionlabel_;
    std::shared_ptr<pf::ScrollView> contentView_;
    // The version request's own id, so that no other answer is taken for it.
    int32_t versionEventId_ = -1;
};

// The disclaimer text.
class ZkViewHelpStatement : public pf::View {
public:
    static constexpr const char* kTextNoData = "配置文件里没有数据！";

    explicit ZkViewHelpStatement(const pf::Rect& frame);
    static std::shared_ptr<ZkViewHelpStatement> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkViewHelpStatement>(frame);
    }
    std::string className() const override { return "ZkViewHelpStatement"; }

    void _displayContent();
    const std::vector<std::string>& contentArray() const { return contentArray_; }
    const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }

private:
    std::vector<std::string> contentArray_;
    std::shared_ptr<pf::ScrollView> scrollView_;
};

// The service text and one dial button per hot-line number.
class ZkViewHelpCustomerService : public pf::View {
public:
    static constexpr const char* kDefaultText =
        "电话式主动客服\n"
        "欢迎拨打客服，选择以下客服热线我们将帮您拨打至客服中心。若拨打无法成功，请您手动拨打该热"
        "线，感谢您的合作！";

    explicit ZkViewHelpCustomerService(const pf::Rect& frame);
    static std::shared_ptr<ZkViewHelpCustomerService> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkViewHelpCustomerService"; }

    void _displayContent();
    void onClickTel(pf::Button& button);
    const std::vector<std::string>& contentArray() const { return contentArray_; }
    const std::vector<std::shared_ptr<pf::Button>>& telButtons() const { return telButtons_; }
    const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }

private:
    void attachActions();

    std::vector<std::string> contentArray_;
    std::vector<std::shared_ptr<pf::Button>> telButtons_;
    std::shared_ptr<pf::ScrollView> scrollView_;
};

namespace zkhelp {
// Lays the lines out as labels into the scroll view (see the views): the running top at the end.
struct LineStyle {
    pf::LineBreakMode labelBreak;
    bool labelWidthIsLineWidth;  // else the measured width
    double gap;                  // added to the running top after each line
};
double layoutLines(pf::ScrollView& scroll, const std::vector<std::string>& lines, double viewWidth,
                   const LineStyle& style);
// A configuration text cut at every backslash-n pair, after trimming.
std::vector<std::string> configLines(const std::string& text);
}  // namespace zkhelp
