#include "board/tray_draw.h"

#include <algorithm>
#include <array>

#include "engine/random.h"
#include "ui/utilities.h"

namespace tessel {
namespace {

constexpr int kSeedColors = 3;  // seed and fallback colours are drawn from 0..2

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The first element after Utilities::Shuffle, with the same draws: only the first swap reaches
// the front, the later ones are drawn and dropped.
int ShuffledFront(const std::vector<int>& list) {
    auto& random = engine::Random::Global();
    const int count = static_cast<int>(list.size());
    if (count == 0) return 0;
    const int front = list[static_cast<std::size_t>(random.Range(0, count))];
    random.SkipRangesUpTo(1, count);
    return front;
}

// Utilities::ChooseRandom over integer weights, without building a list for each draw: the
// weights become floats in a reused buffer, as that function converts them.
template <class Weights>
int ChooseWeighted(const Weights& weights) {
    static thread_local std::vector<float> buffer;
    buffer.clear();
    for (int w : weights) buffer.push_back(static_cast<float>(w));
    return Utilities::ChooseRandom(buffer);
}

int ChooseOfTwo(int first) {
    return ChooseWeighted(std::array<int, 2>{first, 100 - first});
}

}  // namespace

void TrayDrawState::ScanBoard(const rules::BoardState& board) {
    auto& random = engine::Random::Global();
    currentEmptySlot = 0;
    listColorsOnMap.clear();
    listColorsInNeed.clear();
    listColorsExclude.clear();
    const int seed = random.Range(0, kSeedColors);
    listColorsInNeed.push_back(random.Range(0, kSeedColors));
    // Every tile of the board goes on the list: sized once, then written run by run.
    std::size_t tiles = 1;
    for (const rules::Slot& slot : board.slots) {
        if (!slot.hasStack) continue;
        for (int r = 0; r < slot.stack.runs; ++r) tiles += slot.stack.count[r];
    }
    listColorsOnMap.resize(tiles);
    int* at = listColorsOnMap.data();
    *at++ = seed;
    uint64_t seen = PresentColor(seed);
    for (const rules::Slot& slot : board.slots) {
        if (!slot.hasStack) {
            if (!slot.locked) ++currentEmptySlot;
            continue;
        }
        const rules::Stack& stack = slot.stack;
        for (int r = 0; r < stack.runs; ++r) {
            const int c = stack.color[r];
            at = std::fill_n(at, stack.count[r], c);
            seen |= PresentColor(c);
        }
        // A stack holding no tiles counts as top colour 0.
        const int top = stack.empty() ? 0 : stack.top();
        bool besideRoom = false;
        for (int k = 0; k < slot.nextCount && !besideRoom; ++k)
            besideRoom = board.slots[slot.next[k]].IsFree();
        if (besideRoom) listColorsInNeed.push_back(top);
        if (stack.tiles >= kExcludeHeight) listColorsExclude.push_back(top);
    }
    onMapSeen_ = seen;
    onMapSeenSize_ = listColorsOnMap.size();
}

TrayDrawState::BandChoice TrayDrawState::ChooseBand(
    const std::vector<DataConfigDiffOfMapLevel>& thresholds,
    const std::vector<DifficultSpawnPercentConfig>& records, int maxCountOfMapFile) {
    BandChoice choice;
    auto band = std::find_if(
        thresholds.begin(), thresholds.end(),
        [this](const DataConfigDiffOfMapLevel& t) { return t.HexCount > spawnedHexaAmount; });
    // Past the last band: keep what the previous refill used.
    if (band == thresholds.end()) return choice;
    choice.chosen = true;
    choice.hexCount = band->HexCount;
    choice.bandChanged = band->HexCount != selectedDiffCount;
    selectedDiffCount = band->HexCount;
    if (band->HexCount == thresholds.front().HexCount) {
        // The first band of a level is a little wider, within a small cap.
        maxColorTypes = std::min(4, band->MaxTypes + 1);
        maxTypesInStack = std::min(3, band->MaxTypesInStack + 1);
    } else {
        maxColorTypes = band->MaxTypes;
        maxTypesInStack = band->MaxTypesInStack;
    }
    choice.difficulty =
        currentLevel > maxCountOfMapFile ? EnumConfigDiffTypeOfMap::Hard : band->Difficulty;
    if (!currentDiffValueConfig || currentDiffValueConfig->difficultyType != choice.difficulty) {
        auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) {
            return r.difficultyType == choice.difficulty;
        });
        if (record != records.end()) {
            currentDiffValueConfig = *record;
        } else {
            choice.missingRecord = true;
        }
    }
    return choice;
}

