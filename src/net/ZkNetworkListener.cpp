/*
 * Keeps the process-wide tables behind listener kinds: readable class names cached by type, and
 * each declared kind's base and handler. Declarations fill the kind table, and the two lookups
 * read it, falling back to defaults for undeclared kinds. One lock guards both tables.
 */
#include "net/ZkNetworkListener.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <typeindex>

namespace {

struct KindEntry {
    std::string base;
    std::string handler;
};

// The declared kinds and the names worked out, for the process. Never destroyed: listeners
// released while the process exits still ask for their kind.
struct KindTables {
    std::mutex lock;
    std::map<std::string, KindEntry> kinds;
    std::map<std::type_index, std::string> names;
};

// Built on first use, so kinds can be declared during static initialization of other files.
KindTables& tables() {
    static auto* t = new KindTables;
    return *t;
}

}  // namespace

std::string ZkNetworkListener::kindNameOf(const std::type_info& type) {
    auto& t = tables();
    {
        std::lock_guard guard(t.lock);
        if (auto found = t.names.find(type); found != t.names.end()) return found->second;
    }
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : type.name();
    // The demangler allocates with malloc; on failure this is null, and freeing null does nothing.
    std::free(readable);
    std::lock_guard guard(t.lock);
    // The lock was released while demangling, so another thread may have entered the type first;
    // emplace then keeps that equal name.
    t.names.emplace(type, name);
    return name;
}

void ZkNetworkListener::declareKind(const std::string& kind, const std::string& baseKind,
                                    const std::string& handlerKind) {
    if (kind.empty() || kind == kRootKind) return;
    auto& t = tables();
    std::lock_guard guard(t.lock);
    // Declaring "B" with both others empty stores base "ZkNetworkListener" and handler "B".
    t.kinds[kind] = {baseKind.empty() ? kRootKind : baseKind,
                     handlerKind.empty() ? kind : handlerKind};
}

std::string ZkNetworkListener::baseKindOf(const std::string& kind) {
    // The empty answer ends a walk up the bases.
    if (kind == kRootKind) return "";
    auto& t = tables();
    std::lock_guard guard(t.lock);
    auto found = t.kinds.find(kind);
    return found == t.kinds.end() ? kRootKind : found->second.base;
}

std::string ZkNetworkListener::handlerKindOf(const std::string& kind) {
    auto& t = tables();
    std::lock_guard guard(t.lock);
    auto found = t.kinds.find(kind);
    return found == t.kinds.end() ? kind : found->second.handler;
}
