/*
 * Puts three help views into one tabbed view and asks for the access service's version at each
 * display. sendRequest keeps the id of the event it sends; onNetResponse takes just the answer
 * carrying that id and writes the version into the about view's label. Disappearing drops both the
 * listener and the id.
 */
#include "info/ZkHelpPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkHelpPage::kClassName, ZkHelpPage::kCreator,
                                           &ZkHelpPage::createHelpPage);

const pf::Rect kHelpViewFrame(15, 50, 400, 317);

}  // namespace

std::shared_ptr<ZkHelpPage> ZkHelpPage::createHelpPage(const pf::Value& /*param*/) {
    auto page = std::make_shared<ZkHelpPage>();
    page->setTitle(kTitle);
    return page;
}

void ZkHelpPage::viewDidLoad() {
    auto info = ZkHelpInfo::initWithFrame({0, 0, 600, 580});
    info->setBackgroundColor(pf::Color::white(1));
    info->setTabTitleDic({{0, kTabService}, {1, kTabStatement}, {2, kTabAbout}});
    // Kept in a member as well as in the tab map, because onNetResponse has to reach its label
    // later.
    about_ = ZkViewHelpAbout::initWithFrame(kHelpViewFrame);
    info->setTabViewDic({{0, ZkViewHelpCustomerService::initWithFrame(kHelpViewFrame)},
                         {1, ZkViewHelpStatement::initWithFrame(kHelpViewFrame)},
                         {2, about_}});
    info->setTabBackGround(zkhelp::kStripBackground);
    info->setTabItemSelectedBackGround(zkhelp::kStripSelected);
    info->setTabItemSplitter(zkhelp::kStripSplitter);
    helpInfo_ = info;
    setView(info);
}

void ZkHelpPage::componentDidDisplay() {
    sendRequest();
}

void ZkHelpPage::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(this);
    // Forgets the open request, so an answer to it that still arrives is not taken.
    versionEventId_ = -1;
}

void ZkHelpPage::sendRequest() {
    auto packet = ZkOrvoQueryVersionPacket::init();
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Stored before sending, so the answer can be matched however soon it comes.
    versionEventId_ = event->getEventID();
    sendRequest_Delegate(event);
}

bool ZkHelpPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || event->getEventID() != versionEventId_) return false;
    // Cleared before the error check: a failed answer uses the request up too, and a repeat of it
    // is ignored.
    versionEventId_ = -1;
    if (event->getErrorNO() != 0) {
        ZkConfigration::MessageBox(event->getErrorInfo());
        return true;
    }
    auto answer = ZkOrvoQueryVersionPacket::initWithStream(event->getMessageBody());
    view();  // the about view is made with the page's view
    if (about_) about_->orvoVersionlabel()->setText(answer->getOrvoVersion());
    return true;
}