std::pair<std::vector<int>, std::vector<int>> TrayDrawState::SplitColors(
    const std::vector<int>& source, int maxColorsIndex) {
    std::vector<int> present = source;
    Utilities::Shuffle(present);
    std::vector<int> absent;
    for (int c = 0; c <= maxColorsIndex; ++c) {
        if (!Contains(source, c)) absent.push_back(c);
    }
    if (absent.empty()) {
        absent.push_back(engine::Random::Global().Range(0, maxColorsIndex + 1));
    } else {
        Utilities::Shuffle(absent);
    }
    return {std::move(present), std::move(absent)};
}

std::pair<int, int> TrayDrawState::SplitColorsFront(const std::vector<int>& source,
                                                    int maxColorsIndex) {
    return SplitColorsFront(source, PresentColors(source), maxColorsIndex);
}

uint64_t TrayDrawState::PresentColors(const std::vector<int>& source) {
    uint64_t seen = 0;
    for (int c : source) seen |= PresentColor(c);
    return seen;
}

uint64_t TrayDrawState::PresentColor(int c) {
    return c >= 0 && c < kTrackedColors ? uint64_t{1} << c : 0;
}

std::pair<int, int> TrayDrawState::SplitColorsFront(const std::vector<int>& source, uint64_t seen,
                                                    int maxColorsIndex) {
    auto& random = engine::Random::Global();
    const int present = ShuffledFront(source);
    std::array<int, kTrackedColors> absent{};
    int count = 0;
    const int tracked = std::min(maxColorsIndex, kTrackedColors - 1);
    for (int c = 0; c <= tracked; ++c) {
        if (!(seen & (uint64_t{1} << c))) absent[static_cast<std::size_t>(count++)] = c;
    }
    std::vector<int> wide;  // colour indices beyond the mask: rare, kept exact
    for (int c = kTrackedColors; c <= maxColorsIndex; ++c) {
        if (!Contains(source, c)) wide.push_back(c);
    }
    const int total = count + static_cast<int>(wide.size());
    if (total == 0) return {present, random.Range(0, maxColorsIndex + 1)};
    auto at = [&](int i) {
        return i < count ? absent[static_cast<std::size_t>(i)]
                         : wide[static_cast<std::size_t>(i - count)];
    };
    const int missing = at(random.Range(0, total));
    random.SkipRangesUpTo(1, total);
    return {present, missing};
}

std::pair<std::vector<int>, std::vector<int>> TrayDrawState::GetColorsOnMap(int maxColorsIndex) {
    return SplitColors(listColorsOnMap, maxColorsIndex);
}

std::pair<std::vector<int>, std::vector<int>> TrayDrawState::GetColorsInNeed(int maxColorsIndex) {
    return SplitColors(listColorsInNeed, maxColorsIndex);
}

int TrayDrawState::GetMaxColorType() {
    const auto& entries = currentDiffValueConfig->percentSameColorTypeInColumn;
    if (entries.empty()) return maxTypesInStack;
    weights_.clear();
    for (const auto& e : entries) weights_.push_back(e.percent);
    const int value = entries[static_cast<std::size_t>(ChooseWeighted(weights_))].value;
    return value == -1 ? maxTypesInStack : value;
}

