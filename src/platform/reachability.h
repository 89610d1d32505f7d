#pragma once
// Whether the device has any network, in the shape of the engines' reachability query: no
// network, mobile data, or a local network. It tells "no network" from "some network" only; it
// does not prove that a server answers. Tests and the driver can force the answer.
#include <optional>
#include <string>
#include <vector>

namespace tessel {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

const char* ToString(NetworkReachability reachability);

struct NetworkInterfaceInfo {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address is assigned
};

class Reachability {
public:
    // The forced answer when one is set, else the interface query.
    static NetworkReachability internetReachability();
    static bool IsReachable() {
        return internetReachability() != NetworkReachability::NotReachable;
    }

    // true: some network; false: none; nullopt: ask the device again.
    static void Force(std::optional<bool> reachable);
    static std::optional<bool> Forced();

    // The device's interfaces (one entry per interface and address family).
    static std::vector<NetworkInterfaceInfo> ListInterfaces();
    // Reachable when an interface other than loopback is up and has an address; mobile-data
    // interface names (wwan, rmnet, ccmni) count as carrier data, the rest as a local network.
    static NetworkReachability Classify(const std::vector<NetworkInterfaceInfo>& interfaces);
};

}  // namespace tessel
