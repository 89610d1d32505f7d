// What a new player meets in the first levels, through the driver: no full-screen ad in the
// first three levels with the authored configuration, and music that follows the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "data/user_data.h"
#include "engine/clock.h"
#include "platform/audio_output.h"
#include "support/driven_game.h"
#include "ui/scene_index.h"
#include "ui/sound_manager.h"

namespace tessel {
namespace {

using Json = nlohmann::json;

class FirstMinutesTest : public ::testing::Test {
protected:
    FirstMinutesTest() : game_(testing::InMemoryGameOptions()), driver_(game_) {
        engine::WallClock::SetFixed(1'800'000'000.0);
        game_.Boot(SceneIndex::home);
        Send({{"cmd", "ads"}, {"fill", true}, {"next", "complete"}});
    }
    ~FirstMinutesTest() override { engine::WallClock::Reset(); }

    Json Send(const Json& cmd) { return testing::SendOk(driver_, cmd); }
    int Count(const std::string& name) {
        const Json events = Send({{"cmd", "events"}})["events"];
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const Json& e) { return e["name"] == name; }));
    }
    // The settings popup's music switch, on whichever screen is showing.
    void ToggleMusic() {
        Send({{"cmd", "press"}, {"path", "Canvas/ButtonSetting"}});
        Send({{"cmd", "settle"}});
        Send({{"cmd", "press"}, {"path", "Canvas/PopupSetting/Content/RowMusic/ButtonSwitch"}});
        Send({{"cmd", "advance"}, {"seconds", 0.1}});
    }
    void Scene(int index) {
        Send({{"cmd", "scene"}, {"index", index}});
        Send({{"cmd", "advance"}, {"seconds", 0.1}});
    }

    Game game_;
    Driver driver_;
};

// Well past the time cap, leaving a level asks for an interstitial each time; the authored level
// cap keeps the first three levels free of them and lets the fourth show one.
TEST_F(FirstMinutesTest, TheAuthoredConfigurationShowsNoInterstitialInTheFirstThreeLevels) {
    struct Case {
        int level;
        bool shown;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.level);
        Send({{"cmd", "start"}, {"level", c.level}});
        Send({{"cmd", "advance"}, {"seconds", 30}});
        Count("inter_attempt");
        Send({{"cmd", "call"}, {"op", "UIManager.OnSettingSureHomeTapped"}});
        Send({{"cmd", "advance"}, {"seconds", 0.5}});
        EXPECT_EQ(Count("inter_attempt"), c.shown ? 1 : 0);
        Send({{"cmd", "settle"}});
        EXPECT_EQ(Send({{"cmd", "state"}})["scene"], SceneIndex::home);
    }
}

TEST_F(FirstMinutesTest, MusicStaysOffByDefaultAndOnceOnFollowsHomeAndLevel) {
    RecordingAudioOutput& audio = game_.recordedAudio();
    Send({{"cmd", "start"}, {"level", 3}});
    Scene(SceneIndex::home);
    EXPECT_FALSE(audio.musicPlaying) << "music starts off";
    EXPECT_EQ(audio.musicStarts, 0);

    ToggleMusic();
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_EQ(audio.musicTrack, kMusicHome);

    Send({{"cmd", "start"}, {"level", 3}});
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_EQ(audio.musicTrack, SoundManager::MusicForScene(SceneIndex::gameplay, 3));
    EXPECT_NE(audio.musicTrack, kMusicHome);
    const int starts = audio.musicStarts;
    // A retry reloads the same level: its music carries on rather than starting again.
    Send({{"cmd", "start"}, {"level", 3}});
    EXPECT_EQ(audio.musicStarts, starts);
    // The next level takes the other level track.
    Send({{"cmd", "start"}, {"level", 4}});
    EXPECT_EQ(audio.musicTrack, SoundManager::MusicForScene(SceneIndex::gameplay, 4));
    EXPECT_NE(SoundManager::MusicForScene(SceneIndex::gameplay, 3),
              SoundManager::MusicForScene(SceneIndex::gameplay, 4));

    Scene(SceneIndex::home);
    EXPECT_EQ(audio.musicTrack, kMusicHome);
    EXPECT_TRUE(audio.musicPlaying);
}

// With music off, moving between screens plays nothing, and turning it on in a level starts the
// level's own track.
TEST_F(FirstMinutesTest, MusicTurnedOnInALevelStartsTheLevelTrack) {
    RecordingAudioOutput& audio = game_.recordedAudio();
    Send({{"cmd", "start"}, {"level", 5}});
    EXPECT_EQ(audio.musicStarts, 0);
    ToggleMusic();
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_EQ(audio.musicTrack, SoundManager::MusicForScene(SceneIndex::gameplay, 5));
}

// The browser opens its sound only after the first frame: the output that takes over then plays
// what the first one was playing, with the player's settings.
TEST_F(FirstMinutesTest, AnOutputOpenedLaterTakesOverTheSettingsAndTheMusic) {
    Send({{"cmd", "start"}, {"level", 3}});
    ToggleMusic();
    UserData::soundOn = false;
    ASSERT_TRUE(game_.recordedAudio().musicPlaying);

    RecordingAudioOutput later;
    game_.SetAudioOutput(&later);
    EXPECT_TRUE(later.musicPlaying);
    EXPECT_EQ(later.musicTrack, SoundManager::MusicForScene(SceneIndex::gameplay, 3));
    EXPECT_TRUE(later.musicEnabled);
    EXPECT_FALSE(later.effectsEnabled);

    // Music turned off meanwhile stays off on the next output.
    Send({{"cmd", "press"}, {"path", "Canvas/PopupSetting/Content/RowMusic/ButtonSwitch"}});
    Send({{"cmd", "advance"}, {"seconds", 0.1}});
    ASSERT_FALSE(later.musicPlaying);
    RecordingAudioOutput third;
    third.musicEnabled = true;
    game_.SetAudioOutput(&third);
    EXPECT_FALSE(third.musicPlaying);
    EXPECT_FALSE(third.musicEnabled);
    EXPECT_EQ(third.musicStarts, 0);
    game_.SetAudioOutput(nullptr);
}

}  // namespace
}  // namespace tessel
