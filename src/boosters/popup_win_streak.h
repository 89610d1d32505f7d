#pragma once
// The win-streak popup of the home screen: the streak as a track of three steps, a bar and
// "n/3", and a play button that starts the next level as the home screen's own does.
#include <functional>
#include <vector>

#include "engine/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace tessel {

class PopupWinStreak : public engine::Behaviour {
public:
    static constexpr int maxWinAmount = 3;

    engine::Text* textWinAmount = nullptr;
    engine::Image* imageLevelBar = nullptr;
    // One pair per step of the track; goSelecteds has at least as many entries as goGifts.
    std::vector<engine::GameObject*> goGifts;
    std::vector<engine::GameObject*> goSelecteds;
    // What the play button starts (the home screen's play).
    std::function<void()> actionPlay;

    PopupWinStreak();
    ~PopupWinStreak() override;

    void OnEnable() override;

    void UpdateView();
    void OnPlayTapped();
    void OnCloseTapped();
};

}  // namespace tessel
