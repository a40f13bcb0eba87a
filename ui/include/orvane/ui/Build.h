#pragma once
// Builders for the game's screens: each takes a set of named fields (designated initializers)
// and makes the objects and components in the theme's look.
//
//   const Theme& theme = DefaultTheme();
//   Object& card = ui::MakePanel({.name = "card", .parent = frame.body, .anchor = Vector2{0.5f, 1},
//                                 .position = {0, -240}, .size = {1000, 400}, .shadow = true});
//   ui::MakeText({.name = "title", .parent = &card, .anchorMin = {0, 0}, .anchorMax = {1, 1},
//                 .text = "First Steps", .role = TextRole::Title, .bold = true});
//   ui::MakeButton({.name = "play", .parent = &card, .anchor = Vector2{0.5f, 0}, .position = {0, 100},
//                   .label = "Play", .icon = "icons/play.png", .onClick = [] { ... }});
//
// Every set of fields starts with the same placement fields, in this order (designated initializers must
// keep it): name, parent, anchor (sets both anchors) or anchorMin and anchorMax, pivot, position
// (the anchored position) and size (the size delta: with both anchors at 0 and 1 it is the margin,
// negative inside). A null parent makes a root object of the running engine's scene. Colours and
// sizes left empty come from the theme (`theme`, none: DefaultTheme()).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "orvane/core/Popup.h"
#include "orvane/core/Screen.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Ui.h"
#include "orvane/ui/NumberCounter.h"
#include "orvane/ui/PressableButton.h"
#include "orvane/ui/ProgressBar.h"
#include "orvane/ui/RoundedRect.h"
#include "orvane/ui/Theme.h"
#include "orvane/ui/ToggleSlider.h"

