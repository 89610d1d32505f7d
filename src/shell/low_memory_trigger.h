#pragma once
// Frees assets nothing refers to when the platform warns that memory runs short.
#include "engine/object.h"
#include "platform/low_memory.h"

namespace tessel {

class LowMemoryTrigger : public engine::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

private:
    LowMemory::Token token_ = 0;
};

}  // namespace tessel
