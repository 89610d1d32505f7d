/*
 * Reads the daily quest pool from its asset and keeps the day's drawn set and the claim marks in
 * the key-value store. ParseQuestPool turns the asset text into three star lists and the gift
 * boxes, or into a list of errors and no asset. GetQuests returns the stored set if its ids still
 * match the pool, and otherwise draws five quests, saves their ids and returns them. Only the ids
 * are stored, so texts, targets and rewards come from the current pool.
 */
#include "progression/quest_data_config.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "data/user_data.h"
#include "economy/data_model_reward_json.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "platform/key_value_store.h"
#include "supply/json_read.h"
#include "ui/utilities.h"

namespace tessel {

// ---- stored values ------------------------------------------------------------------------------

int QuestDataConfig::GetAmount() const {
    // The count is kept by quest type, so two quests of the same type read the same number.
    return UserData::GetQuestAmount(questType);
}

std::string QuestDataConfig::ClaimedKey() const {
    // The quest id is part of the key: an id "q7" gives the prefix followed by "_q7". Renaming a
    // quest in the asset therefore loses its claim mark.
    return fmt::format("{}_{}", keynameDataQuestClaimed, questId);
}

bool QuestDataConfig::IsQuestClaimed() const {
    // A key that was never written reads as 0, so a new quest starts unclaimed.
    return Store().GetInt(ClaimedKey(), 0) == 1;
}

void QuestDataConfig::SetQuestClaimed(bool isClaimed) const {
    Store().SetInt(ClaimedKey(), isClaimed ? 1 : 0);
}

std::string QuestGiftRewardData::ClaimedKey() const {
    // The star threshold identifies the box: one opened at 20 stars gets the prefix followed by
    // 20. The parser makes the thresholds rise strictly, so no two boxes of a loaded pool share a
    // key.
    return fmt::format("{}{}", keynameDataQuestGiftIsClaimed, starUnlockCondition);
}

bool QuestGiftRewardData::IsClaimed() const {
    return Store().GetInt(ClaimedKey(), 0) == 1;
}

void QuestGiftRewardData::SetClaimed(bool isClaimed) const {
    Store().SetInt(ClaimedKey(), isClaimed ? 1 : 0);
}

std::string QuestDataModelToJson(const QuestDataModel& model) {
    return nlohmann::json{{"listQuestIds", model.listQuestIds}}.dump();
}

std::optional<QuestDataModel> ParseQuestDataModel(std::string_view json) {
    // With exceptions turned off, bad text gives a discarded value, which the next line turns into
    // an empty result.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    auto ids = root.find("listQuestIds");
    if (ids == root.end() || !ids->is_array()) return std::nullopt;
    QuestDataModel model;
    for (const auto& id : *ids) {
        // One id that is not a string rejects the whole model, as a shortened list would hide the
        // damage. The number of ids is checked later, in GetQuests.
        if (!id.is_string()) return std::nullopt;
        model.listQuestIds.push_back(id.get<std::string>());
    }
    return model;
}

// ---- the pool -----------------------------------------------------------------------------------

const QuestDataConfig* QuestDataConfigPool::FindQuest(std::string_view questId) const {
    for (const QuestDataConfig* quest : AllQuests()) {
        if (quest->questId == questId) return quest;
    }
    return nullptr;
}

std::vector<const QuestDataConfig*> QuestDataConfigPool::AllQuests() const {
    // The pointers lead into the pool's own lists. A later shuffle in GetRandom5Quests moves other
    // quests into those places, so don't keep them across a draw.
    std::vector<const QuestDataConfig*> all;
    for (const auto* list : {&listQuest5Stars, &listQuest10Stars, &listQuest20Stars}) {
        for (const QuestDataConfig& quest : *list) all.push_back(&quest);
    }
    return all;
}

std::optional<QuestDataModel> QuestDataConfigPool::GetQuestData() const {
    const std::string text = Store().GetString(keyQuestDataJson, "");
    if (text.empty()) return std::nullopt;
    return ParseQuestDataModel(text);
}

void QuestDataConfigPool::SaveQuestCache(const QuestDataModel& model) {
    Store().SetString(keyQuestDataJson, QuestDataModelToJson(model));
}

void QuestDataConfigPool::ResetListQuestsCache() {
    Store().SetString(keyQuestDataJson, "");
}

std::vector<QuestDataConfig> QuestDataConfigPool::GetRandom5Quests() {
    // at throws when a list is too short. The minimum sizes that ParseQuestPool checks keep a
    // loaded pool clear of that.
    auto at = [](const std::vector<QuestDataConfig>& list, std::size_t i) { return list.at(i); };
    if (UserData::isFirstTimeDailyQuest) {
        // The first day always opens with the same gentle set.
        std::vector<QuestDataConfig> quests{at(listQuest5Stars, 0), at(listQuest5Stars, 1),
                                            at(listQuest10Stars, 0), at(listQuest10Stars, 2),
                                            at(listQuest20Stars, 1)};
        UserData::isFirstTimeDailyQuest = false;
        return quests;
    }
    // Shuffles the pool's lists themselves, not copies. Taking the first places afterwards gives
    // different quests without checking for repeats, and the same split of 2, 2 and 1 as on the
    // first day.
    Utilities::Shuffle(listQuest5Stars);
    Utilities::Shuffle(listQuest10Stars);
    Utilities::Shuffle(listQuest20Stars);
    return {at(listQuest5Stars, 0), at(listQuest5Stars, 1), at(listQuest10Stars, 0),
            at(listQuest10Stars, 1), at(listQuest20Stars, 0)};
}

std::vector<QuestDataConfig> QuestDataConfigPool::GetQuests() {
    const std::string stored = Store().GetString(keyQuestDataJson, "");
    if (!stored.empty()) {
        // Stays empty while the stored set is usable; its text both decides on a new draw and
        // gives the reason in the warning.
        std::string problem;
        std::vector<QuestDataConfig> quests;
        if (std::optional<QuestDataModel> model = ParseQuestDataModel(stored); !model) {
            problem = "it is not a list of quest ids";
        } else if (model->listQuestIds.size() != kQuestsPerDay) {
            problem = fmt::format("it holds {} quests", model->listQuestIds.size());
        } else {
            for (const std::string& id : model->listQuestIds) {
                const QuestDataConfig* quest = FindQuest(id);
                if (!quest) {
                    problem = fmt::format("quest id \"{}\" is not in the pool", id);
                    // One unknown id is enough to drop the set, since the day needs all of its
                    // quests.
                    break;
                }
                // Copied out of the pool, so the returned quests are not affected by a later
                // shuffle.
                quests.push_back(*quest);
            }
        }
        if (problem.empty()) return quests;
        // The pool changed under a drawn day (an update): the player gets a fresh set rather
        // than rows that point at nothing.
        engine::Debug::LogWarning(
            fmt::format("daily quests: stored set dropped ({}); a new set is drawn", problem));
    }
    // Opened before the draw, because the draw can already write the first-day flag; the ids and
    // the date follow within the same scope.
    StoreTransaction tx;
    std::vector<QuestDataConfig> quests = GetRandom5Quests();
    QuestDataModel model;
    for (const QuestDataConfig& quest : quests) model.listQuestIds.push_back(quest.questId);
    SaveQuestCache(model);
    // A replaced set keeps its day: were it dated today, a new day's reset still to come would
    // take the day as started and carry yesterday's counts over.
    if (stored.empty()) UserData::dateActive = Utilities::GetTodayString();
    return quests;
}

// ---- the asset ----------------------------------------------------------------------------------

namespace {

// The first-day draw reads positions 0 and 1, then 0 and 2, then 1, so the lists need 2, 3 and 2
// quests. The random draw needs only 2, 2 and 1. The three arrays here run in parallel, one place
// for each list.
constexpr int kMinimumQuests[] = {2, 3, 2};  // the first day's draw reads these positions
constexpr int kListStars[] = {5, 10, 20};
constexpr const char* kListNames[] = {"listQuest5Stars", "listQuest10Stars", "listQuest20Stars"};
constexpr int kQuestTypeCount = 6;

struct Reader {
    std::string_view file;
    std::vector<std::string>& errors;

