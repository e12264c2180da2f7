// One picture of the pop-up widgets in their states, drawn at scale 2: the dependent-column picker
// as it opens and after a pick, the pop widget's panel, the custom pop controller, the notice
// panel and the toast, and a page before and after the keyboard avoider moved it. Set
// ZK_GALLERY_OUT to a folder to keep the picture there as widgets-popups.png (docs/ is made this
// way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/RWKeyboardUncover.h"
#include "widgets/WidgetFixture.h"
#include "widgets/ZkCustomPopController.h"
#include "widgets/ZkNoticeWidget.h"
#include "widgets/ZkPickerView.h"
#include "widgets/ZkPopWidget.h"

namespace {

using pf::Color;
using pf::Rect;

const Color kPage = Color::hex(0x1B1B1D);
const Color kText = Color::hex(0xD8D8D8);
const Color kCanvas = Color::white(0.96);

// The text is light grey for the dark pages. On a white ground the caller has to set a darker
// colour, as the market rows of the pop widget do.
std::shared_ptr<pf::Label> label(const Rect& frame, const std::string& text, double size = 18) {
    auto l = std::make_shared<pf::Label>(frame);
    l->setText(text);
    l->setTextColor(kText);
    l->setFont(pf::Font::systemFontOfSize(size));
    // A clear background that is also not opaque lets whatever lies behind the label show through
    // between the letters.
    l->setBackgroundColor(Color::clear());
    l->setOpaque(false);
    return l;
}

std::shared_ptr<pf::TextField> field(const Rect& frame, const std::string& text) {
    auto f = std::make_shared<pf::TextField>(frame);
    f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    f->setText(text);
    return f;
}

std::shared_ptr<choiceItem> item(const std::string& caption, const std::string& value) {
    return choiceItem::initWithCaption_value(caption, value);
}

// The rows keep the order given. The test reaches items by index, so reordering the lists in
// `futuresColumns` changes what those indexes mean.
std::shared_ptr<choiceGroup> group(const std::vector<std::shared_ptr<choiceItem>>& rows) {
    auto g = choiceGroup::init();
    for (const auto& r : rows) g->addItem(r);
    return g;
}

// Exchanges, their markets and some of the markets' contracts.
std::shared_ptr<choiceGroup> futuresColumns() {
    // A contract's caption and value are the same code, and it has no group below it, so the tree
    // ends at this third level.
    auto contracts = [](std::vector<std::string> codes) {
        auto g = choiceGroup::init();
        for (const auto& c : codes) g->addItem(item(c, c));
        return g;
    };
    auto cu = item("沪铜", "CU");
    cu->addSubGroup(contracts({"CU2401", "CU2402", "CU2403"}));
    auto al = item("沪铝", "AL");
    al->addSubGroup(contracts({"AL2401", "AL2402"}));
    auto m = item("豆粕", "M");
    m->addSubGroup(contracts({"M2401", "M2405", "M2409"}));
    auto y = item("豆油", "Y");
    y->addSubGroup(contracts({"Y2401", "Y2405"}));
    auto sh = item("上海期货", "SHFE");
    sh->addSubGroup(group({cu, al}));
    auto dl = item("大连商品", "DCE");
    dl->addSubGroup(group({m, y}));
    // The last exchange has no subgroup, so the tree also holds a first-column choice with nothing
    // below it.
    return group({sh, dl, item("郑州商品", "CZCE")});
}

// A window of its own with a dark page, for one scene of the picture.
class Scene {
public:
    // The member initializers have already made the window, driver and page when this body runs.
    // The page is 748 high and starts at 20, so it ends at the window's lower edge, 768.
    Scene() {
        window->setBackgroundColor(kPage);
        window->makeKeyAndVisible();
        page->setBackgroundColor(kPage);
        window->addSubview(page);
        driver.runUntilIdle();
    }
    // This also runs when an ASSERT leaves the test early, so a pop-over or alert does not stay on
    // for later scenes. The pop-over goes without animation because nothing drives this scene's
    // window afterwards.
    ~Scene() {
        if (auto popover = pf::PopoverController::visiblePopoverInWindow(*window)) {
            popover->dismissPopoverAnimated(false);
        }
        pf::AlertView::discardAllForTesting();
    }
    // Pending work is run first so that the picture shows the settled layout. The image covers the
    // whole window; `Gallery::tile` cuts out the part it needs.
    std::shared_ptr<pf::Image> shot() {
        driver.runUntilIdle();
        return window->snapshot()->makeImage();
    }
    // The box of the pop-over on screen with what it points at, and some room around.
    Rect aroundPopover(const pf::View& anchor, double pad = 16) const {
        // With no pop-over on screen the box starts as a default Rect. The anchor is converted to
        // window coordinates, the ones the window's picture is cut in.
        auto popover = pf::PopoverController::visiblePopoverInWindow(*window);
        Rect box = popover ? popover->popoverView()->frame() : Rect{};
        Rect a = anchor.convertRect_toView(anchor.bounds(), nullptr);
        return inset(box.unionWith(a), -pad);
    }
    // A negative `by` grows the rectangle on all four sides: {100, 100, 200, 50} by -16 gives {84,
    // 84, 232, 82}.
    static Rect inset(const Rect& r, double by) {
        return {r.x() + by, r.y() + by, r.width() - 2 * by, r.height() - 2 * by};
    }

