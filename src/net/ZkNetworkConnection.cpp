/*
 * Holds what the connection kinds share: the client identity for TLS, the extra trust file, and
 * the handing over of work to the thread that opened the connection. adoptCurrentThread records
 * that thread's run loop and raises the generation; performOnOwnThread stamps posted work with the
 * generation of the moment.
 */
#include "net/ZkNetworkConnection.h"

#include <thread>

#include "config/ZkConfigration.h"
#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/net/TlsIdentity.h"

bool ZkNetworkConnection::setCertificateFromResource_ofType_withPassWrod(
    const std::string& name, const std::string& type, const std::string& password) {
    if (name.empty()) return false;
    std::string path = ZkURLUtil::appPathWithFilePath(name + "." + (type.empty() ? "p12" : type));
    // Without the resource the connection keeps what it holds.
    if (!pf::files::exists(path) || pf::files::isDirectory(path)) return false;
    return setCertificateFilePath_withPassWord(path, password);
}

bool ZkNetworkConnection::setCertificateFilePath_withPassWord(const std::string& path,
                                                              const std::string& password) {
    // The password is only passed through: it is neither kept nor written anywhere.
    std::string error;
    // Assigned whatever the outcome, so a failed import also drops an identity held from before.
    identity_ =
        password.empty()
            ? pf::net::TlsIdentity::importPkcs12(
                  path, ZkConfigration::readConfigTextWithKey(kCertificatePasswordKey).value_or(""),
                  &error)
            : pf::net::TlsIdentity::importPkcs12(path, password, &error);
    return identity_ != nullptr;
}

void ZkNetworkConnection::adoptCurrentThread() {
    std::lock_guard lock(threadMutex_);
    ownLoop_ = &pf::RunLoop::current();
    generation_.fetch_add(1);
}

bool ZkNetworkConnection::isOnOwnThread() const {
    std::lock_guard lock(threadMutex_);
    return !ownLoop_ || ownLoop_->threadId() == std::this_thread::get_id();
}

void ZkNetworkConnection::performOnOwnThread(std::function<void()> fn) {
    pf::RunLoop* loop;
    {
        // The pointer is copied out so that fn runs without the lock; fn may itself reach
        // isOnOwnThread or ownLoop, which take this same non-recursive mutex.
        std::lock_guard lock(threadMutex_);
        loop = ownLoop_;
    }
    if (!loop || loop->threadId() == std::this_thread::get_id()) {
        fn();
        return;
    }
    std::weak_ptr<pf::Object> weak = weak_from_this();
    uint64_t generation = generation_.load();
    loop->post([weak, generation, fn = std::move(fn)] {
        auto self = std::static_pointer_cast<ZkNetworkConnection>(weak.lock());
        // self keeps the connection alive while fn uses its captured this. Work posted at
        // generation 3 is skipped once a close or a new open has made it 4.
        if (!self || self->generation_.load() != generation) return;
        fn();
    });
}

pf::RunLoop* ZkNetworkConnection::ownLoop() const {
    std::lock_guard lock(threadMutex_);
    return ownLoop_;
}

std::string ZkNetworkConnection::extraTrustFilePath() {
    std::string file = ZkConfigration::readConfigTextWithKey(kExtraTrustFileKey).value_or("");
    // The empty test comes first because front() needs at least one character.
    if (file.empty() || file.front() == '/') return file;
    return ZkURLUtil::appPathWithFilePath(file);
}
