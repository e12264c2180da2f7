#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

class ZkNetEvent;
class ZkNetworkManager;

namespace zk_listener_detail {
template <class MemberPointer>
struct DeclaringClass;
template <class C, class R, class... A>
struct DeclaringClass<R (C::*)(A...)> {
    using type = C;
};
}  // namespace zk_listener_detail

// Receives answers, pushes and error events of the requests it sent. Listeners are told on the
// thread that drives the connection (the main thread on the client's paths); time-outs always on
// the main thread.
//
// Every listener has a kind: by default the name of its class. Kinds form a tree under the root
// kind "ZkNetworkListener"; a class that wants the controller to see its base declares it once
// with declareKind<Derived, Base>() (a kind that declares nothing hangs right under the root).
// The declaration also records which class defines the answer handler the kind uses, so kinds
// that inherit one handler can be told apart from kinds that bring their own.
class ZkNetworkListener {
public:
    static constexpr const char* kRootKind = "ZkNetworkListener";

    virtual ~ZkNetworkListener() = default;
    // True when the listener took the answer.
    virtual bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
        (void)event;
        return false;
    }

    // A push listener hears where the pushes of one read of the connection begin (before the
    // first) and end (after the last), so that it may hand on what they bring as one. A push
    // told outside such a pair stands alone.
    virtual void onPushReadBegan() {}
    virtual void onPushReadEnded() {}

    // Whether the listener tells the user itself what became of an order whose answer reports a
    // server time-out ("网络超时") or an ended trade session: the controller then hands it those
    // answers too, instead of only showing its own alert.
    virtual bool tellsOrderOutcome() const { return false; }

    // The listener's kind; its dynamic class name unless the class says otherwise.
    virtual std::string netListenerKind() const { return kindNameOf(typeid(*this)); }

    // Readable class name of a type (demangled where the platform can), worked out once per
    // type: every request with a listener asks for its kind.
    static std::string kindNameOf(const std::type_info& type);
    template <class T>
    static std::string kindNameOf() {
        return kindNameOf(typeid(T));
    }

    // Declares Derived's base kind, and finds from the class itself which class defines the
    // onNetResponse it uses. Declaring again replaces the earlier declaration.
    template <class Derived, class Base>
    static void declareKind() {
        static_assert(std::is_base_of_v<Base, Derived>, "Base must be a base of Derived");
        static_assert(std::is_base_of_v<ZkNetworkListener, Base>, "Base must be a listener");
        // The member pointer names the class where lookup found onNetResponse.
        using Handler =
            typename zk_listener_detail::DeclaringClass<decltype(&Derived::onNetResponse)>::type;
        declareKind(kindNameOf<Derived>(), kindNameOf<Base>(), kindNameOf<Handler>());
    }
    // By names. An empty base means the root; an empty handler kind means the kind's own.
    static void declareKind(const std::string& kind, const std::string& baseKind,
                            const std::string& handlerKind);
    // The base of a kind: the declared one, the root for undeclared kinds, "" for the root.
    static std::string baseKindOf(const std::string& kind);
    // The kind whose class defines the answer handler this kind uses: the kind itself when it
    // declared nothing.
    static std::string handlerKindOf(const std::string& kind);
};

// A network manager's status delegate; every operation is optional.
class ZkNetworkStatus {
public:
    virtual ~ZkNetworkStatus() = default;
    virtual void onConnect_sender(bool connected, ZkNetworkManager& sender) {
        (void)connected, (void)sender;
    }
    virtual void onConnect(bool connected) { (void)connected; }
    virtual void onClose(ZkNetworkManager& sender) { (void)sender; }
    // The server refused the connection once made (a TLS server that turned the client's
    // certificate down): told before anything else hears of it, and followed by onClose as the
    // connection closes. That close is no loss to repair: the same attempt meets the same refusal.
    virtual void onRefused(ZkNetworkManager& sender) { (void)sender; }
    virtual void onConnectFail(ZkNetworkManager& sender) { (void)sender; }
    // 0 not reachable, 1 by a local network, 2 by mobile data.
    virtual void onStatusChange_sender(int status, ZkNetworkManager& sender) {
        (void)status, (void)sender;
    }
};