    // The window has to be declared before `driver`, which is built from it.
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<pf::View> page = pf::View::withFrame({0, 20, 1024, 748});
};

// The picture: tiles of scenes in rows, each under its caption.
class Gallery {
public:
    static constexpr double kWidth = 1120;
    static constexpr double kMargin = 20;
    static constexpr double kCaption = 26;

    // The canvas has a fixed height of 1600 points, and what is drawn lower is lost. `bitmap_`
    // must stay declared before `g_`, because `g_` is constructed on it.
    Gallery() : bitmap_({kWidth, 1600}, 2), g_(bitmap_) {
        g_.setFillColor(kCanvas);
        g_.fillRect({0, 0, kWidth, 1600});
    }

    // Draws the part `from` of a window's picture, scaled, at the next place of the row.
    Rect tile(const std::string& caption, const pf::Image& shot, const Rect& from,
              double scale = 1) {
        // The caption strip lies above the picture, so the picture starts 26 points below the
        // row's top.
        const Rect to{x_, y_ + kCaption, from.width() * scale, from.height() * scale};
        // A tile that would cross the right margin starts a new row and is placed again. The check
        // on `x_` ends the recursion: a tile too wide for any row is drawn at the row's start
        // instead of wrapping forever.
        if (to.maxX() > kWidth - kMargin && x_ > kMargin) {
            newRow();
            return tile(caption, shot, from, scale);
        }
        g_.setFillColor(Color::white(0.2));
        g_.drawTextAtPoint_forWidth(caption, {x_, y_ + 4}, to.width(),
                                    pf::Font::systemFontOfSize(14),
                                    pf::LineBreakMode::TruncateTail);
        g_.saveGState();
        g_.clipToRect(to);
        // A window point p lands at to + (p - from) * scale. With from.x 100, to.x 552 and scale
        // 0.5 the shift is 502, and x 100 lands at 502 + 50 = 552. The whole window is drawn, and
        // the clip keeps only the wanted part.
        g_.translate(to.x() - from.x() * scale, to.y() - from.y() * scale);
        g_.scale(scale, scale);
        g_.drawImage(shot, {0, 0, pf::Screen::kWidth, pf::Screen::kHeight});
        // The clip and the scale end here, so the frame line is drawn whole and one point wide
        // whatever the tile's scale.
        g_.restoreGState();
        g_.setStrokeColor(Color::white(0.7));
        g_.setLineWidth(1);
        g_.strokeRect(to);
        x_ = to.maxX() + kMargin;
        // The tallest tile so far, caption included, decides where the next row begins. The
        // returned rectangle is in gallery points, so a caller can look up colours inside its
        // tile.
        rowHeight_ = std::max(rowHeight_, to.height() + kCaption);
        return to;
    }
    void newRow() {
        x_ = kMargin;
        y_ += rowHeight_ + kMargin;
        rowHeight_ = 0;
    }
    // The picture so far, cut below the last row.
    std::unique_ptr<pf::Bitmap> finish() {
        // The open row is counted here, so no `newRow` is needed before finishing. The canvas is
        // drawn at its full 1600 height to keep its proportions, and the shorter bitmap cuts off
        // the rest.
        const double height = y_ + rowHeight_ + kMargin;
        auto out = std::make_unique<pf::Bitmap>(pf::Size{kWidth, height}, 2);
        pf::Graphics g(*out);
        g.drawImage(*bitmap_.makeImage(), {0, 0, kWidth, 1600});
        return out;
    }
    const pf::Bitmap& bitmap() const { return bitmap_; }

private:
    pf::Bitmap bitmap_;
    pf::Graphics g_;
    double x_ = kMargin;
    double y_ = kMargin;
    double rowHeight_ = 0;
};

// Each scene opens a window of its own; the fixture's `window` does not appear in the picture.
class WidgetGalleryPopTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        // The scale is shared by all screens of the process, so it is set before the base fixture
        // shows its window and put back to 1 as the last step of TearDown.
        pf::Screen::setScale(2);
        WidgetFixture::SetUp();
    }
    void TearDown() override {
        auto keyboard = pf::Keyboard::shared();
        keyboard->hide();
        // Hiding starts an animation that nothing would finish, so it is dropped and the shared
        // keyboard is put at its hidden frame by hand. Otherwise the next test could start with it
        // half way.
        pf::Animation::discardAll();
        keyboard->removeFromSuperview();
        keyboard->setFrame(pf::Keyboard::hiddenFrame());
        WidgetFixture::TearDown();
        pf::Screen::setScale(1);
    }
};

