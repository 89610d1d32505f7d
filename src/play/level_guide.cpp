/*
 * Shows a hand that glides again and again from the first stack on the tray to the tutorial slot,
 * with a line of text, until the player sets down a stack. BuildLevelGuide creates the parts
 * hidden, and Start retires the guide at once when it is not wanted. Update waits until both ends
 * of the stroke can be found, remembers how many slots are occupied, and then animates the hand. A
 * rise in that count ends the guide and marks it as done in UserData.
 */
#include "play/level_guide.h"

#include <algorithm>
#include <cmath>

#include "board/bottom_cell.h"
#include "board/hexa_cell_column.h"
#include "board/map_controller.h"
#include "board/map_generator.h"
#include "board/next_cell_spawner.h"
#include "data/game_session.h"
#include "data/user_data.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "ui/popup_builder.h"
#include "ui/screen_layout.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

namespace P = popup_builder;
using namespace engine;

constexpr unsigned kHandGlyph = 0xF25A;  // a pointing hand
constexpr glm::vec4 kHandColor{1.0f, 0.86f, 0.32f, 1.0f};
constexpr glm::vec4 kLineBack{0.09f, 0.07f, 0.20f, 0.85f};

// Parts of one stroke, as fractions of the cycle: appear on the tray, glide, rest on the slot.
constexpr float kAppearEnd = 0.15f;
// The limits must stay increasing and below 1, because Update divides by the gaps between them.
// Here the glide takes half of the cycle.
constexpr float kGlideEnd = 0.65f;
constexpr float kRestEnd = 0.85f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// These names must match the ones BuildLevelGuide asks for. The list is a function-local static,
// so the returned reference stays valid.
const std::vector<std::string>& GuideLayoutElements() {
    static const std::vector<std::string> names{"Line", "LineText", "Hand"};
    return names;
}

const std::vector<std::string>& GuideLayoutTexts() {
    static const std::vector<std::string> names{"Line"};
    return names;
}

// The check for a tutorial cell also protects Endpoints, which reads the first one without testing
// for an empty list.
bool LevelGuide::Wanted() {
    if (UserData::isFirstLevelGuideDone || GameSession::level != kGuidedLevel) return false;
    const MapGenerator* generator = MapGenerator::instance;
    if (!generator || !generator->levelError.empty()) return false;
    const MapDataLevelConfigSO& level = generator->levelConfig;
    return level.TutorialSteps > 0 && !level.CellsForTutorial.empty();
}

// Sets just finished_, not the UserData flag, so playing another level does not use up the guide.
void LevelGuide::Start() {
    Show(false);
    if (!Wanted()) finished_ = true;
}

int LevelGuide::OccupiedSlots() const {
    const MapController* board = MapController::instance;
    if (!board) return 0;
    return static_cast<int>(std::count_if(board->bottomCells.begin(), board->bottomCells.end(),
                                          [](const BottomCell* c) { return c->hexaCellColumn; }));
}

// Gives both ends of the stroke in canvas units. On false the outputs are untouched; this happens
// while something is missing and also when the target slot is already occupied.
bool LevelGuide::Endpoints(glm::vec2& from, glm::vec2& to) const {
    const MapController* board = MapController::instance;
    const NextCellSpawner* tray = NextCellSpawner::instance;
    Camera* camera = Camera::Main(world());
    if (!board || !tray || !camera || tray->listCols.empty() || !MapGenerator::instance) {
        return false;
    }
    const Vector2Int target = MapGenerator::instance->levelConfig.CellsForTutorial.front();
    const BottomCell* slot = board->FindCell(target.x, target.y);
    const HexaCellColumn* stack = tray->listCols.front();
    if (!slot || slot->hexaCellColumn || !stack) return false;
    auto* canvas = gameObject()->GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const glm::vec3 a = camera->WorldToScreenPoint(stack->gameObject()->position());
    const glm::vec3 b = camera->WorldToScreenPoint(slot->gameObject()->position());
    // Screen pixels are divided by the canvas scale: at a scale of 2, pixel 600 becomes 300 units.
    from = glm::vec2(a.x, a.y) / scale;
    to = glm::vec2(b.x, b.y) / scale;
    return true;
}

