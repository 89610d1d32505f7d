#pragma once
// Set-ups outside the rules' own moves, for test fixtures and the driver's "setStack" and
// "setTray": a stack put straight onto a slot, and tray stacks with chosen colours.
#include <string>
#include <vector>

namespace tessel {

class BottomCell;
class HexaCellColumn;

// Replaces whatever stands on `cell` with a resting stack of `colors` (bottom first); an empty
// list leaves the slot free. Null (with `error` set) when the board or the slot cannot take it.
HexaCellColumn* PlaceStack(BottomCell* cell, const std::vector<int>& colors,
                           std::string* error = nullptr);

// Replaces the tray with these stacks (one to three, none empty), shown at once. False with
// `error` set when the stacks are not acceptable; the tray is then unchanged.
bool SetTrayStacks(const std::vector<std::vector<int>>& stacks, std::string* error = nullptr);

}  // namespace tessel
