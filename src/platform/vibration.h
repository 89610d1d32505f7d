#pragma once
// Device vibration. The desktop has none; the service keeps the switch and counts requests so
// the rules can be checked.
namespace tessel {

class Vibration {
public:
    static void Init() { initialised_ = true; }
    static void SetEnabled(bool on) { enabled_ = on; }
    static bool enabled() { return enabled_; }
    // The short pop felt when tiles clear (50 ms).
    static void Pop() {
        if (enabled_) ++pops_;
    }
    static int pops() { return pops_; }
    static void ResetCounters() { pops_ = 0; }

private:
    static inline bool initialised_ = false;
    static inline bool enabled_ = true;
    static inline int pops_ = 0;
};

}  // namespace tessel
