/*
 * Runs a prize wheel popup: reads its records and weights from JSON, builds the widgets and drives
 * a turn frame by frame. A tap leads to StartSpin, which draws the slice, locks both buttons and
 * empties the tickets in one transaction. Update then steps LuckySpinRotation until it returns
 * false, after which the record is paid and the close button unlocks. The outcome is fixed in
 * rewardId and angleStop before the wheel moves, so the animation has to land on a known slice.
 * Stop angles, wedges and records must therefore agree on one slice count.
 */
#include "economy/popup_spin.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/analytics_event.h"
#include "data/user_data.h"
#include "economy/coin_image.h"
#include "economy/data_model_reward_json.h"
#include "economy/popup_quest_gift_reward.h"
#include "economy/reward_style.h"
#include "economy/spin_light_animation.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/tweens.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "ui/popup_builder.h"
#include "ui/sound_manager.h"
#include "ui/ui_style.h"
#include "ui/utilities.h"

namespace tessel {

namespace S = reward_style;
namespace P = popup_builder;
using namespace engine;

namespace {

// The wheel popup in layout units of the 1080 x 1920 canvas, from the card's centre.
struct SpinLayout {
    static constexpr glm::vec2 cardSize{980.0f, 1460.0f};
    static constexpr glm::vec2 wheelCentre{0.0f, 150.0f};
    static constexpr float rimSize = 830.0f;
    static constexpr float rimOutline = 10.0f;
    static constexpr float wheelSize = 720.0f;
    static constexpr int bulbs = 16;
    static constexpr float bulbRadius = 382.0f;
    static constexpr float bulbSize = 30.0f;
    static constexpr float lightSize = 48.0f;
    static constexpr float iconRadius = 250.0f;
    static constexpr float iconSize = 80.0f;
    static constexpr float amountRadius = 160.0f;
    static constexpr glm::vec2 amountSize{200.0f, 80.0f};
    static constexpr float amountFont = 56.0f;
    static constexpr float hubSize = 160.0f;
    static constexpr float hubIcon = 80.0f;
    // The 150 repeats wheelCentre.y, so moving the wheel means changing both. The pointer hangs on
    // the card and does not follow the rim.
    static constexpr glm::vec2 pointerPos{0.0f, 150.0f + 390.0f};
    static constexpr float pointerSize = 140.0f;
    static constexpr float ticketY = -360.0f;
    static constexpr glm::vec2 ticketIconPos{-300.0f, -360.0f};
    static constexpr float ticketIcon = 76.0f;
    static constexpr glm::vec2 ticketBarPos{40.0f, -360.0f};
    static constexpr glm::vec2 ticketBarSize{520.0f, 64.0f};
    static constexpr float ticketFont = 44.0f;
    static constexpr glm::vec2 startPos{0.0f, -540.0f};
    static constexpr glm::vec2 startSize{520.0f, 150.0f};
    static constexpr float startFont = 64.0f;