namespace Orvane::ui {

// ---------------------------------------------------------------- plain objects

// An object with no graphic, placed as the fields say (a container, a slot).
struct RectSpec {
    std::string name = "rect";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{0, 0};
};
Object& MakeRect(const RectSpec& fields);
// A root object of the scene filling the canvas.
Object& MakeRoot(Scene& scene, std::string name);
// An object filling its parent.
Object& Fill(Object& parent, std::string name);

// ---------------------------------------------------------------- panels

struct PanelSpec {
    std::string name = "panel";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{0, 0};
    std::optional<Color> color;           // theme.surface
    std::optional<float> radius;          // theme.cardRadius
    std::optional<Color> gradientBottom;  // none: one colour
    float outline = 0;                    // width; 0 draws none
    std::optional<Color> outlineColor;    // the colour a little lighter
    bool shadow = false;                  // the theme's shadow under it
    bool raycastTarget = true;            // takes taps (and so stops them reaching what is behind)
    const Theme* theme = nullptr;
};
Object& MakePanel(const PanelSpec& fields);

// ---------------------------------------------------------------- text

struct TextSpec {
    std::string name = "text";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{0, 0};
    std::string text;
    TextRole role = TextRole::Body;
    bool bold = false;
    std::optional<Color> color;  // theme.text
    TextAnchor align = TextAnchor::MiddleCenter;
    bool wrap = false;
    bool shadow = false;  // a soft drop shadow (over pictures and coloured faces)
    const Theme* theme = nullptr;
};
Text& MakeText(const TextSpec& fields);

// ---------------------------------------------------------------- images

// A packaged texture ("icons/star.png"), shared while in use. A missing or unreadable file logs one
// warning per path and gives none.
TexturePtr LoadTexture(std::string_view assetPath);
// Its small version, no side over maxSide (Texture::LoadAsset), kept apart from the full picture.
TexturePtr LoadTexture(std::string_view assetPath, int maxSide);

struct ImageSpec {
    std::string name = "image";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{0, 0};
    std::string asset;  // packaged path; ignored when `texture` is given
    TexturePtr texture;
    Color color = Color::White();  // multiplies the texture
    bool preserveAspect = true;
    bool raycastTarget = false;
};
// Without a texture the image is disabled and draws nothing (not a white box).
Image& MakeImage(const ImageSpec& fields);
// Loads the asset into the image; a missing one disables the image.
void SetImageAsset(Image& image, std::string_view assetPath);

// ---------------------------------------------------------------- buttons

enum class ButtonStyle {
    Primary,    // the screen's main action: warm face
    Secondary,  // raised surface face
    Accent,     // gold: buying, rewards
    Success,
    Danger,
    Ghost,  // an outline and its label, no face
    Round,  // icon only, a circle (back, settings, hint)
};

struct ButtonSpec {
    std::string name = "button";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{0, 0};  // none: 440 wide (Round: square) and theme.buttonHeight tall
    std::string label;   // for Round, drawn only when the icon is missing
    std::string icon;    // packaged texture beside the label (centred for Round)
    ButtonStyle style = ButtonStyle::Primary;
    std::function<void()> onClick;
    std::string sound = "click";        // played through the sound manager; empty: silent
    std::optional<TextRole> labelRole;  // Title (Body for small buttons)
    std::optional<Color> color;         // the face's colour instead of the style's (the lip is darker)
    const Theme* theme = nullptr;
};
PressableButton& MakeButton(const ButtonSpec& fields);
// Gives a filled button another style's colours (a main action that steps back when another comes).
void RestyleButton(PressableButton& button, ButtonStyle style, const Theme* theme = nullptr);

// ---------------------------------------------------------------- switches, bars, counters

struct ToggleSpec {
    std::string name = "toggle";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{152, 88};
    const Theme* theme = nullptr;
};
ToggleSlider& MakeToggle(const ToggleSpec& fields);

// A settings row: a raised panel across the parent, `height` tall with its top `y` below the
// parent's top, its caption on the left and a toggle on the right. The toggle is named `name`, the
// row and caption `name` + "_row" / "_caption".
struct ToggleRowSpec {
    std::string name = "toggle";
    Object* parent = nullptr;
    std::string caption;
    float y = 0;
    float height = 120;
    const Theme* theme = nullptr;
};
ToggleSlider& MakeToggleRow(const ToggleRowSpec& fields);

struct ProgressBarSpec {
    std::string name = "progress";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{480, 32};
    std::optional<Color> color;  // the fill: theme.success
    std::optional<Color> track;  // below the fill: a dark inset
    float progress = 0;
    const Theme* theme = nullptr;
};
// A rounded track with a fill that never gets narrower than it is tall.
ProgressBar& MakeProgressBar(const ProgressBarSpec& fields);

struct CounterSpec {
    std::string name = "counter";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{232, 80};
    std::string icon;  // "icons/coin.png", "icons/star.png"
    std::int32_t value = 0;
    std::optional<Color> iconColor;  // drawn as a disc when the icon is missing: theme.accent
    const Theme* theme = nullptr;
};
// A pill with the icon at its left end and the bold number; SetValue counts up to a new amount.
NumberCounter& MakeCounter(const CounterSpec& fields);

// ---------------------------------------------------------------- lists

struct ListSpec {
    std::string name = "list";
    Object* parent = nullptr;
    std::optional<Vector2> anchor;
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{0, 0};
    float spacing = 16;
    Padding padding{0, 0, 16, 16};
    std::optional<Color> background;  // none: see-through, but it still takes the drags
    std::optional<float> radius;      // of the background: theme.cardRadius
    const Theme* theme = nullptr;
};
struct VerticalList {
    ScrollRect* scroll = nullptr;  // on the viewport, which clips
    Object* viewport = nullptr;
    Object* content = nullptr;  // children stack downward; its height follows them
    VerticalLayoutGroup* layout = nullptr;
};
VerticalList MakeVerticalList(const ListSpec& fields);

// ---------------------------------------------------------------- screens and popups

struct ScreenFrameSpec {
    std::string name = "screen";
    Object* parent = nullptr;
    std::string id;           // the screen manager's id
    std::string title;        // header text in the top bar
    bool backButton = false;  // a round back button at the top left: the screen manager's Back
    bool topBar = true;
    bool safeArea = true;                // the column keeps clear of notches and the home indicator
    std::optional<Color> background;     // bottom of the full-screen gradient: theme.background
    std::optional<Color> backgroundTop;  // theme.backgroundTop
    const Theme* theme = nullptr;
};
// A full-screen page: the background covers the whole window, and a column of the reference width
// (1080 units) stands centred in it, so a landscape window shows the portrait layout unstretched.
struct ScreenFrame {
    Object* root = nullptr;  // the Screen's object, filling the canvas
    Screen* screen = nullptr;
    Object* background = nullptr;
    Object* column = nullptr;  // 1080 units wide, full height, centred
    Object* safe = nullptr;    // the column less the unsafe edges
    Object* topBar = nullptr;  // touch-target tall, along the top of `safe`
    Text* header = nullptr;
    PressableButton* back = nullptr;
    Object* topRight = nullptr;  // counters go here, right-aligned
    Object* body = nullptr;      // below the top bar, inside the safe margins
};
// With a Screen subclass: MakeScreenFrame<HomeScreen>({...}).
ScreenFrame MakeScreenFrame(const ScreenFrameSpec& fields, const std::function<Screen&(Object&)>& addScreen);
template <class S = Screen>
ScreenFrame MakeScreenFrame(const ScreenFrameSpec& fields) {
    return MakeScreenFrame(fields, [](Object& o) -> Screen& { return o.AddComponent<S>(); });
}
// Both transitions of a screen.
void SetTransitions(Screen& screen, TransitionInfo::Type type, float duration,
                    UIAnimation::Style style = UIAnimation::Style::EaseOut);

struct PopupFrameSpec {
    std::string name = "popup";
    Object* parent = nullptr;
    std::string title;
    Vector2 size{880, 760};  // the card
    Vector2 buttonSize{360, 120};
    const Theme* theme = nullptr;
};
// A dimmed backdrop over the whole window that swallows taps, and a centred card (the popup's zoom
// container) with a title, a body slot and a row of buttons along its bottom.
struct PopupFrame {
    Object* root = nullptr;  // put the Popup here (AddPopup)
    Object* backdrop = nullptr;
    Object* card = nullptr;
    Text* title = nullptr;
    Object* body = nullptr;     // between the title and the buttons
    Object* buttons = nullptr;  // buttons made here sit side by side, centred, at buttonSize
};
PopupFrame MakePopupFrame(const PopupFrameSpec& fields);
// Adds the popup component to the frame, zooming the card in.
template <class P = Popup>
P& AddPopup(const PopupFrame& frame, float duration = 0.3f) {
    P& p = frame.root->AddComponent<P>();
    p.animType = Popup::AnimType::Zoom;
    p.animDuration = duration;
    p.animContainer = &frame.card->Transform();
    return p;
}

}  // namespace Orvane::ui
