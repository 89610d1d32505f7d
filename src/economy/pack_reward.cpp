/*
 * Reads the packs asset into checked shop cells and one offer, and ties pack numbers to the
 * removal of ads. ParsePacks does the checking: it collects problems as it goes and hands out
 * content only when there are none. LoadPacks and ValidatePacksFile both end in it, so the running
 * game and the content check judge a file by the same rules. Granting works on the number alone
 * and needs no parsed content.
 */
#include "economy/pack_reward.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "data/service_data.h"
#include "economy/data_model_reward_json.h"
#include "engine/assets.h"
#include "services/ad_bridge.h"

namespace tessel {

namespace {

constexpr std::size_t kMaxTitle = 24;

// A missing, non-text or empty title gives an empty string. A title that is too long is reported
// but still returned, so callers must look at the error list, not the result, to learn of a
// problem.
std::string ReadTitle(const nlohmann::json& object, std::string_view file, std::string_view path,
                      std::vector<std::string>& errors) {
    auto it = object.find("title");
    if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
        errors.push_back(fmt::format("{}: {}.title: must be a text", file, path));
        return {};
    }
    std::string title = it->get<std::string>();
    if (title.size() > kMaxTitle) {
        errors.push_back(
            fmt::format("{}: {}.title: longer than {} characters", file, path, kMaxTitle));
    }
    return title;
}

}  // namespace

bool PackRemovesAds(int packId) {
    return packId == 0 || packId == 1;
}

void GrantPackNumber(int packId) {
    if (!PackRemovesAds(packId)) return;
    if (ADBridge::instance) {
        ADBridge::instance->OnRemoveAds();
    } else {
        // With no ad bridge to go through, the flag is set directly, so the grant still takes
        // effect.
        ServiceData::noAds = true;
    }
}

PacksLoadResult ParsePacks(std::string_view text, std::string_view fileName) {
    PacksLoadResult result;
    auto fail = [&](const std::string& path, std::string_view problem) {
        result.errors.push_back(fmt::format("{}: {}: {}", fileName, path, problem));
    };
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // the next test catches.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back(fmt::format("{}: not a JSON object", fileName));
        return result;
    }
    PacksContent content;
    auto list = root.find("shopCells");
    // A bad list does not end the parse. The offer below is still checked, so one run reports the
    // problems of both.
    if (list == root.end() || !list->is_array() || list->empty()) {
        fail("shopCells", "must be a list of at least one cell");
    } else {
        if (list->size() > kMaxShopCells) {
            fail("shopCells", fmt::format("holds {} cells, the packs screen shows at most {}",
                                          list->size(), kMaxShopCells));
        }
        std::set<int> ids;
        int starters = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& entry = (*list)[i];
            const std::string path = fmt::format("shopCells[{}]", i);
            if (!entry.is_object()) {
                fail(path, "must be an object");
                continue;
            }
            PackRewardData cell;
            // Remembers the error count so that the rules across fields run only for a cell whose
            // own fields were all read without a problem. Otherwise one mistyped amount could also
            // be reported as a pack that grants nothing.
            const std::size_t before = result.errors.size();
            if (!entry.contains("packId")) {
                fail(path + ".packId", "missing");
            } else {
                cell.packId = ReadAmount(entry, "packId", fileName, path, result.errors, -1);
                // A negative number stays out of the set, so two cells with unreadable numbers are
                // not also reported as duplicates.
                if (cell.packId >= 0 && !ids.insert(cell.packId).second) {
                    fail(path + ".packId", fmt::format("{} is used by another cell", cell.packId));
                }
            }
            const int type = ReadAmount(entry, "type", fileName, path, result.errors, -1);
            // A missing type and one above 3 share this message. A negative type takes neither
            // branch, and the cell keeps its default type.
            if (!entry.contains("type") || type > static_cast<int>(PackRewardType::coin)) {
                fail(path + ".type", "must be 0 (no ads), 1 (starter), 2 (booster) or 3 (coin)");
            } else if (type >= 0) {
                cell.type = static_cast<PackRewardType>(type);
            }
            cell.coin = ReadAmount(entry, "coin", fileName, path, result.errors);
            cell.hammer = ReadAmount(entry, "hammer", fileName, path, result.errors);
            cell.swap = ReadAmount(entry, "swap", fileName, path, result.errors);
            cell.shuffle = ReadAmount(entry, "shuffle", fileName, path, result.errors);
            cell.unlimitHeartSeconds =
                ReadAmount(entry, "unlimitHeartSeconds", fileName, path, result.errors);
            cell.title = ReadTitle(entry, fileName, path, result.errors);
            if (result.errors.size() == before) {
                // The rule runs one way: a no-ads pack must be number 0 or 1, but a coin pack may
                // also use number 1 and then removes ads as well.
                if (cell.type == PackRewardType::noads) {
                    if (!PackRemovesAds(cell.packId)) {
                        fail(path + ".packId", "a no-ads pack must be number 0 or 1");
                    }
                    if (!cell.AsReward().IsEmpty()) {
                        fail(path, "a no-ads pack grants nothing but the removal of ads");
                    }
                } else if (cell.AsReward().IsEmpty()) {
                    fail(path, "the pack grants nothing");
                }
                // The counter moves only for starter packs: the first makes it 1 and passes, the
                // second makes it 2 and is refused.
                if (cell.type == PackRewardType::fullpack && ++starters > 1) {
                    fail(path + ".type", "only one starter pack: it is granted once");
                }
            }
            // Broken cells are added too; that does no harm, since one error is enough to drop the
            // whole content at the end.
            content.cells.push_back(cell);
        }
    }
    auto offer = root.find("offer");
    if (offer == root.end() || !offer->is_object()) {
        fail("offer", "must be an object");
    } else {
        const std::size_t before = result.errors.size();
        content.offer.packId = ReadAmount(*offer, "packId", fileName, "offer", result.errors, 9);
        content.offer.title = ReadTitle(*offer, fileName, "offer", result.errors);
        auto reward = offer->find("dataModelReward");
        if (reward == offer->end()) {
            fail("offer.dataModelReward", "missing");
        } else {
            content.offer.dataModelReward =
                ReadDataModelReward(*reward, fileName, "offer.dataModelReward", result.errors);
        }
        // As with the cells, the bundle is judged only when each field of the offer was read
        // without a problem.
        if (result.errors.size() == before) {
            if (content.offer.dataModelReward.IsEmpty()) {
                fail("offer.dataModelReward", "the offer grants nothing");
            }
            if (content.offer.dataModelReward.unlimitHeartSecondsReward > 0) {
                fail("offer.dataModelReward.unlimitHeartSecondsReward",
                     "the offer grants no unlimited lives; leave it out");
            }
        }
    }
    // All or nothing: one bad field anywhere leaves the content empty, so callers never get a
    // partly valid shop.
    if (result.errors.empty()) result.content = std::move(content);
    return result;
}

PacksLoadResult LoadPacks(const engine::Assets& assets) {
    return engine::LoadAndParse<PacksLoadResult>(
        assets, kPacksAsset,
        [](const std::string& text, const std::string& file) { return ParsePacks(text, file); });
}

std::vector<std::string> ValidatePacksFile(const std::filesystem::path& assetsRoot) {
    std::string text, error;
    // A file that cannot be read gives that single error, since there is no text to check.
    if (!engine::ReadAssetFile(assetsRoot, kPacksAsset, text, error)) return {error};
    return ParsePacks(text, std::string(kPacksAsset) + ".json").errors;
}

}  // namespace tessel