    static constexpr glm::vec4 rimColor{0.30f, 0.18f, 0.52f, 1.0f};
    static constexpr glm::vec4 rimOutlineColor{1.0f, 0.80f, 0.25f, 1.0f};
    static constexpr glm::vec4 bulbColor{1.0f, 0.92f, 0.65f, 0.45f};
    static constexpr glm::vec4 lightColor{1.0f, 0.96f, 0.45f, 1.0f};
    static constexpr glm::vec4 pointerColor{0.93f, 0.25f, 0.30f, 1.0f};
    static constexpr glm::vec4 sliceColors[2] = {{0.99f, 0.55f, 0.30f, 1.0f},
                                                 {0.38f, 0.30f, 0.78f, 1.0f}};
    static constexpr unsigned ticketGlyph = 0xF145;
    static constexpr unsigned pointerGlyph = 0xF041;  // map-marker: a drop with its tip down
};
using L = SpinLayout;

constexpr unsigned kSliceKinds = 1;

struct SliceLook {
    unsigned glyph;
    glm::vec4 color;
    int amount;
};

// A record holds one kind of reward; what its slice shows.
SliceLook Look(const DataModelReward& r) {
    if (r.hammerReward > 0) return {S::kHammerGlyph, S::kHammerColor, r.hammerReward};
    if (r.swapReward > 0) return {S::kSwapGlyph, S::kSwapColor, r.swapReward};
    return {S::kCoinGlyph, S::kCoinColor, r.coinReward};
}

void SetButtonLook(Button* button, bool on, glm::vec4 onColor) {
    if (!button) return;
    button->interactable = on;
    if (auto* image = button->gameObject()->GetComponent<Image>()) {
        image->color = on ? onColor : S::kButtonIdle;
    }
}

}  // namespace

// ---- the asset
// ------------------------------------------------------------------------------------

LuckySpinLoadResult ParseLuckySpin(std::string_view text, std::string_view fileName) {
    LuckySpinLoadResult result;
    auto fail = [&](const std::string& path, std::string_view problem) {
        result.errors.push_back(fmt::format("{}: {}: {}", fileName, path, problem));
    };
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back(fmt::format("{}: not a JSON object", fileName));
        return result;
    }
    // Made just to read the default configCountId, so the required list length matches the slice
    // count behind the stop angles, 8.
    PopupSpin defaults;
    const std::size_t slices = static_cast<std::size_t>(defaults.configCountId);
    LuckySpinData data;
    auto records = root.find("dataModelRewards");
    if (records == root.end() || !records->is_array() || records->size() != slices) {
        fail("dataModelRewards",
             fmt::format("must be a list of {} records, one per slice", slices));
    } else {
        for (std::size_t i = 0; i < records->size(); ++i) {
            const std::string path = fmt::format("dataModelRewards[{}]", i);
            // Comparing the count afterwards shows whether ReadDataModelReward added errors. If it
            // did, the checks below are skipped, as they would judge values that were not read
            // properly.
            const std::size_t before = result.errors.size();
            DataModelReward r = ReadDataModelReward((*records)[i], fileName, path, result.errors);
            if (result.errors.size() == before) {
                if (r.shuffleReward > 0 || r.unlimitHeartSecondsReward > 0) {
                    fail(path, "the wheel pays only coins, hammers and swaps");
                }
                const unsigned kinds =
                    (r.coinReward > 0) + (r.hammerReward > 0) + (r.swapReward > 0);
                if (kinds == 0) {
                    fail(path, "the slice pays nothing");
                } else if (kinds > kSliceKinds) {
                    fail(path, "a slice shows one kind of reward");
                }
            }
            data.dataModelRewards.push_back(r);
        }
    }
    auto weights = root.find("percentRewards");
    if (weights == root.end() || !weights->is_array() || weights->empty() ||
        weights->size() > slices) {
        // More weights than slices would draw slice 0, where the wheel never starts to stop.
        fail("percentRewards", fmt::format("must be a list of 1 to {} weights", slices));
    } else {
        // Fewer weights than slices are accepted: three weights give indices 0 to 2, so slices 1
        // to 3 can be drawn and the others are just shown.
        float total = 0.0f;
        for (std::size_t i = 0; i < weights->size(); ++i) {
            const nlohmann::json& w = (*weights)[i];
            // The type test must come first, because reading a string as a number would throw.
            if (!w.is_number() || !std::isfinite(w.get<double>()) || w.get<double>() < 0.0 ||
                w.get<double>() > 1e6) {
                fail(fmt::format("percentRewards[{}]", i), "must be a number from 0 to 1000000");
                continue;
            }
            data.percentRewards.push_back(w.get<float>());
            total += w.get<float>();
        }
        // A rejected weight is missing from total, so the sum is judged just when nothing has
        // failed so far.
        if (result.errors.empty() && total <= 0.0f) {
            fail("percentRewards", "the weights add up to 0");
        }
    }
    if (result.errors.empty()) result.data = std::move(data);
    return result;
}

