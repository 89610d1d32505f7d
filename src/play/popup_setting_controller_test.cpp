/*
 * Drives the settings popup inside a full gameplay harness, first its three switches, then the
 * developer panel hidden in it. The switch test checks that a tap changes the stored flag, the
 * live service and the sprite together. The panel tests share a fixture that puts a hash of its
 * own pass code into the global build settings and goes through Open, Tap and Type. Since the
 * unlock flag and the build settings are static, they outlive each harness, and the fixture resets
 * them around every test.
 */
#include "play/popup_setting_controller.h"

#include <gtest/gtest.h>

#include "data/game_session.h"
#include "data/service_data.h"
#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "platform/pass_code.h"
#include "platform/vibration.h"
#include "support/board_test_fixture.h"

namespace tessel {
namespace {

using testing::GameplayHarness;

TEST(PopupSettingControllerTest, SwitchesShowStoreAndApplyAtOnce) {
    GameplayHarness h(testing::RectLevel(1, 2));
    // With music off and the other two on, a switch that drew itself from the wrong flag would
    // show the wrong sprite.
    UserData::musicOn = false;
    engine::GameObject* popup = h.world.FindByPath("Canvas/PopupSetting");
    popup->SetActive(true);
    auto* settings = popup->GetComponent<PopupSettingController>();
    EXPECT_EQ(h.CountEvents("popup_show_settings"), 1);
    EXPECT_EQ(settings->imgButtonSound->sprite, settings->sprtButtonOn);
    EXPECT_EQ(settings->imgButtonMusic->sprite, settings->sprtButtonOff);
    EXPECT_EQ(settings->imgButtonVib->sprite, settings->sprtButtonOn);

    // This tap goes through the registered operation name and the later ones call the method
    // directly; an empty result string means the call succeeded.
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
    // The flag changes while the popup is hidden and its sprite still shows "on", so the sprite
    // can turn off only if showing the popup reads the flag again.
    UserData::musicOn = false;
    popup->SetActive(true);
    EXPECT_EQ(settings->imgButtonMusic->sprite, settings->sprtButtonOff);
    EXPECT_EQ(h.CountEvents("popup_show_settings"), 2);
}

// The developer panel behind the hidden spot, with a pass code known only to this test.
class DeveloperPanelTest : public ::testing::Test {
protected:
    // The harness is built in the initializer list because the body already looks up the popup in
    // its world.
    DeveloperPanelTest() : h(testing::RectLevel(1, 2)) {
        saved_ = GameSession::buildSettings;
        GameSession::buildSettings.developerPassCodeHash =
            HashPassCode(kCode, "0a1b2c3d4e5f60718293a4b5c6d7e8f9", 10);
        // Static, so an unlock left over from an earlier test would open the debug panel here
        // without any code.
        PopupSettingController::isDebugOn = false;
        popup = h.world.FindByPath("Canvas/PopupSetting");
        settings = popup->GetComponent<PopupSettingController>();
    }
    // This body runs before the members are destroyed, so the harness is still alive while the
    // shared settings are put back.
    ~DeveloperPanelTest() override {
        PopupSettingController::isDebugOn = false;
        GameSession::buildSettings = saved_;
    }
    // Hides the popup first so that it goes through a real show even when it is already open.
    void Open() {
        popup->SetActive(false);
        popup->SetActive(true);
    }
    void Tap(int n) {
        for (int i = 0; i < n; ++i) settings->OnDebugTapped();
    }
    void Type(const std::string& code) {
        settings->inputPass->SetText(code);
        settings->OnLoginPassTapped();
    }