    void Fail(std::string_view path, std::string_view problem) {
        errors.push_back(fmt::format("{}: {}: {}", file, path, problem));
    }
    std::string Text(const nlohmann::json& object, const char* member, std::string_view path) {
        auto it = object.find(member);
        if (it == object.end() || !it->is_string() || it->get<std::string>().empty()) {
            Fail(fmt::format("{}.{}", path, member), "must be a text that is not empty");
            return {};
        }
        return it->get<std::string>();
    }
    int Int(const nlohmann::json& object, const char* member, std::string_view path, int min,
            int max, int fallback, bool required) {
        auto it = object.find(member);
        // A missing optional number takes the fallback without an error; a number that is present
        // but wrong is reported even when it is optional.
        if (it == object.end()) {
            if (required) Fail(fmt::format("{}.{}", path, member), "missing");
            return fallback;
        }
        int value = 0;
        // WholeInt gives a true result when it fails, so the range is tested only on a value that
        // was really read.
        if (json_read::WholeInt(*it, value) || value < min || value > max) {
            Fail(fmt::format("{}.{}", path, member),
                 fmt::format("must be a whole number from {} to {}", min, max));
            return fallback;
        }
        return value;
    }
};

}  // namespace

QuestPoolLoadResult ParseQuestPool(std::string_view text, std::string_view fileName) {
    QuestPoolLoadResult result;
    Reader read{fileName, result.errors};
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back(fmt::format("{}: not a JSON object", fileName));
        return result;
    }
    QuestPoolAsset asset;
    std::vector<QuestDataConfig>* lists[] = {
        &asset.pool.listQuest5Stars, &asset.pool.listQuest10Stars, &asset.pool.listQuest20Stars};
    // Shared by the three lists, because an id must be unique in the whole pool: the claim key and
    // FindQuest both go by the id alone.
    std::set<std::string> ids;
    for (int l = 0; l < 3; ++l) {
        auto it = root.find(kListNames[l]);
        if (it == root.end() || !it->is_array()) {
            read.Fail(kListNames[l], "must be a list of quests");
            // Goes on with the next list, so that its errors are reported in the same run.
            continue;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& entry = (*it)[i];
            const std::string path = fmt::format("{}[{}]", kListNames[l], i);
            if (!entry.is_object()) {
                read.Fail(path, "must be an object");
                continue;
            }
            QuestDataConfig quest;
            quest.questId = read.Text(entry, "questId", path);
            // An empty id has already been reported by Text and is kept out of the set; two of
            // them would otherwise count as a repeat.
            if (!quest.questId.empty() && !ids.insert(quest.questId).second) {
                read.Fail(path + ".questId",
                          fmt::format("\"{}\" is used by another quest", quest.questId));
            }
            // The cast is sound because Int returns a value from 0 to 5, or 0 after an error.
            quest.questType = static_cast<EnumQuestType>(
                read.Int(entry, "questType", path, 0, kQuestTypeCount - 1, 0, true));
            quest.starReward = read.Int(entry, "starReward", path, 0, 1000, 0, true);
            // The reward must equal the star value of its list, such as 10 in listQuest10Stars. A
            // missing one has been reported above and is not reported again here.
            if (entry.contains("starReward") && quest.starReward != kListStars[l]) {
                read.Fail(path + ".starReward",
                          fmt::format("{} in the {}-star list", quest.starReward, kListStars[l]));
            }
            // Optional: a quest without a target gets 2, while a target of 0 is an error.
            quest.targetCount = read.Int(entry, "targetCount", path, 1, 1'000'000, 2, false);
            quest.questDescription = read.Text(entry, "questDescription", path);
            // Added even after errors; a pool with errors is dropped as a whole at the end.
            lists[l]->push_back(std::move(quest));
        }
        // Counts the entries in the asset, including broken ones, so a faulty quest is not also
        // reported as a short list.
        if (static_cast<int>(it->size()) < kMinimumQuests[l]) {
            read.Fail(kListNames[l], fmt::format("holds {} quests, at least {} are needed",
                                                 it->size(), kMinimumQuests[l]));
        }
    }

