#pragma once
// The whole game in the test process, reached through the driver's JSON commands.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/driver.h"
#include "app/game.h"

namespace tessel::testing {

// Player data in memory, no analytics file, the repository's assets.
inline GameOptions InMemoryGameOptions() {
    GameOptions o;
    o.memoryStore = true;
    o.writeAnalytics = false;
    o.assets = std::string(TESSEL_SOURCE_DIR) + "/assets";
    return o;
}

// One command whose answer must be "ok".
inline nlohmann::json SendOk(Driver& driver, const nlohmann::json& cmd) {
    nlohmann::json answer = nlohmann::json::parse(driver.Handle(cmd.dump()));
    EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << answer.dump();
    return answer;
}

}  // namespace tessel::testing