LuckySpinLoadResult LoadLuckySpin(const engine::Assets& assets) {
    return engine::LoadAndParse<LuckySpinLoadResult>(
        assets, kLuckySpinAsset, [](const std::string& text, const std::string& file) {
            return ParseLuckySpin(text, file);
        });
}

std::vector<std::string> ValidateLuckySpinFile(const std::filesystem::path& assetsRoot) {
    std::string text, error;
    if (!engine::ReadAssetFile(assetsRoot, kLuckySpinAsset, text, error)) return {error};
    return ParseLuckySpin(text, std::string(kLuckySpinAsset) + ".json").errors;
}

// ---- the wheel
// ------------------------------------------------------------------------------------

PopupSpin::PopupSpin() {
    // Registered in the constructor so that Show can be called on a popup that is still inactive.
    // An empty string means success; other text gives the reason for a refusal.
    Operations::Register("PopupSpin.Show", this, [this](const OperationArgs&) {
        gameObject()->SetActive(true);
        return std::string();
    });
    Operations::Register("PopupSpin.OnStartTapped", this, [this](const OperationArgs&) {
        if (!btnStart || !btnStart->IsInteractable())
            return std::string("the start button is locked");
        OnStartTapped();
        return std::string();
    });
    Operations::Register("PopupSpin.OnHideTapped", this, [this](const OperationArgs&) {
        if (!btnHide || !btnHide->IsInteractable())
            return std::string("the close button is locked");
        OnHideTapped();
        return std::string();
    });
}

// The registered callbacks capture this, so they must be gone before the object is. The destructor
// also covers a PopupSpin made without a game object, like the one in ParseLuckySpin.
PopupSpin::~PopupSpin() {
    Operations::Unregister(this);
}

void PopupSpin::OnDestroy() {
    Operations::Unregister(this);
}

void PopupSpin::Start() {
    if (btnStart) btnStart->AddListener([this] { OnStartTapped(); });
    if (btnHide) btnHide->AddListener([this] { OnHideTapped(); });
}

void PopupSpin::OnEnable() {
    CheckStartButton();
    RefreshTicket();
    AnalyticsEvent::LogEvent("popup_show_spin");
}

// Moves the wheel by one step per frame. The frame in which LuckySpinRotation returns false is
// counted too, and rotate is cleared before the payout, so a turn is paid once.
void PopupSpin::Update() {
    if (!rotate) return;
    ++turnFrames_;
    if (!LuckySpinRotation(rewardId)) {
        rotate = false;
        lastTurnFrames = turnFrames_;
        OnSpinCompleted();
    }
}

void PopupSpin::OnStartTapped() {
    if (!btnStart || !btnStart->interactable) return;
    StartSpin();
    AnalyticsEvent::LogEvent("popup_spin_start_tapped");
}

void PopupSpin::OnHideTapped() {
    if (auto* animation = gameObject()->GetComponent<AnimationPopup>()) {
        animation->OnHide();
    } else {
        gameObject()->SetActive(false);
    }
    AnalyticsEvent::LogEvent("popup_spin_hide_tapped");
}

// Needs no turn in progress and at least one ticket. The five-ticket threshold lives in
// CheckStartButton, which locks the button, so a direct call is not held to it.
void PopupSpin::StartSpin() {
    if (rotate || UserData::spinTicket <= 0) return;
    {
        // The quest count and the spent tickets are one action.
        StoreTransaction tx;
        StartedSpin();
        UserData::spinTicket = 0;
    }
    RefreshTicket();
    if (actionTicketChanged) actionTicketChanged();
    SoundManager::Play(kSoundWheel);
}

