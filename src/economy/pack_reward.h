#pragma once
// Packs: bundles of coins, boosters and unlimited-lives time, and the removal of ads. Every pack
// has a number; packs 0 and 1 remove ads on top of whatever else they hold. The packs screen's
// cells and the offer's bundle are authored in Packs.json.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/data_model_reward.h"

namespace engine {
class Assets;
}

namespace tessel {

enum class PackRewardType { noads = 0, fullpack = 1, booster = 2, coin = 3 };

struct PackRewardData {
    int packId = 0;
    PackRewardType type = PackRewardType::noads;
    int coin = 0;
    int hammer = 0;
    int swap = 0;
    int shuffle = 0;
    int unlimitHeartSeconds = 0;
    // The cell's heading.
    std::string title;

    // What the reward display shows for this pack.
    DataModelReward AsReward() const { return {coin, hammer, swap, shuffle, unlimitHeartSeconds}; }
};

struct OfferData {
    int packId = 9;
    std::string title;
    DataModelReward dataModelReward;
};

struct PacksContent {
    std::vector<PackRewardData> cells;
    OfferData offer;
};

struct PacksLoadResult {
    std::optional<PacksContent> content;
    // One line per problem, each naming the file and the field; empty when the asset loaded.
    std::vector<std::string> errors;
};

inline constexpr const char* kPacksAsset = "Packs";
// The packs screen has room for this many cells.
inline constexpr std::size_t kMaxShopCells = 6;
// The pack numbers the piggy bank and the remove-ads popup grant.
inline constexpr int kPiggyBankPackId = 8;
inline constexpr int kRemoveAdsPackId = 1;

bool PackRemovesAds(int packId);
// The pack-number rule: packs 0 and 1 turn ads off through the ad layer (the banner hides and
// "refreshNoAdsUI" is raised); other numbers grant nothing by their number.
void GrantPackNumber(int packId);

PacksLoadResult ParsePacks(std::string_view text, std::string_view fileName);
PacksLoadResult LoadPacks(const engine::Assets& assets);
std::vector<std::string> ValidatePacksFile(const std::filesystem::path& assetsRoot);

}  // namespace tessel
