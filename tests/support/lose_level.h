#pragma once
// Plays the running level to a loss through the driver: every free slot but one gets a tile that
// no neighbour shares, and a last tile matching nothing fills the last one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "support/driven_game.h"

namespace tessel::testing {

inline void LoseLevel(Driver& driver) {
    using Json = nlohmann::json;
    using Place = std::pair<int, int>;  // row, col
    const Json board = SendOk(driver, {{"cmd", "state"}})["board"];
    std::vector<Place> order;
    for (const auto& s : board) {
        if (!s["locked"].get<bool>()) order.push_back({s["row"].get<int>(), s["col"].get<int>()});
    }
    ASSERT_FALSE(order.empty());
    std::map<Place, int> color;
    for (Place p : order) {
        const auto [row, col] = p;
        // Same column up and down; beside it the same row and the row below for an even
        // column, the row above for an odd one.
        const int side = (col & 1) ? row + 1 : row - 1;
        std::set<int> used;
        for (Place n : std::vector<Place>{{row + 1, col},
                                          {row - 1, col},
                                          {row, col + 1},
                                          {side, col + 1},
                                          {row, col - 1},
                                          {side, col - 1}}) {
            if (color.count(n)) used.insert(color[n]);
        }
        int c = 0;
        while (used.count(c)) ++c;
        color[p] = c;
    }
    const Place last = order.back();
    for (Place p : order) {
        if (p != last) {
            SendOk(
                driver,
                {{"cmd", "setStack"}, {"row", p.first}, {"col", p.second}, {"colors", {color[p]}}});
        }
    }
    Json stacks = Json::array();
    const std::size_t tray = SendOk(driver, {{"cmd", "state"}})["tray"].size();
    for (std::size_t i = 0; i < tray; ++i) stacks.push_back({color[last]});
    SendOk(driver, {{"cmd", "setTray"}, {"stacks", stacks}});
    SendOk(driver, {{"cmd", "drop"}, {"tray", 0}, {"row", last.first}, {"col", last.second}});
    SendOk(driver, {{"cmd", "settle"}});
    const Json popups = SendOk(driver, {{"cmd", "state"}})["popups"];
    ASSERT_NE(std::find(popups.begin(), popups.end(), "PopupLose"), popups.end()) << popups.dump();
}

}  // namespace tessel::testing
