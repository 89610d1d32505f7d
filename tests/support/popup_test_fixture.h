#pragma once
// A popup as screens author it (root, dimming background, content panel), for the tests of the
// popup animation and of the features that hang on it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/animation_popup.h"

namespace tessel::testing {

inline void Advance(engine::World& w, double seconds) {
    engine::testing::Frames(w, static_cast<int>(std::lround(seconds * 60.0)));
}

struct Popup {
    engine::GameObject* root = nullptr;
    AnimationPopup* popup = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Image* background = nullptr;
    int hidden = 0;  // actionHideCompleted count
};

// Inactive until shown; the content panel is 600 x 400 at (0, contentY).
inline std::unique_ptr<Popup> MakePopup(engine::World& w, PopupAnimationType type,
                                        float contentY = 40.0f, std::string name = "PopupTest") {
    auto p = std::make_unique<Popup>();
    engine::World::Construction scope(w);
    engine::GameObject* canvas = engine::ui::CreateCanvas(w, "Canvas" + name);
    p->root = w.CreateObject(name, canvas);
    p->root->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* bg = w.CreateObject("Background", p->root);
    bg->AddComponent<engine::RectTransform>()->Stretch();
    p->background = bg->AddComponent<engine::Image>();
    p->background->color = {0.1f, 0.2f, 0.3f, 0.5f};
    engine::GameObject* content =
        engine::ui::CreateElement(w, "Content", p->root, {0.5f, 0.5f}, {0, contentY}, {600, 400});
    p->content = content->GetComponent<engine::RectTransform>();
    p->popup = p->root->AddComponent<AnimationPopup>();
    p->popup->animationType = type;
    p->popup->background = p->background;
    p->popup->content = p->content;
    Popup* raw = p.get();
    p->popup->actionHideCompleted.AddListener([raw] { ++raw->hidden; });
    p->root->SetActive(false);
    return p;
}

// A world for popups; the board lock a popup may set is cleared after each test.
class PopupTest : public ::testing::Test {
protected:
    void TearDown() override { AnimationPopup::onBoardLock = nullptr; }
    engine::World world;
};

}  // namespace tessel::testing
