#include "platform/net/Prepare.h"

#include <gio/gio.h>

#include <mutex>
#include <thread>

namespace pf::net {

void prepareInBackground() {
    static std::once_flag started;
    std::call_once(started, [] {
        // The resolver is made once per process under GIO's own lock; what it watches reports to
        // the default main context, the main thread's, as when the main thread makes it.
        std::thread([] { g_proxy_resolver_get_default(); }).detach();
    });
}

}  // namespace pf::net