// Prepares the turn: the draw sets rewardId and angleStop, which the first Update needs, then both
// buttons lock. The rotation counters are not reset here; this relies on LuckySpinRotation having
// cleared them when the last turn ended.
bool PopupSpin::StartedSpin() {
    CheckHasReward();
    if (btnStart) SetButtonLook(btnStart, false, ui_style::kButtonGreen);
    if (btnHide) btnHide->interactable = false;
    rotate = true;
    turnFrames_ = 0;
    UserData::IncreaseQuestAmount(EnumQuestType::useSpin, 1);
    return true;
}

// Caps the display at the price of a turn: 7 tickets read 5/5 with a full bar, 4 read 4/5 with the
// bar at 0.8.
void PopupSpin::RefreshTicket() {
    const int t = std::min(static_cast<int>(UserData::spinTicket), kTicketsPerTurn);
    if (textAmountTicket) textAmountTicket->text = fmt::format("{}/{}", t, kTicketsPerTurn);
    if (imageAmountTicket) {
        // Drops a fill tween that is still running, or two tweens would pull the same bar towards
        // different values.
        world().tweens().KillTarget(imageAmountTicket);
        DOFillAmount(imageAmountTicket, static_cast<float>(t) / kTicketsPerTurn, 0.3f)
            .SetEase(Ease::Linear);
    }
}

void PopupSpin::CheckStartButton() {
    SetButtonLook(btnStart, UserData::spinTicket > kTicketsPerTurn - 1, ui_style::kButtonGreen);
}

int PopupSpin::ChooseRandom(const std::vector<float>& probs) {
    return Utilities::ChooseRandom(probs);
}

// Weight i belongs to slice i + 1, not to slice i. Index 0 gives slice 1, and index 7 gives slice
// 8, which is the full circle and pays record 0. Keep this shift in mind when editing weights.
void PopupSpin::CheckHasReward() {
    const int i = ChooseRandom(percentRewards);
    rewardId = i + 1;
    if (configCountId != 0 && rewardId > configCountId) rewardId = rewardId % configCountId;
    SetAngleStop();
}

// Whole-number division: 360 / 8 is 45, so slice 3 stops at 135. The count has to divide 360
// evenly to match the wedges, which BuildWheel places with a float angle.
void PopupSpin::SetAngleStop() {
    angleStop = configCountId != 0 ? static_cast<float>((360 / configCountId) * rewardId) : 0.0f;
}

// Slice 8 of 8 rests at 360 degrees, where record 0 is drawn; slices 1 to 7 use the record of the
// same number. An empty list or a number out of range gives null, and ShowReward then pays
// nothing.
const DataModelReward* PopupSpin::DrawnReward() const {
    const auto count = static_cast<int>(dataModelRewards.size());
    if (count == 0) return nullptr;
    if (rewardId == count) return &dataModelRewards[0];
    if (rewardId < 0 || rewardId > count) return nullptr;
    return &dataModelRewards[static_cast<std::size_t>(rewardId)];
}

