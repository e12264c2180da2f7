// Throughput of the network manager: push frames cut and dispatched to ten listeners.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkManager.h"

namespace {

class CountingListener : public ZkNetworkListener {
public:
    // Adds up the count of bytes in each body and passes over an event without one. The sum gives
    // the benchmark a result to observe at its end.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        // Read through the event's own reference, as a listener that only reads the body can.
        if (const auto& body = event->getMessageBody()) bytes += body->getUReadCount();
        return true;
    }
    int64_t bytes = 0;
};

// Returns a copy of the packed bytes, since the packed frame itself is a local that ends with this
// function.
pf::Bytes pushFrame() {
    std::string quote(180, 'q');  // about one pushed quote record
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
        109, 12000, std::make_shared<ZkByteData>(ZkByteData::initWith_Length(quote)));
    event->setEventID(0);
    ZkByteData packed = event->pack();
    return pf::Bytes(packed.data(), packed.data() + packed.getDatalen());
}

void BM_PushToTenListeners(benchmark::State& state) {
    auto manager = ZkNetworkManager::initWithNoRetainListener();
    // Holds the listeners for the whole run, so they stay alive whether or not the manager keeps
    // references of its own.
    std::vector<std::shared_ptr<CountingListener>> listeners;
    for (int i = 0; i < 10; ++i) {
        listeners.push_back(std::make_shared<CountingListener>());
        manager->addPushNetworkListener(listeners.back());
    }
    // A chunk of frames as a busy push connection delivers them.
    const int perChunk = static_cast<int>(state.range(0));
    // Whole frames are laid end to end, so a chunk stops on a frame boundary and no partial frame
    // is carried into the next iteration.
    pf::Bytes one = pushFrame();
    pf::Bytes chunk;
    for (int i = 0; i < perChunk; ++i) chunk.insert(chunk.end(), one.begin(), one.end());
    // The bytes are handed straight to the manager; no socket is involved.
    for (auto _ : state) manager->onNetRecv_withHead(chunk, 1);
    // Items are frames, not deliveries: a chunk of 20 counts as 20, though ten listeners are
    // registered for them.
    state.SetItemsProcessed(state.iterations() * perChunk);
    benchmark::DoNotOptimize(listeners.front()->bytes);
}
BENCHMARK(BM_PushToTenListeners)->Arg(1)->Arg(20);

}  // namespace

// Requests answered per second through a manager and its TCP connection against the simulator on
// loopback, beside a plain socket echo of the same frames: the ratio is what the client's layers
// cost over the bare round trip.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/base/RunLoop.h"
#include "sim/server/Server.h"

namespace {

// The count is a plain integer, so it must be changed on the thread that reads it. The benchmarks
// read it while they drive the main run loop.
class Answered : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>&) override {
        ++count;
        return true;
    }
    int64_t count = 0;
};

// Each call takes a new event ID, so successive requests stay distinct.
std::shared_ptr<ZkNetEvent> benchRequest() {
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
        103, 302, std::make_shared<ZkByteData>(ZkByteData::initWith_Length(std::string(120, 'r'))));
    event->setEventID(ZkNetEvent::nextEventId());
    return event;
}

// One request is outstanding at a time, so the rate is that of complete round trips, including the
// making of each request.
void BM_RequestsThroughManager(benchmark::State& state) {
    sim::Server server;
    if (!server.start()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    // Discards the simulator's log lines, so that printing them is not part of the measured time.
    server.log().setSink([](const std::string&) {});
    // The same pair of numbers that benchRequest() sends; the two must be changed together.
    server.registry().on(103, 302, [](const sim::Request&) { return sim::Answer::ok(); });
    auto manager = ZkNetworkManager::initWithNoRetainListener();
    if (!manager->establishConnect_host_port(0, "127.0.0.1", std::to_string(server.ports().tcp))) {
        state.SkipWithError("no connection");
        return;
    }
    auto listener = std::make_shared<Answered>();
    for (auto _ : state) {
        // Read before posting, so that an answer counts as new however soon it comes.
        int64_t before = listener->count;
        manager->postEvent_Delegate(benchRequest(), listener);
        while (listener->count == before) pf::RunLoop::main().runOnce();
    }
    state.SetItemsProcessed(state.iterations());
    manager->terminateConnect();
    server.stop();
}
// Wall time, because part of each round trip is spent in the simulator and on the socket, which
// the main thread's CPU time would not show.
BENCHMARK(BM_RequestsThroughManager)->UseRealTime();

// The same, the main thread waiting for each answer in its run loop as the client does, rather
// than polling it.
void BM_RequestsThroughManagerWaiting(benchmark::State& state) {
    sim::Server server;
    if (!server.start()) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    server.log().setSink([](const std::string&) {});
    server.registry().on(103, 302, [](const sim::Request&) { return sim::Answer::ok(); });
    auto manager = ZkNetworkManager::initWithNoRetainListener();
    if (!manager->establishConnect_host_port(0, "127.0.0.1", std::to_string(server.ports().tcp))) {
        state.SkipWithError("no connection");
        return;
    }
    auto listener = std::make_shared<Answered>();
    for (auto _ : state) {
        int64_t before = listener->count;
        manager->postEvent_Delegate(benchRequest(), listener);
        // Returns as soon as the count moves; the 5 seconds keep a lost answer from holding the
        // benchmark for ever.
        pf::RunLoop::main().runUntil([&] { return listener->count != before; }, 5.0);
    }
    state.SetItemsProcessed(state.iterations());
    manager->terminateConnect();
    server.stop();
}
BENCHMARK(BM_RequestsThroughManagerWaiting)->UseRealTime();

// The echo runs on a thread of its own and serves one connection, and the client sends the next
// frame once the previous one is back, as the request benchmarks do.
void BM_PlainSocketEcho(benchmark::State& state) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one at bind; getsockname then writes it into
    // this same structure, which the client connects to.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::thread echo([listener] {
        int peer = ::accept(listener, nullptr, nullptr);
        // Nagle's algorithm is off at both ends, so small writes go out at once and do not wait
        // for an acknowledgement.
        int on = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char buffer[4096];
        // Ends when read returns 0, which happens once the client has closed its end, or on an
        // error.
        for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) {
            if (::write(peer, buffer, static_cast<size_t>(n)) != n) break;
        }
        ::close(peer);
    });
    // The listener is already listening, so the connection can be queued even if the echo thread
    // has not reached accept yet.
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("no echo connection");
    }
    // Packed once outside the loop: the same frame the manager would send, but with only the
    // socket work measured.
    ZkByteData frame = benchRequest()->pack();
    std::vector<uint8_t> back(static_cast<size_t>(frame.getDatalen()));
    for (auto _ : state) {
        if (::write(client, frame.data(), back.size()) != static_cast<ssize_t>(back.size())) break;
        size_t got = 0;
        // TCP keeps no message boundaries, so the echo may come back in pieces: of 150 bytes, 100
        // may arrive first, and the next read then asks for the other 50.
        while (got < back.size()) {
            ssize_t n = ::read(client, back.data() + got, back.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
    }
    state.SetItemsProcessed(state.iterations());
    ::close(client);
    // Must follow the closing of the client, which is what ends the thread's read loop; joined
    // earlier, it would wait for ever.
    echo.join();
    ::close(listener);
}
BENCHMARK(BM_PlainSocketEcho)->UseRealTime();

}  // namespace