    static constexpr const char* kCode = "Dev-Code-2026-x";
    GameplayHarness h;
    engine::GameObject* popup = nullptr;
    PopupSettingController* settings = nullptr;

private:
    BuildSettings saved_;
};

TEST_F(DeveloperPanelTest, TheTwentiethTapShowsThePassPanelAndReopeningStartsOver) {
    Open();
    // Nineteen taps stop one short of the twenty that reveal the panel.
    Tap(19);
    EXPECT_FALSE(settings->goPass->activeSelf());
    Tap(1);
    EXPECT_TRUE(settings->goPass->activeSelf());
    EXPECT_FALSE(settings->goDebug->activeSelf());
    // Closed and reopened while still locked: the count and the panel start again.
    Open();
    EXPECT_FALSE(settings->goPass->activeSelf());
    // The count began again at zero, so these stop at 19 too, although 39 taps have been made in
    // all.
    Tap(19);
    EXPECT_FALSE(settings->goPass->activeSelf());
}

TEST_F(DeveloperPanelTest, AWrongCodeChangesNothingAndTheRightOneUnlocksForTheRun) {
    Open();
    Tap(20);
    const int coins = UserData::coin;
    // Near misses: wrong case, one character short, nothing at all, and one character too many.
    // The pass panel stays open after each, so the next try needs no new taps.
    for (const char* wrong : {"dev-code-2026-x", "Dev-Code-2026-", "", "Dev-Code-2026-xx"}) {
        Type(wrong);
        EXPECT_FALSE(settings->goDebug->activeSelf()) << wrong;
        EXPECT_TRUE(settings->goPass->activeSelf()) << wrong;
        EXPECT_FALSE(PopupSettingController::isDebugOn) << wrong;
    }
    // Locked, the developer actions do nothing even when reached by name.
    ASSERT_EQ(engine::Operations::Call("PopupSettingController.OnFullResourceTapped", {}), "");
    ASSERT_EQ(engine::Operations::Call("PopupSettingController.OnAdActiveTapped", {}), "");
    EXPECT_EQ(UserData::coin, coins);
    EXPECT_FALSE(ServiceData::noAds);

    settings->inputPass->SetText(kCode);
    // The code has 15 characters, and the visible text shows one asterisk for each.
    EXPECT_EQ(settings->inputPass->textComponent->text, std::string(15, '*'));
    settings->OnLoginPassTapped();
    EXPECT_TRUE(settings->goDebug->activeSelf());
    EXPECT_FALSE(settings->goPass->activeSelf());
    EXPECT_EQ(settings->inputPass->text, "");  // the code does not linger in the field
    EXPECT_TRUE(PopupSettingController::isDebugOn);
    // Once unlocked, reopening goes straight to the debug panel with no taps or code, and fills in
    // the current level.
    Open();
    EXPECT_TRUE(settings->goDebug->activeSelf());
    EXPECT_EQ(settings->inputLevel->text, std::to_string(GameSession::level));
    // Nothing of the code reached the log.
    for (const auto& line : h.log.Take()) EXPECT_EQ(line.text.find(kCode), std::string::npos);
}

TEST_F(DeveloperPanelTest, TheAdsSwitchNamesWhatItWillDo) {
    PopupSettingController::isDebugOn = true;
    Open();
    EXPECT_EQ(settings->textAdOn->text, "No AD");
    // Setting the flag directly does not redraw the label, hence the explicit update.
    ServiceData::noAds = true;
    settings->UpdateButtonAd();
    EXPECT_EQ(settings->textAdOn->text, "Enable AD");
}

TEST_F(DeveloperPanelTest, WinThisLevelClosesThePopupAndWinsAsARealWinDoes) {
    PopupSettingController::isDebugOn = true;
    Open();
    h.Frames(30);
    int heard = 0;
    h.world.events().Listen("levelWin", [&heard] { ++heard; });
    // The win is heard before this call returns, whereas the popup is checked for being closed
    // only after further frames.
    settings->OnWinThisLevel();
    EXPECT_EQ(heard, 1);
    h.Frames(30);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(DeveloperPanelTest, ALevelThatIsNotAWholeNumberIsNotApplied) {
    PopupSettingController::isDebugOn = true;
    Open();
    const int level = UserData::level;
    // "12x" must not be read as 12, and "0" and "-3" are refused although they are whole numbers,
    // so levels start at 1.
    for (const char* text : {"", "abc", "12x", "0", "-3", "1.5"}) {
        settings->inputLevel->SetText(text);
        settings->OnApplyLevel();
        EXPECT_EQ(UserData::level, level) << text;
        EXPECT_FALSE(h.world.sceneLoadPending()) << text;
    }
}

}  // namespace
}  // namespace tessel