    auto gifts = root.find("giftConfigs");
    if (gifts == root.end() || !gifts->is_array() || gifts->empty()) {
        read.Fail("giftConfigs", "must be a list of at least one gift box");
    } else {
        int previous = 0;
        for (std::size_t i = 0; i < gifts->size(); ++i) {
            const nlohmann::json& entry = (*gifts)[i];
            const std::string path = fmt::format("giftConfigs[{}]", i);
            if (!entry.is_object()) {
                read.Fail(path, "must be an object");
                continue;
            }
            QuestGiftRewardData box;
            box.starUnlockCondition = read.Int(entry, "starUnlockCondition", path, 1,
                                               QuestDataConfigPool::kStarTrack, 0, true);
            // The allowed range starts at 1, so 0 can only mean that reading failed, and comparing
            // it would add a second, misleading error.
            if (box.starUnlockCondition != 0) {
                // The threshold is the box's identity and its place on the track.
                if (box.starUnlockCondition <= previous) {
                    read.Fail(path + ".starUnlockCondition",
                              fmt::format("{} does not rise above the {} before it",
                                          box.starUnlockCondition, previous));
                }
                previous = box.starUnlockCondition;
            }
            box.coinReward = ReadAmount(entry, "coinReward", fileName, path, result.errors);
            box.hammerReward = ReadAmount(entry, "hammerReward", fileName, path, result.errors);
            box.shuffleReward = ReadAmount(entry, "shuffleReward", fileName, path, result.errors);
            box.swapReward = ReadAmount(entry, "swapReward", fileName, path, result.errors);
            // One amount above zero is enough for a box to be worth opening.
            if (box.coinReward <= 0 && box.hammerReward <= 0 && box.shuffleReward <= 0 &&
                box.swapReward <= 0) {
                read.Fail(path, "the box holds nothing");
            }
            if (auto scale = entry.find("targetScale"); scale != entry.end()) {
                // The type is tested first, because get throws on a value that is not a number. A
                // scale of 3 passes, 0 does not, and a box without one keeps its default.
                if (!scale->is_number() || scale->get<double>() <= 0.0 ||
                    scale->get<double>() > 3.0) {
                    read.Fail(path + ".targetScale", "must be a number above 0, at most 3");
                } else {
                    box.targetScale = scale->get<float>();
                }
            }
            asset.giftConfigs.push_back(box);
        }
    }
    // All or nothing: a single error leaves the asset unset, so callers never see a pool that is
    // only partly valid.
    if (result.errors.empty()) result.asset = std::move(asset);
    return result;
}

QuestPoolLoadResult LoadQuestPool(const engine::Assets& assets) {
    return engine::LoadAndParse<QuestPoolLoadResult>(
        assets, kQuestPoolAsset, [](const std::string& text, const std::string& file) {
            // The same parser serves the game and the content check, so both apply the same rules.
            return ParseQuestPool(text, file);
        });
}

std::vector<std::string> ValidateQuestPoolFile(const std::filesystem::path& assetsRoot) {
    std::string text, error;
    // If the file can't be read, that is the only error returned, as there is no text to parse.
    if (!engine::ReadAssetFile(assetsRoot, kQuestPoolAsset, text, error)) return {error};
    return ParseQuestPool(text, std::string(kQuestPoolAsset) + ".json").errors;
}

}  // namespace tessel
