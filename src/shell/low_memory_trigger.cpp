/*
 * Subscribes to low-memory warnings in Start, unloads unused assets on each one, and unsubscribes
 * in OnDestroy.
 */
#include "shell/low_memory_trigger.h"

#include "engine/assets.h"
#include "engine/world.h"

namespace tessel {

void LowMemoryTrigger::Start() {
    engine::World* w = &world();
    token_ = LowMemory::Subscribe([w] { w->assets().UnloadUnused(); });
}

void LowMemoryTrigger::OnDestroy() {
    if (token_) LowMemory::Unsubscribe(token_);
    token_ = 0;
}

}  // namespace tessel
