/*
 * Assembles popups and their parts as trees of game objects under a given parent. Small helpers
 * create one element and style it; the icon, coin and button builders combine these, and MakePopup
 * puts a backdrop, card, header and optional close button under one root. Child positions are
 * offsets from an anchor in the parent, so the layout sums work from half the parent's size.
 * MakePopup returns its root inactive, for the caller to fill and show.
 */
#include "ui/popup_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "ui/modal_popup.h"
#include "ui/ui_style.h"

namespace tessel::popup_builder {

using namespace engine;

Image* AddBackdrop(World& world, GameObject* root) {
    GameObject* dim = world.CreateObject("Background", root);
    auto* dimRect = dim->AddComponent<RectTransform>();
    dimRect->Stretch();
    dimRect->bleed = true;
    return ui_style::Panel(dim, ui_style::kDim, 0.0f);
}

Text* AddText(World& world, GameObject* parent, std::string name, glm::vec2 anchor,
              glm::vec2 position, glm::vec2 size, std::string text, float fontSize, glm::vec4 color,
              Text::Font font) {
    GameObject* go = ui::CreateElement(world, std::move(name), parent, anchor, position, size);
    return ui_style::Label(go, std::move(text), fontSize, color, font);
}

// An icon is a text glyph from the icon font, in a box 1.2 times its font size: size 50 gets a 60
// by 60 box.
Text* AddIcon(World& world, GameObject* parent, std::string name, glm::vec2 anchor,
              glm::vec2 position, float size, unsigned icon, glm::vec4 color) {
    return AddText(world, parent, std::move(name), anchor, position, {size * 1.2f, size * 1.2f},
                   ui_style::Icon(icon), size, color, Text::Font::Icons);
}

Image* AddPanel(World& world, GameObject* parent, std::string name, glm::vec2 anchor,
                glm::vec2 position, glm::vec2 size, glm::vec4 color, float radius) {
    GameObject* go = ui::CreateElement(world, std::move(name), parent, anchor, position, size);
    return ui_style::Panel(go, color, radius);
}

// The base button gets an empty text, and icon and label are added as separate children so they
// can sit side by side. An icon of 0 means none, and an empty label centres the icon.
Button* IconButton(World& world, GameObject* parent, std::string name, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, glm::vec4 color, unsigned icon,
                   std::string label, float fontSize) {
    Button* button = ui_style::MakeButton(world, parent, std::move(name), anchor, position, size,
                                          color, "", fontSize);
    GameObject* go = button->gameObject();
    // Bounded by both height and font: a height of 100 with font size 56 gives min(55, 61.6) = 55.
    const float iconSize = std::min(size.y * 0.55f, fontSize * 1.1f);
    float textShift = 0.0f;
    if (icon != 0) {
        const bool iconOnly = label.empty();
        const glm::vec2 at =
            iconOnly ? glm::vec2(0.0f) : glm::vec2(-size.x / 2.0f + size.y * 0.55f, 0.0f);
        Text* glyph =
            AddIcon(world, go, "Icon", {0.5f, 0.5f}, at, iconSize, icon, ui_style::kTextLight);
        // Kept out of raycasts, so the glyph does not take presses meant for the button.
        glyph->raycastTarget = false;
        textShift = iconOnly ? 0.0f : size.y * 0.3f;
    }
    if (!label.empty()) {
        // Narrowing by twice the shift keeps the right edge 10 inside the button. At 400 by 100
        // with an icon, the label is centred at 30 and 320 wide, ending at 190 of 200.
        Text* text = AddText(world, go, "Label", {0.5f, 0.5f}, {textShift, 0.0f},
                             {size.x - 2.0f * std::abs(textShift) - 20.0f, size.y},
                             std::move(label), fontSize, ui_style::kTextLight);
        text->outlineColor = {0.0f, 0.0f, 0.0f, 0.25f};
    }
    return button;
}

// Stacks three glyphs from largest to smallest, which needs later children drawn over earlier
// ones. At size 100 the face is 76 wide, leaving the rim visible as a ring, and the stamp is 38.
GameObject* AddCoin(World& world, GameObject* parent, std::string name, glm::vec2 anchor,
                    glm::vec2 position, float size) {
    constexpr unsigned kDisc = 0xF111;
    constexpr unsigned kStar = 0xF005;
    GameObject* coin =
        ui::CreateElement(world, std::move(name), parent, anchor, position, {size, size});
    AddIcon(world, coin, "Rim", {0.5f, 0.5f}, {0.0f, 0.0f}, size, kDisc, ui_style::kCoinRim)
        ->raycastTarget = false;
    AddIcon(world, coin, "Face", {0.5f, 0.5f}, {0.0f, 0.0f}, size * 0.76f, kDisc,
            ui_style::kCoinFace)
        ->raycastTarget = false;
    AddIcon(world, coin, "Stamp", {0.5f, 0.5f}, {0.0f, size * 0.01f}, size * 0.38f, kStar,
            ui_style::kCoinStamp)
        ->raycastTarget = false;
    return coin;
}

// Lays the row out from both ends: icon at the left, price chip at the right, and the label in
// whatever width remains between them.
Button* PriceButton(World& world, GameObject* parent, std::string name, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, glm::vec4 color, unsigned icon,
                    std::string label, int price, float fontSize) {
    // Icon 0 and an empty label leave IconButton's own layout out, since this row places its
    // children differently.
    Button* button =
        IconButton(world, parent, std::move(name), anchor, position, size, color, 0, "", fontSize);
    GameObject* go = button->gameObject();
    const float chipWidth = std::min(size.x * 0.42f, fontSize * 3.6f);
    const float pad = size.y * 0.14f;
    const glm::vec2 chipSize{chipWidth, size.y - 2.0f * pad};
    // With size 400 by 100 and font size 40, the chip is min(168, 144) = 144 wide, pad is 14 and
    // chipX is 200 - 14 - 72 = 114.
    const float chipX = size.x / 2.0f - pad - chipSize.x / 2.0f;
    float left = -size.x / 2.0f + pad;
    if (icon != 0) {
        const float iconSize = std::min(size.y * 0.5f, fontSize);
        AddIcon(world, go, "Icon", {0.5f, 0.5f}, {left + iconSize * 0.6f, 0.0f}, iconSize, icon,
                ui_style::kTextLight)
            ->raycastTarget = false;
        left += iconSize * 1.2f;
    }
    // Continuing that example with an icon of 40: left moves from -186 to -138 and right is 42, so
    // the label is 180 wide, centred at -48.
    const float right = chipX - chipSize.x / 2.0f;
    Text* text =
        AddText(world, go, "Label", {0.5f, 0.5f}, {(left + right) / 2.0f, 0.0f},
                {right - left, size.y}, std::move(label), fontSize * 0.85f, ui_style::kTextLight);
    text->outlineColor = {0.0f, 0.0f, 0.0f, 0.25f};
    text->raycastTarget = false;

    // A radius of half the height gives the chip fully rounded ends.
    Image* chip = AddPanel(world, go, "PriceChip", {0.5f, 0.5f}, {chipX, 0.0f}, chipSize,
                           ui_style::kPriceChip, chipSize.y / 2.0f);
    chip->raycastTarget = false;
    const float coinSize = chipSize.y * 0.72f;
    // Half the chip's height from its left edge is the centre of the rounded end, so the coin sits
    // concentric with it.
    AddCoin(world, chip->gameObject(), "Coin", {0.0f, 0.5f}, {chipSize.y / 2.0f, 0.0f}, coinSize);
    // Shifted by half the coin to make room for it; the box ends half a pad short of the chip's
    // right edge.
    Text* amount = AddText(world, chip->gameObject(), "TextPrice", {0.5f, 0.5f},
                           {coinSize / 2.0f, 0.0f}, {chipSize.x - coinSize - pad, chipSize.y},
                           std::to_string(price), fontSize * 0.9f, ui_style::kTextLight);
    amount->raycastTarget = false;
    return button;
}

// Relies on the child name "Label" that IconButton and PriceButton use; renaming it there breaks
// this lookup. Returns null for a null button, a missing child or a child without a Text.
Text* ButtonLabel(Button* button) {
    if (!button) return nullptr;
    GameObject* label = button->gameObject()->Find("Label");
    return label ? label->GetComponent<Text>() : nullptr;
}

// Reuses a Canvas or ModalPopup already on the root, so a second call just replaces the back
// button and sets the same sorting again.
void MakeModal(GameObject* root, Button* back) {
    auto* canvas = root->GetComponent<Canvas>();
    if (!canvas) canvas = root->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = kModalSortingOrder;
    auto* modal = root->GetComponent<ModalPopup>();
    if (!modal) modal = root->AddComponent<ModalPopup>();
    modal->backButton = back;
}

PopupParts MakePopup(World& world, GameObject* canvas, std::string name, glm::vec2 size,
                     std::string title, glm::vec4 headerColor, bool closeButton, bool animated) {
    PopupParts parts;
    GameObject* root = world.CreateObject(std::move(name), canvas);
    root->AddComponent<RectTransform>()->Stretch();
    // Stays null for a popup without animation; the later steps test it before wiring anything.
    AnimationPopup* animation = nullptr;
    if (animated) {
        animation = root->AddComponent<AnimationPopup>();
        animation->animationType = PopupAnimationType::scale;
    }

    Image* dimImage = AddBackdrop(world, root);

    GameObject* card = ui::CreateElement(world, "Content", root, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    Image* cardImage = ui_style::Panel(card, ui_style::kPanel, kCardRadius);
    cardImage->shadow = 14.0f;
    cardImage->outlineWidth = 6.0f;
    cardImage->outlineColor = {1.0f, 1.0f, 1.0f, 0.9f};
    // Wired only now because the backdrop and the card did not exist when the component was added.
    if (animation) {
        animation->background = dimImage;
        animation->content = card->GetComponent<RectTransform>();
    }

    // Anchored to the middle of the card's top edge. On a card 1000 wide the ribbon is 780 and the
    // title box 740, leaving 20 at each side.
    Image* ribbon = AddPanel(world, card, "Header", {0.5f, 1.0f}, {0.0f, 0.0f},
                             {size.x * 0.78f, kHeaderHeight}, headerColor, kHeaderHeight * 0.35f);
    ribbon->shadow = 8.0f;
    parts.title = AddText(world, ribbon->gameObject(), "Title", {0.5f, 0.5f}, {0.0f, 0.0f},
                          {size.x * 0.74f, kHeaderHeight}, std::move(title), kTitleFont,
                          ui_style::kTextLight);
    parts.title->outlineColor = {0.0f, 0.0f, 0.0f, 0.3f};

    if (closeButton) {
        parts.close = IconButton(world, card, "ButtonClose", {1.0f, 1.0f}, {-30.0f, -30.0f},
                                 {kCloseSize, kCloseSize}, ui_style::kButtonRed, 0xF00D, "", 56.0f);
        // Without an animation no listener is attached here, so the caller has to add one that
        // closes the popup.
        if (animation) parts.close->AddListener([animation] { animation->OnHide(); });
    }

    // Comes after the close button is built, because the modal mark stores that pointer for the
    // back key.
    MakeModal(root, parts.close);
    root->SetActive(false);
    parts.root = root;
    parts.content = card;
    parts.animation = animation;
    return parts;
}

}  // namespace tessel::popup_builder
