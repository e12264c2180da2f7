/*
 * Builds a grid of text buttons from the shared futures model and turns a tap into a message that
 * opens a list page. Creation lays out the buttons and files a record under the market's name in
 * the view's map. A tap comes back by that name: the button's title finds the record, whose
 * configure ID gives the page type sent along with the newly made page.
 */
#include "home/ZkFuturesMarketView.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "quote/ZkFuturesMarketModels.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::shared_ptr<ZkFuturesMarketView> ZkFuturesMarketView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<ZkFuturesMarketView>(frame);
    view->setBackgroundColor(pf::Color::clear());
    view->setDecelerationRate(0.99);
    view->setClipsToBounds(true);
    view->setIndicatorStyle(static_cast<pf::ScrollViewIndicatorStyle>(1));
    view->setShowsVerticalScrollIndicator(true);
    view->setCanCancelContentTouches(false);
    view->setScrollEnabled(true);
    // Needs a view already owned by a shared_ptr, because the buttons are made through
    // shared_from_this; from the constructor that would throw.
    view->createFuturesMarketLables();
    return view;
}

// Only the start of the name counts. Any other name, including the empty one of a market whose
// bourse was not found, falls through to 2-4-4.
std::string ZkFuturesMarketView::configureIDOfBourseName(const std::string& name) {
    if (startsWith(name, "上海")) return "2-4-5";
    if (startsWith(name, "大连")) return "2-4-3";
    if (startsWith(name, "郑州")) return "2-4-2";
    if (startsWith(name, "我的自选")) return "2-4-1";
    if (startsWith(name, "证券")) return "2-11";
    return "2-4-4";
}

// Takes the IDs given by configureIDOfBourseName: a bourse starting with 大连 goes to 2-4-3 and from
// there to 1004. An unknown ID gives 0.
uint32_t ZkFuturesMarketView::marketPageTypeOfConfigureID(const std::string& id) {
    if (id == "2-4-5") return 1002;
    if (id == "2-4-3") return 1004;
    if (id == "2-4-2") return 1003;
    if (id == "2-4-4") return 1001;
    if (id == "2-4-1") return 9000;
    if (id == "2-11") return 1005;
    return 0;
}

void ZkFuturesMarketView::createFuturesMarketLables() {
    markets_.clear();
    auto model = ZkFuturesMarketModels::sharedManager();
    if (!model) return;
    const auto& list = model->getAllFutureaMarketList();
    const auto& bourses = model->getFuturesDic();
    double x = -10, y = 2;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& market = list[i];
        // Index 6 starts the second row at x -10, y 70, and index 7 steps to x 110. The step comes
        // before the null check, so a null market leaves its cell blank and later ones keep their
        // places.
        if (i > 0 && i % 6 != 0) x += 120;
        if (i > 0 && i % 6 == 0) {
            y += 68;
            x = -10;
            addSubview(createSeparateLineByFrame({0, y, 725, 2}));
        }
        if (!market) continue;
        addSubview(createMarketButtonByFrame_name({x, y, 150, 68}, market->marketName()));
        auto record = std::make_shared<ZkSecondMarketModel>();
        record->setMarketID(market->marketID());
        record->setMarketName(market->marketName());
        record->setBourseID(market->bourseID());
        if (bourses) {
            auto it = bourses->entries.find(market->bourseID());
            if (it != bourses->entries.end() && it->second)
                record->setBourseName(it->second->bourseName());
        }
        record->setConfigureID(configureIDOfBourseName(record->bourseName()));
        // The name is the key because a tap brings back nothing but the title; for a repeated name
        // the later record stays.
        markets_[market->marketName()] = record;
    }
    // With 8 markets y ends at 70, so the closing line lies at 138, which is also the content
    // height, 2 + 68 * 2. A full last row gets no line.
    if (list.size() % 6 != 0) addSubview(createSeparateLineByFrame({0, y + 68, 725, 2}));
    const size_t rows = (list.size() + 5) / 6;
    setContentSize({0, 2 + 68.0 * static_cast<double>(rows)});
}

std::shared_ptr<pf::Button> ZkFuturesMarketView::createMarketButtonByFrame_name(
    const pf::Rect& frame, const std::string& name) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle_forState(name, pf::ControlStateNormal);
    button->setTitleColor_forState(ZkConfigration::uiColorFromString("#898989"),
                                   pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkConfigration::systemFontOfSize(18));
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->titleLabel()->setMinimumFontSize(12);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("home_futures_selected"),
                                        pf::ControlStateHighlighted);
    // Held weakly so that a button inside the view does not keep the view alive through its own
    // action.
    std::weak_ptr<ZkFuturesMarketView> weak =
        std::static_pointer_cast<ZkFuturesMarketView>(shared_from_this());
    button->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            auto me = weak.lock();
            if (auto b = dynamic_cast<pf::Button*>(&sender); me && b) me->marketBtnPress(*b);
        },
        pf::ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<pf::ImageView> ZkFuturesMarketView::createSeparateLineByFrame(
    const pf::Rect& frame) {
    auto line = pf::ImageView::withFrame(frame);
    line->setImage(ZkConfigration::getImgFile("line_zixun"));
    return line;
}

void ZkFuturesMarketView::marketBtnPress(pf::Button& button) {
    const std::string name = button.titleForState(pf::ControlStateNormal);
    auto it = markets_.find(name);
    auto message = ZkMessage::create(kMessageMarketPage);
    pf::Value::Dictionary params;
    params["marketName"] = pf::Value(name);
    auto page = ZkComponentFactory::createAndRegComponent_withParam_ID(
        "futurelistpage", pf::Value(params), "futurelistpage");
    // A title without a record still opens the page, with type 0.
    const uint32_t type =
        it == markets_.end() ? 0 : marketPageTypeOfConfigureID(it->second->configureID());
    message->params()["marketpagetype"] = pf::Value(static_cast<int64_t>(type));
    if (!page) return;
    message->params()["targetpage"] = pf::Value(page);
    ZkMessageCenter::sendMessage(message);
}
