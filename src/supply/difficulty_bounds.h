#pragma once
// How far a difficulty table may reach. The authored table and the remote one are held to the
// same limits, so no table can ask the tray for more than the board can hold and show.
#include "supply/tile_palette.h"

namespace tessel::difficulty_bounds {

// The tallest stack the tray may hand out, crowded-board bonus included. Ordinary play never
// comes near it (a run of 10 clears, and the colour of a stack of 16 is withheld from new
// stacks); the renderer draws a resting stack of up to this many tiles as one instance.
inline constexpr int kMaxStackTiles = 64;
// Tiles the tray adds to a drawn stack when the board is nearly full.
inline constexpr int kCrowdedBonusTiles = 3;
// The most tiles a table entry may draw, leaving room for the bonus on a nearly full board.
inline constexpr int kMaxDrawnTiles = kMaxStackTiles - kCrowdedBonusTiles;
// Colour picks per stack: more picks than the palette has colours only repeat colours.
inline constexpr int kMaxColorsInStack = kTileColorCount;

// Weights are relative; these two keep every table's sum exact in the float weighted choice.
inline constexpr int kMaxWeight = 10000;
inline constexpr int kMaxEntries = 64;
static_assert(static_cast<long long>(kMaxWeight) * kMaxEntries <= (1LL << 24));

// Three classes, each perhaps listed again (only the first of a class is read).
inline constexpr int kMaxRecords = 16;

static_assert(kMaxDrawnTiles >= 1);

}  // namespace tessel::difficulty_bounds
