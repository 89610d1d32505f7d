#include "play/popup_setting_controller.h"

#include <gtest/gtest.h>

#include "board/board_test_fixture.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "platform/vibration.h"

namespace tessel {
namespace {

using testing::GameplayHarness;

TEST(PopupSettingControllerTest, SwitchesShowStoreAndApplyAtOnce) {
    GameplayHarness h(testing::RectLevel(1, 2));
    UserData::musicOn = false;
    engine::GameObject* popup = h.world.FindByPath("Canvas/PopupSetting");
    popup->SetActive(true);
    auto* settings = popup->GetComponent<PopupSettingController>();
    EXPECT_EQ(h.CountEvents("popup_show_settings"), 1);
    EXPECT_EQ(settings->imgButtonSound->sprite, settings->sprtButtonOn);
    EXPECT_EQ(settings->imgButtonMusic->sprite, settings->sprtButtonOff);
    EXPECT_EQ(settings->imgButtonVib->sprite, settings->sprtButtonOn);

    ASSERT_EQ(engine::Operations::Call("PopupSettingController.OnSoundTapped", {}), "");
    EXPECT_FALSE(UserData::soundOn);
    EXPECT_FALSE(h.sound->effectsEnabled());  // the live player hears it at once
    EXPECT_EQ(settings->imgButtonSound->sprite, settings->sprtButtonOff);
    settings->OnMusicTapped();
    EXPECT_TRUE(UserData::musicOn);
    EXPECT_TRUE(h.sound->musicEnabled());
    EXPECT_EQ(settings->imgButtonMusic->sprite, settings->sprtButtonOn);
    settings->OnVibTapped();
    EXPECT_FALSE(UserData::vibrateOn);
    EXPECT_FALSE(Vibration::enabled());
    EXPECT_EQ(settings->imgButtonVib->sprite, settings->sprtButtonOff);
    settings->OnSoundTapped();
    EXPECT_TRUE(UserData::soundOn);
    EXPECT_EQ(h.CountEvents("popup_settings_sound_tapped"), 2);
    EXPECT_EQ(h.CountEvents("popup_settings_music_tapped"), 1);
    EXPECT_EQ(h.CountEvents("popup_settings_vib_tapped"), 1);
    settings->OnVibTapped();
    EXPECT_TRUE(Vibration::enabled());

    // Shown again, it draws the stored state.
    popup->SetActive(false);
    UserData::musicOn = false;
    popup->SetActive(true);
    EXPECT_EQ(settings->imgButtonMusic->sprite, settings->sprtButtonOff);
    EXPECT_EQ(h.CountEvents("popup_show_settings"), 2);
}

}  // namespace
}  // namespace tessel
