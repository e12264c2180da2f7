#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

// Told of the pinch steps of a text area; both optional.
class getButtonDelegate {
public:
    virtual ~getButtonDelegate() = default;
    virtual void getEnlargeButton(int32_t amount) { (void)amount; }
    virtual void getReduceButton(int32_t amount) { (void)amount; }
};

// The scrolling text area of an article: scrolls like any scroll view and also reads a two-finger
// pinch, reported in steps to its listener. Main thread only.
class ZkContentScrollView : public pf::ScrollView {
public:
    // A change of the squared finger distance beyond this many square points makes one step.
    static constexpr double kPinchStep = 160;

    using pf::ScrollView::ScrollView;
    std::string className() const override { return "ZkContentScrollView"; }

    std::weak_ptr<getButtonDelegate> buttonDelegate() const { return buttonDelegate_; }
    void setButtonDelegate(std::weak_ptr<getButtonDelegate> d) { buttonDelegate_ = std::move(d); }
    float lastDistance() const { return lastDistance_; }

    void touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

private:
    std::optional<double> squaredDistance(const pf::TouchSet& touches,
                                          const pf::TouchEvent& event) const;
    float lastDistance_ = 0;
    std::weak_ptr<getButtonDelegate> buttonDelegate_;
};

// The view that shows one article's text, in the kind its record gives: 1 the article page
// (source and date over the text, the font-size bar under it), 2 the information centre (a
// title bar with the headline), 3 the F10 page (the text alone, light grey). The text is always
// shown as plain text. Main thread only.
class ZkInformationDetailWidget : public pf::View, public getButtonDelegate {
public:
    static constexpr int kTextTag = 10003;
    static constexpr float kFirstFontSize = 16;
    static constexpr float kMinFontSize = 14;
    static constexpr float kMaxFontSize = 24;
    static constexpr float kFontStep = 2;
    static constexpr const char* kTextFont = "Verdana";
    static constexpr const char* kSourceFormat = "[ 来源 ] ";

    explicit ZkInformationDetailWidget(const pf::Rect& frame);
    static std::shared_ptr<ZkInformationDetailWidget> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInformationDetailWidget"; }

    // "pageData": a ZkDetailPageData; copied whole (the F10 form only its content and kind).
    void SetDetailPageConent(const pf::Value::Dictionary& dictionary);
    void SetF10DetailPageConent(const pf::Value::Dictionary& dictionary);
    void CleanDetailPageContent();
    void CleanF10DetailPageConent();
    void reloadContentView();

    void EnlargeBtnTouched();
    void DeduceBtnTouched();
    void getEnlargeButton(int32_t amount) override;
    void getReduceButton(int32_t amount) override;
    void changeButtonBackground();

    // The F10 page's resize: the view at (0, 70) of that size, the text area inside it.
    void adjustForContentSize(pf::Size size);
    void adjustForWebContentSize(pf::Size size);
    // The web form: the text as an HTML page of paragraphs, each escaped so that nothing of the
    // server's text is read as markup.
    void reloadWebContentView();
    static int fontHeightWithSize(double size);
    // The page reloadWebContentView loads for a text.
    static std::string webPageOfContent(const std::string& content, double width, double height);

    const std::string& serialNO() const { return serialNO_; }
    const std::string& contentTitle() const { return contentTitle_; }
    const std::string& date() const { return date_; }
    const std::string& source() const { return source_; }
    const std::optional<std::string>& content() const { return content_; }
    int32_t type() const { return type_; }
    float contentFontSize() const { return contentFontSize_; }

    const std::shared_ptr<pf::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<pf::Label>& sourceLabel() const { return sourceLabel_; }
    const std::shared_ptr<ZkContentScrollView>& contentScrollView() const {
        return contentScrollView_;
    }
    // None until the first reload with content.
    std::shared_ptr<pf::Label> txtContent() const;
    const std::shared_ptr<pf::ImageView>& bkEnlargeOrReduceView() const {
        return bkEnlargeOrReduceView_;
    }
    const std::shared_ptr<pf::Button>& btnEnlargeFont() const { return btnEnlargeFont_; }
    const std::shared_ptr<pf::Button>& btnReduceFont() const { return btnReduceFont_; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<pf::ImageView>& bkImageviewTop() const { return bkImageview_top_; }
    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }

private:
    void build();
    void copyRecord(const pf::Value::Dictionary& dictionary, bool whole);
    void layoutText();
    void applyFontSize(float size);

    std::string serialNO_;
    std::string contentTitle_;
    std::string date_;
    std::string source_;
    std::optional<std::string> content_;
    int32_t type_ = 0;
    float contentFontSize_ = kFirstFontSize;

    std::shared_ptr<pf::Label> dateLabel_;
    std::shared_ptr<pf::Label> sourceLabel_;
    std::shared_ptr<ZkContentScrollView> contentScrollView_;
    std::shared_ptr<pf::ImageView> bkEnlargeOrReduceView_;
    std::shared_ptr<pf::Button> btnEnlargeFont_;
    std::shared_ptr<pf::Button> btnReduceFont_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<pf::ImageView> bkImageview_top_;
    std::shared_ptr<pf::WebView> webView_;
};
