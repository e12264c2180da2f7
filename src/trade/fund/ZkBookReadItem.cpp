/*
 * Shows one contract document as a row and turns its two clicks into outgoing events: the read
 * button posts the document's title and link to the message centre, and the agreement box tells
 * the delegate. A row has to come from init, because its children exist only once build has run.
 * The owner then supplies the name through setContent and the link through setReadButtonUrl.
 */
#include "trade/fund/ZkBookReadItem.h"

#include <cstdio>

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "platform/base/Text.h"

// build calls shared_from_this, which needs a shared_ptr that already owns the item, so this step
// cannot move into the constructor.
std::shared_ptr<ZkBookReadItem> ZkBookReadItem::init() {
    auto item = std::make_shared<ZkBookReadItem>();
    item->build();
    return item;
}

// With the template "doc_xxxx.pdf", the code "000001" gives "doc_000001.pdf", while "00-01" is
// refused at its dash and gives none.
std::optional<std::string> ZkBookReadItem::linkForCode(const std::string& templateUrl,
                                                       const std::string& code) {
    // The code comes from the server and goes into a link: only letters and digits are a code.
    if (code.empty()) return std::nullopt;
    std::string encoded;
    for (unsigned char c : code) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return std::nullopt;
        encoded += static_cast<char>(c);
    }
    // Letters and digits need no escape; the encoding is the code itself.
    return pf::text::replaceAll(templateUrl, "xxxx", encoded);
}

void ZkBookReadItem::build() {
    auto self = std::static_pointer_cast<ZkBookReadItem>(shared_from_this());
    std::weak_ptr<ZkBookReadItem> weak = self;
    _titleLabel = pf::Label::withFrame({});
    _titleLabel->setFont(pf::Font::systemFontOfSize(13));
    _titleLabel->setTextAlignment(pf::TextAlignment::Right);
    _titleLabel->setBackgroundColor(pf::Color::clear());
    addSubview(_titleLabel);
    _readButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _readButton->setTitle_forState("阅读", pf::ControlStateNormal);
    _readButton->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    _readButton->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_a_selected"),
                                             pf::ControlStateNormal);
    _readButton->titleLabel()->setFont(pf::Font::systemFontOfSize(16));
    // The item owns the button and the button keeps this handler, so a strong capture would make a
    // cycle that keeps both alive.
    _readButton->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto item = weak.lock()) item->readFile();
        },
        pf::ControlEventTouchUpInside);
    addSubview(_readButton);
    _check = ZkCheckBoxWidgets::initWithFrame({});
    _check->setDeletegate(std::weak_ptr<ZkCheckBoxWidgetsDelegate>(self));
    addSubview(_check);
}

void ZkBookReadItem::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // A frame may be set before build has made the children.
    if (!_titleLabel) return;
    // The places are fixed whatever the frame: the box ends at 276 + 150 = 426, so a narrower item
    // does not hold the whole row.
    _titleLabel->setFrame({0, 0, 200, 30});
    _readButton->setFrame({210, 0, 56, 30});
    _check->setFrame({276, 0, 150, 30});
}

void ZkBookReadItem::setContent(const std::string& content) {
    _titleLabel->setText(content);
    _check->setTitle_forState(kAgreed, pf::ControlStateNormal);
    _check->titleLabel()->setFont(pf::Font::systemFontOfSize(13));
    _check->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
}

void ZkBookReadItem::readFile() {
    // Without a link or a name there is nothing to open, and the click is dropped.
    if (_readButtonUrl.empty() || _titleLabel->text().empty()) return;
    ZkMessageCenter::postMessage_withSender_invoker_parameters(
        kMsgShowDocument, weak_from_this(), {},
        {{"contentTitle", pf::Value(_titleLabel->text())}, {"url", pf::Value(_readButtonUrl)}});
}

void ZkBookReadItem::onCheckBoxClick(ZkCheckBoxWidgets&) {
    if (auto owner = _delegate.lock()) owner->checked(*this);
}
