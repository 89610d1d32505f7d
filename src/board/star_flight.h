#pragma once
// The star of a scoring clear: it flies from the cleared stack to the goal bar, leaving its
// trail, and arrives just before the count goes up. Part of the star trail effect's template.
#include "engine/object.h"

namespace tessel {

class StarFlight : public engine::Behaviour {
public:
    static constexpr float kDuration = 0.85f;  // the goal credit follows 1 s after the clear

    void Start() override;
};

}  // namespace tessel
