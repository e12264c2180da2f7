/*
 * Fits the information pages' title list view into the quote page's news slot. Going out, a code
 * becomes a request; coming back, the answer's rows become plain title records, which
 * setObjectArray turns into the view's models. The view's zoom and close reports take the other
 * way, through this slot to the page's delegate.
 */
#include "quotepage/ZkQuoteNewsList.h"

#include "info/ZkInfoTitleModel.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoQueryPackets.h"

// The view takes a shared pointer to the slot as its delegate, which a constructor cannot give. A
// slot made without init has a null list_, which the other methods dereference.
std::shared_ptr<ZkQuoteInfoNewsList> ZkQuoteInfoNewsList::init() {
    auto slot = std::make_shared<ZkQuoteInfoNewsList>();
    slot->list_ = ZkInfoTitleListView::initWithFrame();
    slot->list_->setHidden(true);
    slot->list_->setDelegate(std::static_pointer_cast<ZkInfoTitleListViewDelegate>(slot));
    return slot;
}

void ZkQuoteInfoNewsList::setObjectArray(std::vector<ZkQuoteNewsTitle> titles) {
    std::vector<std::shared_ptr<ZkInfoTitleModel>> models;
    for (auto& t : titles) {
        auto m = std::make_shared<ZkInfoTitleModel>();
        m->setTitle(t.title);
        m->setURL(t.url);
        m->setSerialNO(t.serialNo);
        m->setGroup(t.group);
        models.push_back(m);
    }
    list_->setObjectArray(std::move(models));
}

std::shared_ptr<ZkNetEvent> ZkQuoteInfoNewsList::stockInfoRequestForCode(const std::string& code) {
    auto packet = ZkOrvoStockInfoIndexPacket::init();
    packet->setCode(code);
    packet->setRequestNum(kTitleCount);
    packet->setPositionStr("0");
    return ZkNetEvent::initWithPacketObject(packet.get());
}

std::vector<ZkQuoteNewsTitle> ZkQuoteInfoNewsList::titlesOfAnswer(const ZkNetEvent& event) {
    std::vector<ZkQuoteNewsTitle> titles;
    auto body = event.getMessageBody();
    // A missing body or an unreadable packet gives an empty vector, which the page shows as an
    // empty list.
    auto packet = body ? ZkOrvoStockInfoIndexPacket::initWithStream(body) : nullptr;
    if (!packet) return titles;
    // A longer answer than asked for gives only the titles asked for.
    packet->keepFirstRows(kTitleCount);
    while (packet->nextRow())
        titles.push_back(
            {packet->getTitle(), packet->getFilePath(), packet->getSerialNo(), packet->getGroup()});
    return titles;
}

void ZkQuoteInfoNewsList::resizeInfoListView_zoomInOrOut(ZkInfoTitleListView&, bool zoomIn) {
    // The delegate is held weakly, so a report that comes after the page has gone does nothing.
    if (auto d = delegate_.lock()) d->resizeInfoListView_zoomInOrOut(*this, zoomIn);
}

void ZkQuoteInfoNewsList::dismissInfoListView(ZkInfoTitleListView&) {
    if (auto d = delegate_.lock()) d->dismissInfoListView(*this);
}
