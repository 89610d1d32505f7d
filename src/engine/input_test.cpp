/*
 * Drives pointer and text events through a World and checks which object or interface element
 * hears them. The base fixture places a cube with a collider and a journal-writing probe before a
 * camera; the derived one lays a canvas with a button over the same spot. Tests push events, then
 * Frame steps the world once and returns just the mouse entries, so an empty result means that no
 * probe heard the pointer.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/test_support.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

using testing::Journal;
using testing::kFrame;
using testing::Probe;
using Entries = std::vector<std::string>;
using Type = PointerEvent::Type;

// kCentre is a pixel over the cube, and over the button where there is one; kEmpty misses both.
constexpr glm::vec2 kCentre{270, 480};
constexpr glm::vec2 kEmpty{50, 50};

class Pointer : public ::testing::Test {
protected:
    Journal journal;
    World world;
    GameObject* cube = nullptr;

    void SetUp() override {
        GameObject* camera = world.CreateObject("Main Camera");
        // Presses depend on this tag: NoMainCameraNoPress clears it, and the cube hears nothing.
        camera->tag = "MainCamera";
        camera->SetLocalPosition({0, 0, -10});
        camera->AddComponent<Camera>();
        cube = world.CreateObject("cube");
        cube->AddComponent<Collider>()->size = glm::vec3(2);
        cube->AddComponent<Probe>(&journal, "cube");
        // Runs the first frame here and drops what it journals, so that tests see only later
        // entries.
        world.Step(kFrame);
        journal.Clear();
    }
    void Push(Type type, glm::vec2 p) { world.input().Push({type, p}); }
    Entries Frame() {
        world.Step(kFrame);
        Entries out;
        for (auto& e : journal.entries) {
            if (e.find("Mouse") != std::string::npos) out.push_back(e);
        }
        // Cleared after each step, so a result covers one frame and never repeats an earlier one.
        journal.Clear();
        return out;
    }
};

TEST_F(Pointer, DownDragUpOnTheObjectUnderThePointer) {
    Push(Type::Down, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDown"}));
    EXPECT_TRUE(world.input().pointerHeld());
    // No event was pushed for this frame: a held pointer drags even while it stands still.
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDrag"}));
    Push(Type::Move, kCentre + glm::vec2(10, 0));
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDrag"}));
    EXPECT_EQ(world.input().pointerPosition(), kCentre + glm::vec2(10, 0));
    // The frame of the release brings OnMouseUp alone, without a last drag.
    Push(Type::Up, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseUp"}));
    EXPECT_FALSE(world.input().pointerHeld());
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Pointer, TapWithinOneFrameHasNoDrag) {
    Push(Type::Down, kCentre);
    Push(Type::Up, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDown", "cube:OnMouseUp"}));
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Pointer, ReleaseAwayFromTheObjectStillEndsItsPress) {
    Push(Type::Down, kCentre);
    Frame();
    Push(Type::Move, kEmpty);
    Push(Type::Up, kEmpty);
    // The release goes to the object that took the press, although the pointer is over kEmpty by
    // now.
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseUp"}));
}

TEST_F(Pointer, PressOnEmptySpaceReachesNothing) {
    Push(Type::Down, kEmpty);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());  // no drag either
    Push(Type::Move, kCentre);     // sliding onto the cube does not press it
    Push(Type::Up, kCentre);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Pointer, NearestObjectTakesThePress) {
    GameObject* front = world.CreateObject("front");
    // At z = -3 it stands between the camera at -10 and the cube at 0, so the pointer's ray meets
    // it first.
    front->SetLocalPosition({0, 0, -3});
    front->AddComponent<Collider>();
    front->AddComponent<Probe>(&journal, "front");
    world.Step(kFrame);
    journal.Clear();
    Push(Type::Down, kCentre);
    EXPECT_EQ(Frame(), (Entries{"front:OnMouseDown"}));
}

TEST_F(Pointer, IgnoreRaycastLayerIsPassedThrough) {
    GameObject* veil = world.CreateObject("veil");
    veil->SetLocalPosition({0, 0, -3});
    veil->layer = Physics::kIgnoreRaycastLayer;
    // Large enough to cover the cube from the camera, so only the layer lets the press through.
    veil->AddComponent<Collider>()->size = glm::vec3(5);
    veil->AddComponent<Probe>(&journal, "veil");
    Push(Type::Down, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDown"}));
}

TEST_F(Pointer, NoMainCameraNoPress) {
    world.FindObject("Main Camera")->tag = "";
    Push(Type::Down, kCentre);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Pointer, ObjectDestroyedAtOnceInItsOwnOnMouseDownEndsThePress) {
    // The object goes while its own handler is still running, so the later release must find no
    // pressed object.
    cube->GetComponent<Probe>()->onMouseDown = [&](Probe&) { world.DestroyImmediate(cube); };
    Push(Type::Down, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDown"}));
    Push(Type::Up, kCentre);
    EXPECT_TRUE(Frame().empty());
}

class PointerWithUi : public Pointer {
protected:
    Button* button = nullptr;
    int clicks = 0;
    void SetUp() override {
        Pointer::SetUp();
        // Only this fixture installs the routing; the tests of the base fixture run without it.
        ui::InstallPointerRouting(world);
        GameObject* canvas = ui::CreateCanvas(world, "Canvas");
        GameObject* b =
            ui::CreateElement(world, "Button", canvas, {0.5f, 0.5f}, {0, 0}, {200, 200});
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
    }
};

TEST_F(PointerWithUi, ButtonTakesThePressAndClicksOnReleaseOverIt) {
    Push(Type::Down, kCentre);
    EXPECT_TRUE(Frame().empty());  // the cube below hears nothing
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Frame().empty());  // and gets no drag
    // Off the press point but still over the button: a click needs the release over the button,
    // not on the same pixel.
    Push(Type::Up, kCentre + glm::vec2(20, 20));
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerWithUi, ReleaseOutsideTheButtonDoesNotClick) {
    Push(Type::Down, kCentre);
    Push(Type::Move, kEmpty);
    Push(Type::Up, kEmpty);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerWithUi, PressOutsideTheUiReachesTheWorld) {
    // Moved 400 to the side with a half width of 100, the button no longer covers the centre.
    button->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {400, 0};
    Push(Type::Down, kCentre);
    Push(Type::Up, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDown", "cube:OnMouseUp"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerWithUi, NonInteractableButtonStillBlocksButDoesNotClick) {
    // This flag stops the click, but the button still hides the cube. The next test turns off
    // blocksRaycasts instead, and there the press goes through.
    button->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Push(Type::Down, kCentre);
    Push(Type::Up, kCentre);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerWithUi, GroupThatDoesNotBlockRaycastsLetsThePressThrough) {
    button->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Push(Type::Down, kCentre);
    Push(Type::Up, kCentre);
    EXPECT_EQ(Frame(), (Entries{"cube:OnMouseDown", "cube:OnMouseUp"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerWithUi, PressingAnInputFieldFocusesItForTyping) {
    GameObject* canvas = world.FindObject("Canvas");
    GameObject* f = ui::CreateElement(world, "Name", canvas, {0.5f, 0.5f}, {0, 300}, {400, 80});
    f->AddComponent<Image>();
    auto* field = f->AddComponent<InputField>();
    auto* label = f->AddComponent<Text>();
    field->textComponent = label;
    std::string ended;
    field->onEndEdit = [&](const std::string& t) { ended = t; };
    // Taken from the computed rectangle, so the press lands on the field wherever the layout puts
    // it.
    glm::vec2 at = f->GetComponent<RectTransform>()->ScreenRect().center();

    // No field has focus, so this text is lost rather than kept: after focusing, the field
    // receives only what is typed from then on.
    world.input().PushText("ignored");
    Frame();
    EXPECT_EQ(field->text, "");
    Push(Type::Down, at);
    Push(Type::Up, at);
    Frame();
    EXPECT_TRUE(field->focused);
    // The backspace takes away the x, so Bobx becomes Bob.
    world.input().PushText("Bobx\b");
    Frame();
    EXPECT_EQ(field->text, "Bob");
    EXPECT_EQ(label->text, "Bob");
    // A newline ends the edit: the field loses focus and onEndEdit receives the text without the
    // newline.
    world.input().PushText("\n");
    Frame();
    EXPECT_FALSE(field->focused);
    EXPECT_EQ(ended, "Bob");

    Push(Type::Down, kEmpty);  // pressing elsewhere takes focus away
    Push(Type::Up, kEmpty);
    // The newline already took the focus, so it is set again by hand; the press queued above must
    // then clear it.
    field->focused = true;
    Frame();
    EXPECT_FALSE(field->focused);
}

TEST_F(PointerWithUi, APasswordFieldShowsOnlyAMask) {
    GameObject* canvas = world.FindObject("Canvas");
    GameObject* f = ui::CreateElement(world, "Code", canvas, {0.5f, 0.5f}, {0, 300}, {400, 80});
    f->AddComponent<Image>();
    auto* field = f->AddComponent<InputField>();
    auto* label = f->AddComponent<Text>();
    field->textComponent = label;
    field->isPassword = true;
    field->focused = true;
    // The backspace removes the r: s3cr becomes s3c, and et makes it s3cet. Its five characters
    // show as five mask characters, while text keeps the real ones.
    world.input().PushText("s3cr\bet");
    Frame();
    EXPECT_EQ(field->text, "s3cet");
    EXPECT_EQ(label->text, "*****");
    EXPECT_EQ(field->DisplayText(), "*****");
    // The label follows SetText at once; no frame runs before the check.
    field->SetText("");
    EXPECT_EQ(label->text, "");
}

}  // namespace
}  // namespace engine
