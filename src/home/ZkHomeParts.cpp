/*
 * Pieces the home page is put together from: reading paired settings, filling the index strip, and
 * building, feeding and stopping the news marquee. The marquee makes a round trip: marqueeRequest
 * stamps a sender number on the packet, showMarqueeAnswer accepts answers with that number alone
 * and loads their titles, and a chosen title leaves through postInfoDetail. Request and answer
 * both read the marquee setting, so the count asked for also limits the rows kept. The functions
 * keep no state of their own.
 */
#include "home/ZkHomeParts.h"

#include <cstdlib>
#include <optional>
#include <set>

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "home/ZkExponentScrollWidgets.h"
#include "home/ZkHomeFormat.h"
#include "home/ZkMarqueeView.h"
#include "home/ZkPageSwitchWidgets.h"
#include "info/ZkInfoTitleModel.h"
#include "net/ZkInfoPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Text.h"

namespace zkhome {

// Reads a comma-separated list of dash-joined pairs and skips what is incomplete. "1-600, x, 2-"
// gives just ("1", "600"): x has no second part and that of "2-" is empty. Parts after the second
// are ignored, and a missing key gives an empty list.
std::vector<std::pair<std::string, std::string>> configPairs(const std::string& key) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string text = ZkConfigration::readConfigTextWithKey(key).value_or("");
    for (const auto& piece : split(text, ',')) {
        const std::string entry = trim(piece);
        if (entry.empty()) continue;
        const auto parts = split(entry, '-');
        if (parts.size() < 2) continue;
        const std::string first = trim(parts[0]), second = trim(parts[1]);
        if (first.empty() || second.empty()) continue;
        out.emplace_back(first, second);
    }
    return out;
}

std::shared_ptr<pf::ImageView> imageView(const char* name, const pf::Rect& frame) {
    auto view = pf::ImageView::withFrame(frame);
    view->setImage(ZkConfigration::getImgFile(name));
    return view;
}

void addIndexTiles(ZkPageSwitchWidgets& strip, double tileHeight, const std::string& textColor) {
    std::set<std::pair<int32_t, std::string>> made;
    for (const auto& [typeText, code] : configPairs("home_indexs")) {
        // A pair enters the set just before its tile is made, so the set's size is the number of
        // tiles added by this call. Repeated pairs do not use up the limit.
        if (made.size() == kMostIndexTiles) break;
        // Text that does not start with a number gives type 0.
        const auto type = static_cast<int32_t>(std::strtol(typeText.c_str(), nullptr, 10));
        if (!made.emplace(type, code).second) continue;
        auto tile =
            ZkExponentScrollWidgets::initWithCode_code_type({0, 0, 248, tileHeight}, code, type);
        if (!textColor.empty()) tile->setDefColorString(textColor);
        strip.addUIView(tile);
    }
    // The last tile has no neighbour to be divided from, so its split image is hidden; this has to
    // wait until all tiles are in.
    const auto& tiles = strip.views();
    if (tiles.empty()) return;
    if (auto last = std::dynamic_pointer_cast<ZkExponentScrollWidgets>(tiles.back()))
        last->hideSplitBackgroundImage();
}

std::shared_ptr<ZkMarqueeView> addMarquee(pf::View& parent,
                                          const std::shared_ptr<ZkMarqueeViewDelegate>& delegate) {
    // The pictures go in before the marquee so that the titles lie above them.
    parent.addSubview(imageView("paomadengbg", {0, 660, 1024, 28}));
    parent.addSubview(imageView("mi_paomadeng", {3, 663, 24, 24}));
    parent.addSubview(imageView("line_paomadeng", {30, 660, 2, 28}));
    auto marquee = ZkMarqueeView::initWithFrame({35, 660, 1024, 28});
    marquee->setBackgroundColor(pf::Color::clear());
    marquee->addRollView(ZkInfoMarqueeItemView::initWithFrame());
    marquee->addRollView(ZkInfoMarqueeItemView::initWithFrame());
    marquee->setDelegate(delegate);
    parent.addSubview(marquee);
    return marquee;
}