void PopupSpin::Turn(float degrees) {
    // fmod keeps the sign of its first argument, so a negative result is lifted by a full turn:
    // from 30, a turn by 100 gives -70 and then 290.
    float angle = std::fmod(wheelAngle_ - degrees, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    wheelAngle_ = angle;
    if (targetTranform) targetTranform->SetLocalEulerAngles({0.0f, 0.0f, wheelAngle_});
}

// Advances the wheel by one frame and returns false once it rests on the target. The phase is held
// in rotationEffectBegin, rotationRoundEnd and rotationRound, so the calls must go on until the
// false. angleStop must belong to the same targetId, because the stopping distance is worked out
// from one and the end test from the other.
bool PopupSpin::LuckySpinRotation(int targetId) {
    // Speed-up: each step grows with the angle covered, until 120 degrees.
    if (!rotationEffectBegin) {
        if (rotationAngle < 120.0f) {
            const float step = rotationAngle / 120.0f * rotationSpeed;
            Turn(step);
            // At angle 0 the step is 0 too, so the angle is nudged by 1 or the wheel would stay
            // still for good. From there it grows by a factor of about 1.83 at speed 100 (1, 1.83,
            // 3.36 and so on) and passes 120 after nine frames.
            rotationAngle += step == 0.0f ? 1.0f : step;
            return true;
        }
        rotationEffectBegin = true;
        rotationAngle = 0.0f;
    }
    if (targetId >= 1 && rotationRound >= configRoundStart) {
        if (rotationRoundEnd) {
            // b counts down from 7200, and the wheel has arrived when it falls to angleStop. For
            // slice 3 that is after 7200 - 135 = 7065 degrees, or 19 turns and 225 degrees, which
            // leaves the Z angle at 135.
            const float b = static_cast<float>(configRoundEnd * 360) - rotationAngle;
            if (angleStop >= b) {
                rotationRound = 0;
                rotationAngle = 0.0f;
                rotationRoundEnd = false;
                rotationEffectBegin = false;
                return false;
            }
            // The speed shrinks with the distance left, down to a crawl for the last degrees.
            float step = rotationSpeed * (b - angleStop) / static_cast<float>(rotationRound);
            // Without the lower bound the steps would shrink along with the distance and the wheel
            // would hardly arrive. At speed 100 it takes over for the last thousandth of the way,
            // about 7 degrees or 70 frames for slice 3. rotationSpeed has to be at least 0.1, as
            // clamp needs its bounds in order.
            step = std::clamp(step, 0.1f, rotationSpeed);
            rotationAngle += step;
            Turn(step);
            return true;
        }
        // The stopping distance is counted from zero, so the wheel first turns back the z degrees
        // it is off. min cuts the last step: from 233 it goes 100, 100 and 33, landing on exactly
        // 0.
        const float z = WheelAngle();
        if (z > 0.0f) {
            Turn(std::min(rotationSpeed, z));
            return true;
        }
        rotationAngle = 0.0f;
        // From here rotationRound holds the degrees to cover, no longer a count of rounds. For
        // slice 3 it is 7200 - 45 * 3 = 7065, and dividing by it makes the first stopping step
        // equal rotationSpeed.
        rotationRound =
            configRoundEnd * 360 - (configCountId != 0 ? 360 / configCountId : 0) * targetId;
        rotationRoundEnd = true;
        return true;
    }
    // Full-speed rounds, run while rotationRound is below configRoundStart. With the default of 0
    // and a target from 1 up they are skipped; a target of 0 stays here and does not stop.
    Turn(rotationSpeed);
    if (rotationAngle >= 360.0f) {
        ++rotationRound;
        rotationAngle = 0.0f;
    } else {
        rotationAngle += rotationSpeed;
    }
    return true;
}

void PopupSpin::OnSpinCompleted() {
    ShowReward();
    CheckStartButton();
    if (btnHide) btnHide->interactable = true;
}

void PopupSpin::ShowReward() {
    if (const DataModelReward* record = DrawnReward()) {
        // The wheel pays coins, hammers and swaps; the display shows just what was paid.
        DataModelReward paid;
        paid.coinReward = record->coinReward;
        paid.hammerReward = record->hammerReward;
        paid.swapReward = record->swapReward;
        {
            // The three balances change in one transaction, which ends with this block, before the
            // coin display and the reward popup are updated.
            StoreTransaction tx;
            UserData::coin += paid.coinReward;
            UserData::boosterHammer += paid.hammerReward;
            UserData::boosterSwap += paid.swapReward;
        }
        if (CoinImage::instance) CoinImage::instance->Refresh();
        if (giftReward) giftReward->Show(paid);
    }
    CheckStartButton();
}

// ---- building
// -------------------------------------------------------------------------------------

namespace {

GameObject* Circle(World& world, GameObject* parent, const char* name, glm::vec2 at, float size,
                   glm::vec4 color) {
    return P::AddPanel(world, parent, name, {0.5f, 0.5f}, at, {size, size}, color, size / 2.0f)
        ->gameObject();
}

// Lays out wedges and labels as children of the wheel, so turning that one object moves them all.
// At angle 0, record 0 is under the pointer.
void BuildWheel(World& world, GameObject* wheel, const std::vector<DataModelReward>& records) {
    const int count = static_cast<int>(records.size());
    const float sliceDegrees = 360.0f / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        // Slice k is centred k slices clockwise from the pointer; its wedge is drawn from
        // straight up, clockwise.
        GameObject* slice = ui::CreateElement(world, fmt::format("Slice{}", k), wheel, {0.5f, 0.5f},
                                              {0.0f, 0.0f}, {L::wheelSize, L::wheelSize});
        Image* wedge = ui_style::Panel(slice, L::sliceColors[k % 2], L::wheelSize / 2.0f);
        wedge->type = Image::Type::Filled;
        wedge->fillMethod = Image::FillMethod::Radial360;
        wedge->fillOrigin = 2;
        wedge->fillClockwise = true;
        wedge->fillAmount = 1.0f / static_cast<float>(count);
        wedge->raycastTarget = false;
        // The wedge is turned back by half a slice to centre it. Slice 3 gets 22.5 - 135 = -112.5,
        // so it covers 112.5 to 157.5 degrees clockwise, with its middle at 135.
        slice->SetLocalEulerAngles({0.0f, 0.0f, sliceDegrees / 2.0f - sliceDegrees * k});

        GameObject* label =
            ui::CreateElement(world, fmt::format("Reward{}", k), wheel, {0.5f, 0.5f}, {0.0f, 0.0f},
                              {L::wheelSize, L::wheelSize});
        // The label is as large as the wheel and turns about its centre, so children placed
        // straight up at a radius land on the slice's middle line and stand upright when the slice
        // reaches the pointer.
        label->SetLocalEulerAngles({0.0f, 0.0f, -sliceDegrees * k});
        const SliceLook look = Look(records[static_cast<std::size_t>(k)]);
        Text* icon = P::AddIcon(world, label, "Icon", {0.5f, 0.5f}, {0.0f, L::iconRadius},
                                L::iconSize, look.glyph, look.color);
        icon->outlineColor = {0.0f, 0.0f, 0.0f, 0.35f};
        Text* amount =
            P::AddText(world, label, "Text", {0.5f, 0.5f}, {0.0f, L::amountRadius}, L::amountSize,
                       fmt::format("{}", look.amount), L::amountFont, ui_style::kTextLight);
        amount->outlineColor = {0.0f, 0.0f, 0.0f, 0.35f};
    }
}

}  // namespace

