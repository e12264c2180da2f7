// What the benches that drive client pages share: the simulator's quote service asked in
// process, the answers handed to a page as the network controller would, a receiver that takes
// every message, the root controller in a window, and a data folder of the run's own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Files.h"
#include "platform/ui/Window.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

namespace bench {

constexpr uint64_t kConnection = 7;  // the simulator's connection the pushes go to

inline std::shared_ptr<ZkByteData> copyOf(const ZkByteData& body) {
    return std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(body));
}

// The splash page's request for the market metadata of the stock, Hong Kong, futures and forex
// markets.
inline std::shared_ptr<ZkQuoteSimpleInitPacket> marketInitialisation() {
    auto packet = ZkQuoteSimpleInitPacket::init();
    packet->setCharset(1);
    packet->setReqType(ZkQuoteSimpleInitPacket::kFunctionId);
    for (int16_t m :
         {int16_t{0x1000}, int16_t{0x2000}, int16_t{0x4000}, static_cast<int16_t>(0x9000)}) {
        packet->addMarketType(m);
    }
    return packet;
}

// The answer's metadata taken into the client's market data; false when it does not read.
inline bool resolveMarkets(const std::shared_ptr<ZkByteData>& body) {
    auto answer = ZkQuoteSimpleInitPacket::initWithStream(body);
    if (answer->readError()) return false;
    auto info = ZkStockInfoDataImpl::sharedManager();
    info->readAndInitMemData();
    info->resolveMarkets(*answer);
    return true;
}

// The simulator's quote service, asked in process with the packets the client sends.
class SimQuotes {
public:
    SimQuotes() : service_(std::make_shared<sim::QuoteService>(1)) {
        sim::registerQuoteHandlers(registry_, service_);
    }
    sim::QuoteService& service() { return *service_; }

    // The answer's body as the client receives it, or none when no handler took the request or
    // it was refused.
    std::optional<ZkByteData> ask(ZkIBizPacket& packet) {
        auto event = ZkNetEvent::initWithPacketObject(&packet);
        sim::Request r;
        r.connection = kConnection;
        r.subSystemNo = event->getSubSystemNo();
        r.functionId = event->getFunctionId();
        r.eventId = 1;
        r.body = event->getMessageBody();
        auto handler = registry_.find(r.subSystemNo, r.functionId);
        if (!handler) return std::nullopt;
        sim::Answer answer = (*handler)(r);
        if (answer.errorNo != 0 || !answer.binary) return std::nullopt;
        return ZkByteData::initWithByteObj(*answer.binary);
    }

    // The market metadata the splash page gives the client, so that prices show their decimals.
    bool initialise() {
        auto body = ask(*marketInitialisation());
        return body && resolveMarkets(copyOf(*body));
    }

private:
    sim::HandlerRegistry registry_;
    std::shared_ptr<sim::QuoteService> service_;
};

// The answer to one of a page's requests, as the network controller hands it over; with a
// sender id for the pages that tell their requests apart by it.
inline std::shared_ptr<ZkNetEvent> answerFor(int32_t eventId, int32_t functionId,
                                             const ZkByteData& body,
                                             std::optional<int32_t> senderId = std::nullopt) {
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(109, functionId, copyOf(body));
    event->setEventID(eventId);
    if (senderId) event->setSenderId(*senderId);
    return event;
}

// Takes every message, as the root controller would, and keeps none.
class Sink : public ZkMessageHandleDelegate {
public:
    bool handleMessage(const std::shared_ptr<ZkMessage>&) override { return true; }
};

// The root controller shown in a window with the shipped component registry, as the client
// starts it; the messages the pages post go to a sink, not to the root controller. Taken down
// again after.
struct ShownRoot {
    ShownRoot() {
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkComponentFactory::registerComponentsWithXml(ZkComponentFactory::kRegistryFile);
        ZkComponentFactory::mapRequirementsWithXml(ZkComponentFactory::kRequirementMapFile);
        root = ZkViewController::sharedManager();
        window = pf::Window::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ZkMessageCenter::setDefaultReceiver(sink);
    }
    ~ShownRoot() {
        window.reset();
        root.reset();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
    }
    ShownRoot(const ShownRoot&) = delete;
    ShownRoot& operator=(const ShownRoot&) = delete;

    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    std::shared_ptr<ZkViewController> root;
    std::shared_ptr<pf::Window> window;
};

// A data folder of the run's own, named from the prefix, set as the client's and removed after.
class Folders {
public:
    explicit Folders(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            pf::files::setDataDir(dir_);
        }
    }
    ~Folders() {
        pf::files::setDataDir("");
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
};

}  // namespace bench
