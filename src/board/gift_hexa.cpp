/*
 * Counts a gift down hit by hit and shows the result after a short delay. ReductStep changes the
 * count at once, while CheckVisualStep later updates the look from that count. When the rules call
 * the gift broken, the same delayed step pays the reward, frees the slot and destroys the object.
 */
#include "board/gift_hexa.h"

#include "board/board_rules.h"

#include "board/bottom_cell.h"
#include "data/event_name_const.h"
#include "data/user_data.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {
constexpr const char* kCheckVisualStep = "CheckVisualStep";
}

void GiftHexa::OnDestroy() {
    if (parentCell && parentCell->giftHexa == this) parentCell->giftHexa = nullptr;
}

void GiftHexa::ReductStep() {
    // A broken gift returns before CancelInvoke, so further hits do not postpone its pending
    // opening.
    if (rules::GiftBreaks(currentStep)) return;
    currentStep = rules::GiftStepsAfterHit(currentStep);
    // Steps lost close together are shown once, with the final count.
    CancelInvoke();
    Invoke(kCheckVisualStep, kVisualDelay, [this] { CheckVisualStep(); });
}

void GiftHexa::Release(engine::ParticleEffect* fx) {
    // Detached from the gift, so the effect can play out its own kFxLifetime.
    fx->gameObject()->SetParent(nullptr, true);
    fx->gameObject()->SetActive(true);
    fx->Play();
    world().Destroy(fx->gameObject(), kFxLifetime);
}

void GiftHexa::CheckVisualStep() {
    for (std::size_t a = 0; a < listStepVisual.size(); ++a) {
        const int index = static_cast<int>(a);
        // With currentStep at 1, index 0 stays shown, higher ones hide, and only the effect at
        // index 1 is released, even if two steps went at once.
        if (listStepVisual[a]) listStepVisual[a]->SetActive(index < currentStep);
        if (index == currentStep && a < listStepFx.size() && listStepFx[a]) {
            Release(listStepFx[a]);
            listStepFx[a] = nullptr;
        }
    }
    if (brokeFx) brokeFx->Stop();
    if (!rules::GiftBreaks(currentStep)) {
        if (brokeFx) brokeFx->Play();
        SoundManager::Play(kSoundGiftHit);
        return;
    }
    if (cellType == EnumStateOfBottomCell::LockHighRise) {
        UserData::passKey += 1;
        SoundManager::Play(kSoundGiftReward);
    } else if (cellType == EnumStateOfBottomCell::Ice) {
        UserData::coin += kIceCoins;
        world().events().Emit(EventNameConst::coinsEarned);
        SoundManager::Play(kSoundGiftReward);
    }
    if (brokeFx) {
        Release(brokeFx);
        brokeFx = nullptr;
    }
    if (parentCell) {
        parentCell->UpdateGiftLockView(false);
        parentCell->giftHexa = nullptr;
    }
    SoundManager::Play(kSoundUnlock);
    world().Destroy(gameObject());
}

}  // namespace tessel