// Loads the asset before creating anything, so a failure leaves no half-built popup behind. The
// popup keeps reward as a plain pointer for its payouts, and it may be null.
GameObject* BuildPopupSpin(World& world, GameObject* canvas, PopupQuestGiftReward* reward) {
    LuckySpinLoadResult loaded = LoadLuckySpin(world.assets());
    if (!loaded.data) {
        Debug::LogError(fmt::format("lucky spin hidden: {}",
                                    loaded.errors.empty() ? "no records" : loaded.errors[0]));
        return nullptr;
    }
    P::PopupParts parts =
        P::MakePopup(world, canvas, "PopupSpin", L::cardSize, "LUCKY SPIN", ui_style::kButtonBlue);
    auto* popup = parts.root->AddComponent<PopupSpin>();
    popup->dataModelRewards = loaded.data->dataModelRewards;
    popup->percentRewards = loaded.data->percentRewards;
    popup->giftReward = reward;
    GameObject* card = parts.content;

    GameObject* rim = Circle(world, card, "Rim", L::wheelCentre, L::rimSize, L::rimColor);
    if (auto* image = rim->GetComponent<Image>()) {
        image->outlineWidth = L::rimOutline;
        image->outlineColor = L::rimOutlineColor;
        image->shadow = 10.0f;
    }
    auto* light = rim->AddComponent<SpinLightAnimation>();
    for (int i = 0; i < L::bulbs; ++i) {
        // Sine for x and cosine for y put bulb 0 at the top and go on clockwise in steps of 22.5
        // degrees: bulb 4 is at (382, 0), on the right. The light relies on this order in
        // lightPoints.
        const float a = glm::radians(360.0f * static_cast<float>(i) / L::bulbs);
        const glm::vec2 at{L::bulbRadius * std::sin(a), L::bulbRadius * std::cos(a)};
        light->lightPoints.push_back(
            Circle(world, rim, fmt::format("Bulb{}", i).c_str(), at, L::bulbSize, L::bulbColor));
    }
    GameObject* glow =
        Circle(world, rim, "LightZ", {0.0f, L::bulbRadius}, L::lightSize, L::lightColor);
    if (auto* image = glow->GetComponent<Image>()) {
        image->outlineWidth = 4.0f;
        image->outlineColor = ui_style::kTextLight;
    }
    light->lightZ = glow;
    popup->lightAnimation = light;

    // Wheel and hub are both children of the rim, so turning the wheel leaves rim, bulbs and hub
    // in place.
    GameObject* wheel = ui::CreateElement(world, "Wheel", rim, {0.5f, 0.5f}, {0.0f, 0.0f},
                                          {L::wheelSize, L::wheelSize});
    BuildWheel(world, wheel, popup->dataModelRewards);
    popup->targetTranform = wheel;
    GameObject* hub = Circle(world, rim, "Hub", {0.0f, 0.0f}, L::hubSize, ui_style::kPanel);
    if (auto* image = hub->GetComponent<Image>()) {
        image->outlineWidth = 8.0f;
        image->outlineColor = L::rimOutlineColor;
    }
    P::AddIcon(world, hub, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, L::hubIcon, S::kStarGlyph,
               S::kStarColor);
    Text* pointer = P::AddIcon(world, card, "Pointer", {0.5f, 0.5f}, L::pointerPos, L::pointerSize,
                               L::pointerGlyph, L::pointerColor);
    pointer->outlineColor = {1.0f, 1.0f, 1.0f, 0.9f};

    P::AddIcon(world, card, "TicketIcon", {0.5f, 0.5f}, L::ticketIconPos, L::ticketIcon,
               L::ticketGlyph, S::kGiftColor);
    P::AddPanel(world, card, "TicketBar", {0.5f, 0.5f}, L::ticketBarPos, L::ticketBarSize,
                S::kTrackBack, L::ticketBarSize.y / 2.0f);
    GameObject* fill = ui::CreateElement(world, "TicketFill", card, {0.5f, 0.5f}, L::ticketBarPos,
                                         L::ticketBarSize);
    Image* fillImage = ui_style::Panel(fill, ui_style::kBarFill, L::ticketBarSize.y / 2.0f);
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Horizontal;
    // Starts empty; RefreshTicket sets the fill and replaces the 0/5 text when the popup is
    // enabled.
    fillImage->fillAmount = 0.0f;
    popup->imageAmountTicket = fillImage;
    popup->textAmountTicket =
        P::AddText(world, card, "TextTicket", {0.5f, 0.5f}, L::ticketBarPos, L::ticketBarSize,
                   "0/5", L::ticketFont, ui_style::kTextDark);

    popup->btnStart =
        P::IconButton(world, card, "ButtonStart", {0.5f, 0.5f}, L::startPos, L::startSize,
                      ui_style::kButtonGreen, S::kSpinGlyph, "SPIN", L::startFont);
    // The popup binds its own close button, so the close is logged.
    popup->btnHide = parts.close;
    // Has to happen before Start adds OnHideTapped, or that listener would be removed as well.
    if (parts.close) parts.close->RemoveAllListeners();
    return parts.root;
}

}  // namespace tessel