void LevelGuide::Show(bool on) {
    showing_ = on;
    if (goHand) goHand->SetActive(on);
    if (goLine) goLine->SetActive(on);
}

void LevelGuide::Finish() {
    finished_ = true;
    Show(false);
    UserData::isFirstLevelGuideDone = true;
}

void LevelGuide::Update() {
    if (finished_) return;
    const int occupied = OccupiedSlots();
    // A negative count means the guide has not begun yet.
    if (occupiedAtStart_ < 0) {
        glm::vec2 from, to;
        if (!Endpoints(from, to)) return;  // the board and the tray are not in place yet
        // Stacks already on the board are part of the baseline: with 3 at the start, the guide
        // ends at 4.
        occupiedAtStart_ = occupied;
        shownAt_ = world().time().unscaledTime;
        Show(true);
    }
    // The first stack set down anywhere ends the guide for good.
    if (occupied > occupiedAtStart_) {
        Finish();
        return;
    }
    glm::vec2 from, to;
    if (!Endpoints(from, to) || !goHand) return;
    // Unscaled time keeps the hand moving at its own pace whatever the game's time scale. The
    // remainder is taken in double before narrowing, so precision holds in long sessions.
    const float cycle = static_cast<float>(
        std::fmod(world().time().unscaledTime - shownAt_, static_cast<double>(kCycleSeconds)));
    const float t = cycle / kCycleSeconds;
    float glide = 0.0f, alpha = 1.0f;
    if (t < kAppearEnd) {
        alpha = t / kAppearEnd;
    } else if (t < kGlideEnd) {
        // At t = 0.4 this is Smooth(0.25 / 0.5) = 0.5, halfway along the path.
        glide = Smooth((t - kAppearEnd) / (kGlideEnd - kAppearEnd));
    } else if (t < kRestEnd) {
        glide = 1.0f;
    } else {
        glide = 1.0f;
        // Fades out over the last part: t = 0.925 gives 1 - 0.075 / 0.15 = 0.5.
        alpha = 1.0f - (t - kRestEnd) / (1.0f - kRestEnd);
    }
    auto* rt = goHand->GetComponent<RectTransform>();
    // Subtracting the offset puts the fingertip, not the glyph's middle, on the path.
    rt->anchoredPosition = from + (to - from) * glide - handTipOffset;
    if (auto* glyph = goHand->GetComponent<Text>()) glyph->color.a = alpha;
}

LevelGuide* BuildLevelGuide(World& world, GameObject* canvas) {
    const ScreenLayout layout =
        LoadScreenLayout(world, kGuideLayoutAsset, GuideLayoutElements(), GuideLayoutTexts());
    GameObject* root = world.CreateObject("LevelGuide", canvas);
    root->AddComponent<RectTransform>()->Stretch();
    auto* guide = root->AddComponent<LevelGuide>();

    const LayoutElement& line = layout.Element("Line");
    Image* back = P::AddPanel(world, root, "Line", line.anchor, line.pos, line.size, kLineBack,
                              line.size.y / 2.0f);
    // Keeps the line's panel from taking touches meant for the board.
    back->raycastTarget = false;
    const LayoutElement& text = layout.Element("LineText");
    P::AddText(world, back->gameObject(), "Text", text.anchor, text.pos, text.size,
               layout.TextOf("Line"), text.font, ui_style::kTextLight, Text::Font::Bold);
    guide->goLine = back->gameObject();

    const LayoutElement& hand = layout.Element("Hand");
    Text* glyph = P::AddText(world, root, "Hand", hand.anchor, hand.pos, hand.size,
                             ui_style::Icon(kHandGlyph), hand.font, kHandColor, Text::Font::Icons);
    glyph->outlineColor = {0.0f, 0.0f, 0.0f, 0.6f};
    guide->goHand = glyph->gameObject();
    // The glyph's fingertip sits near the top, a little left of its middle.
    guide->handTipOffset = {-hand.size.x * 0.1f, hand.size.y * 0.42f};
    guide->Show(false);
    return guide;
}

}  // namespace tessel
