/*
 * Answers which kind of network the device has. A forced answer wins; otherwise ListInterfaces
 * gathers the system's interfaces, or a single browser entry on the web, and Classify reduces them
 * to one result. Classify depends only on its argument, so it can be checked with made-up lists.
 */
#include "platform/reachability.h"

#include <string_view>

#if defined(__EMSCRIPTEN__)
#include "platform/web/browser.h"
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace tessel {
namespace {
// Shared by the whole process, and stays in effect until Force is called with nullopt.
std::optional<bool> forced;

// Matches prefixes because names carry a number, as in "rmnet0". substr clamps to the length, so a
// name shorter than the prefix simply compares unequal.
bool IsCarrierName(std::string_view name) {
    for (std::string_view prefix : {"wwan", "rmnet", "ccmni", "pdp", "usb_rmnet"}) {
        if (name.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
}
}  // namespace

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
        default:
            return "NotReachable";
    }
}

NetworkReachability Reachability::internetReachability() {
    if (forced) {
        return *forced ? NetworkReachability::ReachableViaLocalAreaNetwork
                       : NetworkReachability::NotReachable;
    }
    return Classify(ListInterfaces());
}

void Reachability::Force(std::optional<bool> reachable) {
    forced = reachable;
}

std::optional<bool> Reachability::Forced() {
    return forced;
}

std::vector<NetworkInterfaceInfo> Reachability::ListInterfaces() {
    std::vector<NetworkInterfaceInfo> out;
#if defined(__EMSCRIPTEN__)
    // The browser's own answer: offline mode and a lost connection both turn it false.
    out.push_back({"browser", web::BrowserOnline(), false, true});
#else
    ifaddrs* list = nullptr;
    // On failure the list is empty, which Classify reports as NotReachable.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        NetworkInterfaceInfo info;
        info.name = it->ifa_name ? it->ifa_name : "";
        info.up = (it->ifa_flags & IFF_UP) != 0;
        info.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null, so it is tested before the family is read.
        info.hasAddress = it->ifa_addr && (it->ifa_addr->sa_family == AF_INET ||
                                           it->ifa_addr->sa_family == AF_INET6);
        out.push_back(std::move(info));
    }
    // The names were copied into strings above, so the entries outlive this list.
    freeifaddrs(list);
#endif
    return out;
}

NetworkReachability Reachability::Classify(const std::vector<NetworkInterfaceInfo>& interfaces) {
    bool carrier = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress) continue;
        // A usable non-carrier interface settles the answer at once, whatever the order: wwan0
        // followed by wlan0 gives local network. Carrier is only remembered, since a later entry
        // may still outrank it.
        if (!IsCarrierName(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                   : NetworkReachability::NotReachable;
}

}  // namespace tessel