// Each block's `Scene` ends at its closing brace, before the next window opens. The tiles are
// already painted into the gallery by then and do not depend on the scene.
TEST_F(WidgetGalleryPopTest, EveryPopUpWidgetInItsStates) {
    Gallery gallery;

    // The dependent-column picker: opened on the remembered choice, then after a pick in the first
    // column, which refills the two after it.
    {
        Scene scene;
        auto anchor = field({60, 60, 220, 36}, "上海期货 沪铜 CU2402");
        scene.page->addSubview(anchor);
        auto picker = ZkPickerView::init();
        auto exchanges = futuresColumns();
        // Index 1 among the first market's contracts is CU2402, the contract named in the field's
        // text.
        exchanges->itemArray()[0]->subGroup()->itemArray()[0]->subGroup()->setFocusIndex(1);
        // Only the first column is given filled; the two empty groups hold the places of the
        // columns that depend on it.
        picker->setGroupArray({exchanges, choiceGroup::init(), choiceGroup::init()});
        // The target is a single point in the field's own coordinates: its right edge, 220, and
        // half its height of 36.
        picker->popPickerView_inView({anchor->bounds().width(), 18, 1, 1}, *anchor);
        scene.driver.advance(0.5);
        // The crop is worked out once and used for both tiles, so the two states can be compared
        // in the same framing.
        const Rect crop = scene.aroundPopover(*anchor);
        gallery.tile("ZkPickerView：打开时落在上次的选择", *scene.shot(), crop);
        // Row 1 of column 0 is 大连商品.
        pf::pickRow(scene.driver, *picker->pickerView(), 1, 0);
        scene.driver.advance(0.5);
        EXPECT_EQ(picker->choiceGroupArray()[2]->itemArray().size(), 3u);
        gallery.tile("ZkPickerView：选“大连商品”后，后两列随之更新", *scene.shot(), crop);
    }
    gallery.newRow();

    // The pop widget's panel over a page, with its title bar and confirm button.
    Rect panelTile;
    {
        Scene scene;
        scene.page->addSubview(label({240, 30, 400, 30}, "行情 · 自选股"));
        for (int i = 0; i < 8; ++i) {
            scene.page->addSubview(
                label({240, 80.0 + 40 * i, 600, 30}, "60000" + std::to_string(i) + "   10.2" +
                                                         std::to_string(i) + "   +1.0" +
                                                         std::to_string(i) + "%"));
        }
        auto list = std::make_shared<pf::ViewController>();
        list->setTitle("选择市场");
        auto content = list->view();
        content->setBackgroundColor(Color::white(1));
        const char* markets[] = {"沪深A股", "上证指数", "深证成指", "创业板"};
        for (int i = 0; i < 4; ++i) {
            auto row = label({20, 12.0 + 48 * i, 300, 36}, markets[i]);
            row->setTextColor(Color::white(0.15));
            content->addSubview(row);
        }
        auto panel = ZkPopWidget::initWithWidget(list);
        // The box spans x 300 to 700 and y 160 to 420. The crop below begins at 220, 120, so it
        // shows page on every side of the box.
        panel->presentAtRect({300, 160, 400, 260});
        scene.driver.runUntilIdle();
        auto shot = scene.shot();
        panelTile =
            gallery.tile("ZkPopWidget：标题栏、确定按钮与暗色背景", *shot, {220, 120, 560, 360});
        // Dimmed outside the box, light inside it (window points 240, 140 and 500, 380).
        const Color outside = gallery.bitmap().colorAt({panelTile.x() + 20, panelTile.y() + 20});
        const Color inside = gallery.bitmap().colorAt({panelTile.x() + 280, panelTile.y() + 260});
        // The three channels add up to 0 for black and 3 for white, so 2.4 asks for 0.8 a channel
        // on average.
        EXPECT_LT(outside.red + outside.green + outside.blue, 0.5);
        EXPECT_GT(inside.red + inside.green + inside.blue, 2.4);
        panel->dismiss();
    }

    // The custom pop controller: the caller's picker over the done button.
    {
        Scene scene;
        auto anchor = field({60, 60, 220, 36}, "A123456789");
        scene.page->addSubview(anchor);
        auto pop = ZkCustomPopController::init();
        pop->setTitle("选择股东账户");
        auto wheel = std::make_shared<pf::PickerView>();
        class Accounts : public pf::PickerViewDataSource, public pf::PickerViewDelegate {
        public:
            int numberOfComponentsInPickerView(pf::PickerView&) override { return 1; }
            int pickerView_numberOfRowsInComponent(pf::PickerView&, int) override { return 3; }
            std::string pickerView_titleForRow_forComponent(pf::PickerView&, int row,
                                                            int) override {
                const char* rows[] = {"沪A A123456789", "深A 0123456789", "沪B C987654321"};
                // `row` must stay within 0 to 2, which holds as long as the row count above
                // matches this array.
                return rows[row];
            }
        };
        auto accounts = std::make_shared<Accounts>();
        // The wheel gets only weak pointers, so `accounts` has to stay in scope while the wheel is
        // shown.
        wheel->setDataSource(std::weak_ptr<pf::PickerViewDataSource>(accounts));
        wheel->setDelegate(std::weak_ptr<pf::PickerViewDelegate>(accounts));
        wheel->setShowsSelectionIndicator(true);
        pop->setCustomView(wheel);
        pop->popFromView_inView(anchor->bounds(), *anchor);
        scene.driver.advance(0.5);
        gallery.tile("ZkCustomPopController：视图与完成按钮", *scene.shot(),
                     scene.aroundPopover(*anchor));
        // `accounts` is destroyed before the wheel and before `~Scene` dismisses the pop-over, so
        // the links are cut while it still exists.
        wheel->setDataSource({});
        wheel->setDelegate({});
    }
    gallery.newRow();

    // The notice panel and the toast.
    {
        Scene scene;
        auto panel = ZkNoticeWidget::initWithFrame({0, 0, 320, 180});
        panel->setFrame({40, 40, 320, 180});
        panel->setNoticeText("系统将于今晚22:00至23:00维护，期间暂停交易服务。");
        scene.page->addSubview(panel);
        scene.driver.runUntilIdle();
        // The panel is at y 40 in a page that starts at 20, so its top is at 60 in the window. The
        // crop leaves 20 points around it: 320 + 40 wide and 180 + 40 high.
        gallery.tile("ZkNoticeWidget：通知面板", *scene.shot(), {20, 40, 360, 220});
    }
    {
        Scene scene;
        ZkNoticeWidget::toastWithTitle_message_delegate(
            "提示", "当前账号无权限，请进行账号切换或者重新登陆。", {});
        scene.driver.advance(0.5);
        auto alert = pf::AlertView::visibleAlert();
        // The lines below dereference the alert, so a missing one has to end the test here.
        ASSERT_TRUE(alert);
        const Rect box = alert->convertRect_toView(alert->bounds(), nullptr);
        gallery.tile("ZkNoticeWidget：无按钮提示，1.5秒后自行关闭", *scene.shot(),
                     Scene::inset(box, -30));
        // With the 0.5 before, 1.6 seconds have been advanced, just past the 1.5 after which the
        // toast closes itself.
        scene.driver.advance(1.1);
        EXPECT_FALSE(pf::AlertView::visibleAlert());
    }
    gallery.newRow();

    // The keyboard avoider: a page at rest, then risen so that the edited field stands 100
    // points above the keyboard.
    {
        Scene scene;
        auto moving = pf::View::withFrame({0, 20, 1024, 748});
        moving->setBackgroundColor(Color::hex(0x232326));
        scene.page->addSubview(moving);
        moving->addSubview(label({40, 30, 600, 30}, "担保品划转"));
        moving->addSubview(label({40, 420, 140, 36}, "资金账号"));
        moving->addSubview(label({40, 480, 140, 36}, "划转数量"));
        moving->addSubview(field({180, 420, 300, 36}, "10001234"));
        auto amount = field({180, 480, 300, 36}, "");
        amount->setPlaceholder("请输入数量");
        moving->addSubview(amount);
        auto uncover = RWKeyboardUncover::init();
        // Only the amount field is registered, and `uncover` has to stay in scope: once released
        // it no longer moves the view.
        uncover->addObserveredTextField_moveView(amount, moving);
        // At half size a window is 512 wide. Both tiles fit one row: 20 + 512 + 20 + 512 = 1064,
        // within the limit of 1100.
        gallery.tile("RWKeyboardUncover：键盘收起", *scene.shot(), {0, 0, 1024, 768}, 0.5);
        scene.driver.tap(amount);
        scene.driver.advance(pf::Keyboard::kAnimationDuration);
        // The field's bottom (20 + 20 + 480 + 36 = 556) was 140 under the keyboard's top (416).
        EXPECT_DOUBLE_EQ(moving->frame().y(), 20 - 140 - 100);
        // The view now stands at y -220, and the field's bottom edge at 556 - 240 = 316, which is
        // 100 above 416.
        gallery.tile("RWKeyboardUncover：键盘弹出，页面上移到输入框高出键盘100点", *scene.shot(),
                     {0, 0, 1024, 768}, 0.5);
        // The field has no delegate here to answer the return key, so the editing is ended through
        // the window; the view comes back as the keyboard goes down.
        scene.window->endEditing(true);
        scene.driver.advance(pf::Keyboard::kAnimationDuration);
        EXPECT_DOUBLE_EQ(moving->frame().y(), 20);
    }

    auto picture = gallery.finish();
    // Without the variable the scenes are still drawn and checked; only the file is left out.
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        EXPECT_TRUE(picture->writePng(std::string(out) + "/widgets-popups.png"));
    }
}

}  // namespace
