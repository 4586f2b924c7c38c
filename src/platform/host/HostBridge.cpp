/*
 * Keeps two tables keyed by name: methods the game calls on the host, and listeners that the
 * host's reports run. A method stays until it is replaced or removed, while a listener is used up
 * by its first report. Neither table is locked, so use from several threads needs ordering
 * outside.
 */
#include "platform/host/HostBridge.h"

#include "platform/engine/Log.h"

namespace host {

namespace {
const char* kVoid = "()V";
const char* kBool = "()Z";
}  // namespace

HostBridge& HostBridge::shared() {
    static HostBridge instance;
    return instance;
}

void HostBridge::registerVoid(const std::string& name, std::function<void()> fn) {
    // Both kinds share one map: registering "x" here and then through registerBool leaves only the
    // "()Z" entry.
    methods_[name] = Method{kVoid, std::move(fn), {}};
}

void HostBridge::registerBool(const std::string& name, std::function<bool()> fn) {
    methods_[name] = Method{kBool, {}, std::move(fn)};
}

void HostBridge::unregister(const std::string& name) { methods_.erase(name); }

void HostBridge::clear() {
    methods_.clear();
    reports_.clear();
}

void HostBridge::onReport(const std::string& name, std::function<void()> fn) {
    reports_[name] = std::move(fn);
}

bool HostBridge::report(const std::string& name) {
    auto it = reports_.find(name);
    if (it == reports_.end()) return false;
    auto fn = std::move(it->second);
    // Erased before it runs, so the listener can call onReport for the same name and wait for the
    // next report.
    reports_.erase(it);
    // An empty listener is still used up and counts as reported.
    if (fn) fn();
    return true;
}

bool HostBridge::has(const std::string& name, const std::string& signature) const {
    auto it = methods_.find(name);
    return it != methods_.end() && it->second.signature == signature;
}

bool HostBridge::callStaticVoidMethod(const std::string& name) {
    auto it = methods_.find(name);
    if (it == methods_.end() || it->second.signature != kVoid || !it->second.voidFn) {
        ENGINE_LOG_DEBUG("host: no method %s %s; call skipped", name.c_str(), kVoid);
        return false;
    }
    // A copy: the method may re-register or remove itself while it runs.
    auto fn = it->second.voidFn;
    fn();
    return true;
}

bool HostBridge::callStaticBooleanMethod(const std::string& name) {
    auto it = methods_.find(name);
    if (it == methods_.end() || it->second.signature != kBool || !it->second.boolFn) {
        ENGINE_LOG_DEBUG("host: no method %s %s; counts as false", name.c_str(), kBool);
        return false;
    }
    // Copied so that a method which unregisters its own name can still finish and answer.
    auto fn = it->second.boolFn;
    return fn();
}

}  // namespace host
