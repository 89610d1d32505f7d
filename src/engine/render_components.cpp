/*
 * Marks an effect as playing and stamps its start on the unscaled clock.
 */
#include "engine/render_components.h"

#include "engine/world.h"

namespace engine {

void ParticleEffect::Play() {
    playing = true;
    playStartTime = world().time().unscaledTime;
}

}  // namespace engine
