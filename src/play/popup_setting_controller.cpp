/*
 * Turns taps in the settings popup into changes of the user's settings, and builds the popup those
 * taps come from. BuildSettingPopup lays out the card, gives the controller pointers to the parts
 * it must update and wires the buttons to its methods; the constructor also registers those
 * methods as named operations. OnEnable brings the switches and panels back in line with the
 * current state when the popup opens. The developer part is reached in order: enough taps on the
 * hidden spot, then the pass code, which sets the shared isDebugOn that the developer actions test
 * before doing anything.
 */
#include "play/popup_setting_controller.h"

#include <charconv>
#include <functional>

#include "data/analytics_event.h"
#include "data/event_name_const.h"
#include "data/game_session.h"
#include "data/service_data.h"
#include "data/user_data.h"
#include "engine/operations.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "platform/pass_code.h"
#include "play/gameplay_layout.h"
#include "services/ad_bridge.h"
#include "services/max_manager.h"
#include "ui/animation_popup.h"
#include "ui/popup_builder.h"
#include "ui/ui_style.h"

namespace tessel {
namespace {

namespace L = gameplay_layout;
namespace P = popup_builder;
using namespace engine;

constexpr unsigned kToggleOn = 0xF205;
constexpr unsigned kToggleOff = 0xF204;
constexpr int kFullCoins = 999999;
constexpr int kFullBoosters = 99;
constexpr glm::vec2 kCenter{0.5f, 0.5f};

// The whole text as a whole number, or nothing (no sign games, no trailing letters).
bool ParseWholeNumber(const std::string& text, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    // An empty or all-blank field counts as no number, and out is left as it was.
    if (begin == end) return false;
    // from_chars skips no blanks itself, hence the trimming above. It stops at the first character
    // that does not fit, so "12a" gives 12 with stop at the 'a' and fails the end test, and a
    // number too large for an int fails through ec.
    auto [stop, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && stop == end;
}

}  // namespace

PopupSettingController::PopupSettingController() {
    auto bind = [this](const char* name, void (PopupSettingController::*fn)()) {
        // The operation is registered with this as its owner, the handle the destructor uses to
        // remove the whole set. The handler takes no arguments from the call and answers with an
        // empty string.
        Operations::Register(name, this, [this, fn](const OperationArgs&) {
            (this->*fn)();
            return std::string();
        });
    };
    bind("PopupSettingController.OnSoundTapped", &PopupSettingController::OnSoundTapped);
    bind("PopupSettingController.OnMusicTapped", &PopupSettingController::OnMusicTapped);
    bind("PopupSettingController.OnVibTapped", &PopupSettingController::OnVibTapped);
    bind("PopupSettingController.OnDebugTapped", &PopupSettingController::OnDebugTapped);
    bind("PopupSettingController.OnLoginPassTapped", &PopupSettingController::OnLoginPassTapped);
    bind("PopupSettingController.OnFullResourceTapped",
         &PopupSettingController::OnFullResourceTapped);
    bind("PopupSettingController.OnAdActiveTapped", &PopupSettingController::OnAdActiveTapped);
    bind("PopupSettingController.OnMaxDebugTapped", &PopupSettingController::OnMaxDebugTapped);
    bind("PopupSettingController.OnWinThisLevel", &PopupSettingController::OnWinThisLevel);
    bind("PopupSettingController.OnApplyLevel", &PopupSettingController::OnApplyLevel);
}

PopupSettingController::~PopupSettingController() {
    // The registered handlers hold a raw this, so they must be gone before the controller is; a
    // later call by name would reach a dead object.
    Operations::Unregister(this);
}

void PopupSettingController::OnEnable() {
    UpdateViewButtonSettings();
    AnalyticsEvent::LogEvent("popup_show_settings");
    if (inputLevel) inputLevel->SetText(std::to_string(GameSession::level));
    // isDebugOn is static, so a popup built later in the same run, such as another screen's, opens
    // with the panel already showing.
    if (goDebug) goDebug->SetActive(isDebugOn);
    UpdateButtonAd();
    // Runs after the panel's state is set above. While the panel is hidden each opening starts the
    // count again, so the taps that bring up the pass-code panel must all fall within one opening.
    if (!goDebug || !goDebug->activeSelf()) tapCountDebug = 0;
    // A pass-code panel left open, or a half-typed code, does not carry over to the next opening.
    if (goPass) goPass->SetActive(false);
    if (inputPass) inputPass->SetText("");
}

void PopupSettingController::ShowSwitch(Image* image, bool on) const {
    if (!image) return;
    image->sprite = on ? sprtButtonOn : sprtButtonOff;
    image->color = on ? L::kSwitchOn : L::kSwitchOff;
    // The knob is found as a Text among the switch's children rather than through a pointer, so
    // adding another text under the switch could make this pick the wrong one.
    if (auto* knob = image->gameObject()->GetComponentInChildren<Text>(true)) {
        knob->text = ui_style::Icon(on ? kToggleOn : kToggleOff);
    }
}

void PopupSettingController::UpdateViewButtonSettings() {
    ShowSwitch(imgButtonSound, UserData::soundOn);
    ShowSwitch(imgButtonMusic, UserData::musicOn);
    ShowSwitch(imgButtonVib, UserData::vibrateOn);
}

void PopupSettingController::OnSoundTapped() {
    // The new value is worked out once, then both stored and drawn, so the switch matches the
    // setting without a full UpdateViewButtonSettings. Music and vibration follow the same
    // pattern.
    const bool on = !UserData::soundOn;
    UserData::soundOn = on;
    ShowSwitch(imgButtonSound, on);
    AnalyticsEvent::LogEvent("popup_settings_sound_tapped");
}

void PopupSettingController::OnMusicTapped() {
    const bool on = !UserData::musicOn;
    UserData::musicOn = on;
    ShowSwitch(imgButtonMusic, on);
    AnalyticsEvent::LogEvent("popup_settings_music_tapped");
}

void PopupSettingController::OnVibTapped() {
    const bool on = !UserData::vibrateOn;
    UserData::vibrateOn = on;
    ShowSwitch(imgButtonVib, on);
    AnalyticsEvent::LogEvent("popup_settings_vib_tapped");
}

void PopupSettingController::OnDebugTapped() {
    ++tapCountDebug;
    // The count is raised before the test: with debugCount at 19, the 19th tap gives 19 > 19 and
    // does nothing, and the 20th gives 20 > 19 and opens the panel.
    if (tapCountDebug > debugCount && goPass) goPass->SetActive(true);
}

void PopupSettingController::OnLoginPassTapped() {
    if (!inputPass) return;
    // Copied before the field is cleared, since clearing it would wipe the text to be compared.
    const std::string typed = inputPass->text;
    // The typed code does not stay on screen or in the field, right or wrong.
    inputPass->SetText("");
    // A wrong code leaves the pass-code panel open with an empty field, ready for another try.
    if (!PassCodeMatches(typed, GameSession::buildSettings.developerPassCodeHash)) return;
    if (goDebug) goDebug->SetActive(true);
    if (goPass) goPass->SetActive(false);
    // From here on the developer actions respond. The two calls below fill in the ad label and the
    // level field, as OnEnable does when the popup opens already unlocked.
    isDebugOn = true;
    UpdateButtonAd();
    if (inputLevel) inputLevel->SetText(std::to_string(GameSession::level));
}

void PopupSettingController::OnFullResourceTapped() {
    if (!isDebugOn) return;
    {
        // The four writes share one transaction, and the enclosing block ends it before the scene
        // reloads.
        StoreTransaction tx;
        UserData::coin = kFullCoins;
        UserData::boosterShuffle = kFullBoosters;
        UserData::boosterHammer = kFullBoosters;
        UserData::boosterSwap = kFullBoosters;
    }
    ReloadScene();
}

void PopupSettingController::UpdateButtonAd() {
    // The label names what the next tap will do, not the present state: with ads off it reads
    // "Enable AD".
    if (textAdOn) textAdOn->text = ServiceData::noAds ? "Enable AD" : "No AD";
}

void PopupSettingController::OnAdActiveTapped() {
    if (!isDebugOn) return;
    if (ADBridge* ads = ADBridge::instance) {
        if (ServiceData::noAds)
            ads->OnEnableAds();
        else
            ads->OnRemoveAds();
    }
    // Read again from ServiceData rather than assumed, so without an ad bridge the label stays as
    // it was.
    UpdateButtonAd();
}

void PopupSettingController::OnMaxDebugTapped() {
    if (!isDebugOn) return;
    // Both the bridge and its maxAds may be missing; in either case the tap does nothing.
    if (ADBridge* ads = ADBridge::instance; ads && ads->maxAds)
        ads->maxAds->ShowMediationDebugger();
}

void PopupSettingController::OnWinThisLevel() {
    if (!isDebugOn) return;
    // The popup is told to hide before the win is announced, so the handlers of levelWin run with
    // its closing already requested. The lookup is on the controller's own object, the popup's
    // root.
    if (auto* popup = gameObject()->GetComponent<AnimationPopup>()) popup->OnHide();
    world().events().Emit(EventNameConst::levelWin);
}

void PopupSettingController::OnApplyLevel() {
    if (!isDebugOn || !inputLevel) return;
    int level = 0;
    // from_chars accepts a leading minus, so "-3" parses as -3 and it is the level < 1 test that
    // turns it away, along with 0. A refused entry changes nothing and does not reload.
    if (!ParseWholeNumber(inputLevel->text, level) || level < 1) return;
    UserData::level = level;
    // Taken back from UserData rather than from the local value, so the session uses the level
    // exactly as UserData holds it.
    GameSession::level = UserData::level;
    ReloadScene();
}

void PopupSettingController::ReloadScene() {
    // Loads the scene that is already active, so that it starts over with the values just written.
    // Both callers make this their last step; keep it so, because the popup belongs to the scene
    // being replaced.
    world().LoadScene(world().activeScene());
}

// ---- the popup ----------------------------------------------------------------------------------

namespace {

Image* SettingRow(World& world, GameObject* card, const char* name, float y, unsigned glyph,
                  const char* label, std::function<void()> onTap) {
    GameObject* row = ui::CreateElement(world, name, card, kCenter, {0.0f, y}, L::kSettingRowSize);
    P::AddIcon(world, row, "Icon", {0.0f, 0.5f}, L::kSettingIconPos, L::kSettingIcon, glyph,
               L::kBoosterGlyph);
    P::AddText(world, row, "Label", {0.0f, 0.5f}, L::kSettingLabelPos, L::kSettingLabelSize, label,
               L::kSettingLabelFont, L::kPopupText);
    // Hung from the row's right edge and moved in by half the switch's own width, so a new switch
    // size needs no other change here.
    Button* toggle =
        ui_style::MakeButton(world, row, "ButtonSwitch", {1.0f, 0.5f},
                             {-L::kSwitchSize.x / 2.0f, 0.0f}, L::kSwitchSize, L::kSwitchOn, "");
    // The knob takes no raycasts, so a tap on it goes to the switch button beneath. Its glyph and
    // the switch's colour are only starting values, which ShowSwitch replaces when the popup
    // opens.
    P::AddIcon(world, toggle->gameObject(), "Knob", kCenter, {0.0f, 0.0f}, L::kSwitchKnob, 0xF205,
               L::kTextColor)
        ->raycastTarget = false;
    toggle->AddListener(std::move(onTap));
    // This is the image ShowSwitch recolours, and the knob is its child, so the one pointer is
    // enough to redraw the whole switch.
    return toggle->gameObject()->GetComponent<Image>();
}

InputField* TextInput(World& world, GameObject* parent, const char* name, glm::vec2 pos,
                      glm::vec2 size) {
    Image* box = P::AddPanel(world, parent, name, kCenter, pos, size, L::kInputColor, 24.0f);
    box->outlineWidth = 4.0f;
    box->outlineColor = L::kBoosterGlyph;
    auto* field = box->gameObject()->AddComponent<InputField>();
    // The text is 40 units narrower than the box and centred in it, which leaves a margin of 20 on
    // each side.
    field->textComponent = P::AddText(world, box->gameObject(), "Text", kCenter, {0.0f, 0.0f},
                                      {size.x - 40.0f, size.y}, "", L::kInputFont, L::kPopupText);
    return field;
}

Button* DebugButton(World& world, GameObject* panel, const char* name, glm::vec2 pos,
                    glm::vec4 color, unsigned glyph, const char* label) {
    return P::IconButton(world, panel, name, kCenter, pos, L::kDebugButtonSize, color, glyph, label,
                         L::kDebugButtonFont);
}

}  // namespace

SettingPopupParts BuildSettingPopup(World& world, GameObject* canvas, bool roomForButton) {
    // Without the screen's button the card is shorter; everything keeps its place from the top.
    const float shrink = roomForButton ? 0.0f : L::kSettingButtonRoom;
    // Raising the card's centre by half the lost height keeps its top edge still. If the room were
    // 100 units, the card would lose 100 and its centre go up 50; the rows, placed from the
    // centre, are then lowered by the same 50 and end up where they were.
    const float dy = shrink / 2.0f;
    const glm::vec2 size = L::kSettingPopupSize - glm::vec2(0.0f, shrink);
    P::PopupParts p = P::MakePopup(world, canvas, "PopupSetting", size, "SETTINGS", L::kHeaderInfo);
    // Added before the parts because the listeners below capture it. Its pointers are null until
    // the part each one names has been built.
    auto* settings = p.root->AddComponent<PopupSettingController>();
    GameObject* card = p.content;
    card->GetComponent<RectTransform>()->anchoredPosition.y = L::kSettingCardY;
    card->GetComponent<RectTransform>()->anchoredPosition.y += dy;
    settings->imgButtonSound = SettingRow(world, card, "RowSound", L::kSettingSoundY - dy, 0xF028,
                                          "Sound", [settings] { settings->OnSoundTapped(); });
    settings->imgButtonMusic = SettingRow(world, card, "RowMusic", L::kSettingMusicY - dy, 0xF001,
                                          "Music", [settings] { settings->OnMusicTapped(); });
    settings->imgButtonVib =
        SettingRow(world, card, "RowVibration", L::kSettingVibrationY - dy, 0xF10B, "Vibration",
                   [settings] { settings->OnVibTapped(); });

    // The hidden spot: a clear patch in the card's top left corner.
    Image* spot =
        P::AddPanel(world, card, "ButtonHiddenSpot", {0.0f, 1.0f}, L::kSettingHiddenSpotPos,
                    L::kSettingHiddenSpotSize, {1.0f, 1.0f, 1.0f, 0.0f}, 0.0f);
    // The spot is anchored to the card's top left corner, which stays put when the card is
    // shorter, so it needs no dy correction.
    spot->gameObject()->AddComponent<Button>()->AddListener(
        [settings] { settings->OnDebugTapped(); });

    // Pass-code panel, below the card.
    const glm::vec2 below{0.0f, dy};
    // Adding dy here, where the rows subtract it, comes on top of the card's own rise. The panel
    // therefore goes up by the full shrink, as the card's bottom edge does, and the gap between
    // them stays the same.
    GameObject* pass = P::AddPanel(world, card, "PassPanel", kCenter, L::kPassPanelPos + below,
                                   L::kPassPanelSize, L::kDebugPanelColor, 36.0f)
                           ->gameObject();
    settings->inputPass = TextInput(world, pass, "InputPass", L::kPassInputPos, L::kPassInputSize);
    settings->inputPass->isPassword = true;
    P::IconButton(world, pass, "ButtonLogin", kCenter, L::kPassOkPos, L::kPassOkSize,
                  ui_style::kButtonGreen, 0xF084, "OK", L::kDebugButtonFont)
        ->AddListener([settings] { settings->OnLoginPassTapped(); });
    // Stays hidden until OnDebugTapped has counted enough taps.
    pass->SetActive(false);
    settings->goPass = pass;

    // Developer panel, in the same place once unlocked.
    GameObject* debug = P::AddPanel(world, card, "DebugPanel", kCenter, L::kDebugPanelPos + below,
                                    L::kDebugPanelSize, L::kDebugPanelColor, 36.0f)
                            ->gameObject();
    P::AddText(world, debug, "Title", kCenter, L::kDebugTitlePos, L::kDebugTitleSize, "DEVELOPER",
               L::kDebugTitleFont, L::kTextColor);
    const float x = L::kDebugColumnX;
    DebugButton(world, debug, "ButtonFullResource", {-x, L::kDebugRow1Y}, ui_style::kButtonGreen,
                0xF0D6, "Full resources")
        ->AddListener([settings] { settings->OnFullResourceTapped(); });
    Button* ad = DebugButton(world, debug, "ButtonAdActive", {x, L::kDebugRow1Y},
                             ui_style::kButtonOrange, 0xF03D, "No AD");
    ad->AddListener([settings] { settings->OnAdActiveTapped(); });
    // Kept so that UpdateButtonAd can rewrite the label; "No AD" above is only the text before the
    // popup first opens.
    settings->textAdOn = P::ButtonLabel(ad);
    DebugButton(world, debug, "ButtonMaxDebug", {-x, L::kDebugRow2Y}, ui_style::kButtonBlue, 0xF188,
                "Ad debugger")
        ->AddListener([settings] { settings->OnMaxDebugTapped(); });
    DebugButton(world, debug, "ButtonWinLevel", {x, L::kDebugRow2Y}, ui_style::kButtonGreen, 0xF091,
                "Win this level")
        ->AddListener([settings] { settings->OnWinThisLevel(); });
    // Takes the place and size of a button in the two-column grid, next to the button that applies
    // it. OnEnable and a correct pass code fill it with the current level.
    settings->inputLevel =
        TextInput(world, debug, "InputLevel", {-x, L::kDebugRow3Y}, L::kDebugButtonSize);
    DebugButton(world, debug, "ButtonApplyLevel", {x, L::kDebugRow3Y}, ui_style::kButtonBlue,
                0xF061, "Apply level")
        ->AddListener([settings] { settings->OnApplyLevel(); });
    // Starts hidden even if the panel was unlocked earlier in this run; OnEnable then shows it
    // according to isDebugOn.
    debug->SetActive(false);
    settings->goDebug = debug;

    SettingPopupParts parts;
    parts.controller = settings;
    parts.animation = p.animation;
    parts.card = card;
    return parts;
}

}  // namespace tessel