namespace {

// These defaults hold unless the setting has exactly two dash-separated parts.
struct MarqueeSetting {
    std::string service = "4030";
    std::string count = "5";
};

MarqueeSetting marqueeSetting() {
    MarqueeSetting setting;
    const auto parts = split(ZkConfigration::readConfigTextWithKey("marquee").value_or(""), '-');
    // An absent setting splits into one empty piece and keeps the defaults. "4030-" has two parts,
    // so its empty count replaces the "5".
    if (parts.size() == 2) {
        setting.service = trim(parts[0]);
        setting.count = trim(parts[1]);
    }
    return setting;
}

// The most titles an answer gives the marquee when its asked count is not a number: the list's
// own capacity.
constexpr int32_t kMarqueeDefaultKept = 15;

}  // namespace

std::shared_ptr<ZkNetEvent> marqueeRequest(int32_t senderId) {
    auto packet = ZkInfoTitle::init();
    const MarqueeSetting setting = marqueeSetting();
    packet->setLServiceNO(setting.service);
    packet->setRequestNum(setting.count);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(senderId);
    return event;
}

// Returns early, leaving the marquee untouched, for a null event, another sender, no answer or an
// unreadable body. An answer without a body passes these checks and loads an empty list.
void showMarqueeAnswer(ZkMarqueeView& marquee, const std::shared_ptr<ZkNetEvent>& event,
                       int32_t senderId) {
    if (!event || event->getSenderId() != senderId) return;
    // No answer came: the titles shown stay.
    if (ZkNetworkManager::isNoAnswer(*event)) return;
    std::vector<std::shared_ptr<pf::Object>> items;
    items.reserve(15);
    if (auto body = event->getMessageBody()) {
        auto answer = ZkInfoTitle::initWithStream(body);
        // A body that does not read is no list of titles: the titles shown stay.
        if (answer->table().readError()) return;
        // An answer longer than asked for gives only the titles asked for.
        const int32_t asked = pf::text::intValue(marqueeSetting().count);
        answer->keepFirstRows(asked > 0 ? asked : kMarqueeDefaultKept);
        // Tells a column the answer lacks, which gives no value, from one that is present but
        // empty.
        auto column = [&](const char* name) -> std::optional<std::string> {
            if (!answer->isExistsColumn(name)) return std::nullopt;
            return answer->getStringValue(name);
        };
        while (answer->nextRow()) {
            auto model = ZkInfoTitleModel::create();
            model->setTitle(answer->getTitle());
            model->setDate(answer->getSendDate());
            model->setSerialNO(column("l_serial_no"));
            model->setURL(column("vc_http_url"));
            items.push_back(model);
        }
    }
    // The new titles are loaded before rolling starts.
    marquee.loadItemsWithArray(items);
    marquee.beginRoll();
}

// Items that are null or not title models are dropped without a message.
void postInfoDetail(uint32_t messageId, const std::shared_ptr<pf::Object>& item) {
    auto title = std::dynamic_pointer_cast<ZkInfoTitleModel>(item);
    if (!title) return;
    auto message = ZkMessage::create(messageId);
    // A missing column travels as the empty text, which the detail page shows as no article.
    message->params()["serialNO"] = pf::Value(title->serialNO().value_or(""));
    message->params()["date"] = pf::Value(title->date());
    message->params()["contentTitle"] = pf::Value(title->title());
    ZkMessageCenter::postMessage(message);
}

// Either pointer may be null. A page calls this on disappearing and again on destruction, so both
// stops must bear being repeated.
void stopStripAndMarquee(ZkPageSwitchWidgets* strip, ZkMarqueeView* marquee) {
    if (strip) strip->unSubscribeAllExponentAutoPushListener();
    if (marquee) marquee->endRoll();
}

}  // namespace zkhome