std::pair<int, int> TrayDrawState::GetRangeAmountHexa() {
    const auto& entries = currentDiffValueConfig->percentAmountHexaInColumn;
    if (entries.empty()) return {1, 1};
    weights_.clear();
    for (const auto& e : entries) weights_.push_back(e.percent);
    const auto& e = entries[static_cast<std::size_t>(ChooseWeighted(weights_))];
    return {e.valueMin, e.valueMax};
}

std::vector<int> TrayDrawState::DrawStackColors() {
    std::vector<int> colors;
    DrawStackColors(colors);
    return colors;
}

void TrayDrawState::DrawStackColors(std::vector<int>& colors) {
    auto& random = engine::Random::Global();
    colors.clear();

    // Size and colour count.
    auto [minTiles, maxTiles] = GetRangeAmountHexa();
    int tileCount = random.Range(minTiles, maxTiles + 1);
    const int colorCount = GetMaxColorType();

    // Colours: each from the board or from outside it, as the record weighs them.
    std::vector<int>& listSelectedColors = selected_;
    listSelectedColors.clear();
    const int matchOnMap = currentDiffValueConfig->percentMatchHexaColorOnMap;
    // The colours present on the board, kept up to date as early turns add to the list.
    uint64_t onMapSeen =
        listColorsOnMap.size() == onMapSeenSize_ ? onMapSeen_ : PresentColors(listColorsOnMap);
    for (int k = 0; k < colorCount; ++k) {
        auto [onMap, offMap] = SplitColorsFront(listColorsOnMap, onMapSeen, maxColorTypes);
        const int pick = ChooseOfTwo(matchOnMap);
        const int color = pick == 0 ? onMap : offMap;
        listSelectedColors.push_back(color);
        if (spawnedTurn <= kRecordTurns) {
            listColorsOnMap.push_back(color);
            onMapSeen |= PresentColor(color);
        }
    }
    onMapSeen_ = onMapSeen;
    onMapSeenSize_ = listColorsOnMap.size();

    // Colours of very tall board stacks are held back.
    listSelectedColors.erase(
        std::remove_if(listSelectedColors.begin(), listSelectedColors.end(),
                       [this](int c) { return Contains(listColorsExclude, c); }),
        listSelectedColors.end());
    if (listSelectedColors.empty()) listSelectedColors.push_back(random.Range(0, kSeedColors));

    // A nearly full board always gets a needed top colour and taller stacks.
    bool topInNeed = true;
    if (currentEmptySlot > kCrowdedFreeSlots) {
        const int inNeed = currentDiffValueConfig->percentNowMatchHexaColorOnMapInNeed;
        topInNeed = ChooseOfTwo(inNeed) == 0;
    } else {
        tileCount += kCrowdedBonusTiles;
    }

    // How often each selected colour is drawn: the tiles of one colour are alike, so the runs
    // need only the counts.
    std::vector<int>& drawn = drawn_;
    drawn.assign(listSelectedColors.size(), 0);
    for (int t = 0; t < tileCount; ++t)
        ++drawn[static_cast<std::size_t>(
            random.Range(0, static_cast<int>(listSelectedColors.size())))];

    // One-colour runs, bottom to top in the order the colours were first selected.
    for (std::size_t k = 0; k < listSelectedColors.size(); ++k) {
        const int c = listSelectedColors[k];
        int n = 0;
        // A colour selected twice gathers all its tiles at its first place.
        for (std::size_t j = k; j < listSelectedColors.size(); ++j) {
            if (listSelectedColors[j] != c) continue;
            n += drawn[j];
            drawn[j] = 0;
        }
        colors.insert(colors.end(), static_cast<std::size_t>(n), c);
    }

    if (maxTypesInStack > 3) {
        auto [inNeed, notInNeed] = SplitColorsFront(listColorsInNeed, maxColorTypes);
        const int c = topInNeed ? inNeed : notInNeed;
        listColorsInNeed.push_back(c);
        if (!colors.empty()) {
            const int top = colors.back();
            for (auto it = colors.rbegin(); it != colors.rend() && *it == top; ++it) *it = c;
        }
    }
}

}  // namespace tessel
