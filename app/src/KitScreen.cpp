/*
 * Builds a scrolling screen of sample cards, plus the popup that its last card opens.
 * BuildKitScreen makes the frame and a vertical list, then runs the five section builders on the
 * list's content, and each of them gets its card and heading from Section. Positions inside a card
 * are worked out by hand, so a card's height has to be kept in step with what is placed on it. The
 * two public builders meet only through kKitPopupId: the button asks PopupManager for that id when
 * tapped, so the popup has to be registered under it by then.
 */
#include "KitScreen.h"

#include <string>

#include "orvane/core/PopupManager.h"
#include "orvane/ui/Build.h"

namespace Orvane::Shardfit {
namespace {

// A sample 400 wide centred here reaches from 36 to 436 on the right and mirrors that on the left,
// which leaves 72 clear between the columns.
constexpr float kColumn = 236;  // x of the two columns of samples

// A card of the kit with its heading; samples go below y = -112.
Object& Section(Object& content, const std::string& name, const std::string& heading, float height,
                const Theme& theme) {
    // The height is the caller's number and does not grow with the content, so a section that
    // gains a row must also raise the height it passes. The card itself takes no pointer hits,
    // which leaves taps to the live samples on it and drags to whatever lies behind.
    Object& card =
        ui::MakePanel({.name = name, .parent = &content, .size = {0, height}, .shadow = true, .raycastTarget = false});
    // Anchored along the top edge with a negative width, the heading spans the card less six
    // grids, three at each side, however wide the card turns out to be.
    ui::MakeText({.name = "heading",
                  .parent = &card,
                  .anchorMin = {0, 1},
                  .anchorMax = {1, 1},
                  .pivot = {0.5f, 1},
                  .position = {0, -theme.grid * 2},
                  .size = {-theme.grid * 6, 64},
                  .text = heading,
                  .role = TextRole::Title,
                  .bold = true,
                  .align = TextAnchor::MiddleLeft});
    return card;
}

// Stacks the roles from the top down: each box is one and a half font sizes high and the next
// starts one grid below it. A role whose FontSize is 36 gets a box of 54, so from y = -112 the
// next sample starts at -166 less one grid. The sizes named in the sample texts are plain strings
// and do not follow the theme.
void TextSection(Object& content, const Theme& theme) {
    Object& card = Section(content, "kit_text", "Text", 480, theme);
    struct Sample {
        TextRole role;
        const char* text;
        bool bold;
        Color colour;
    };
    const Sample samples[] = {
        {TextRole::Display, "Display 36", true, theme.accent},
        {TextRole::Title, "Title 24, bold for titles", true, theme.text},
        {TextRole::Body, "Body 18: what most of a screen says.", false, theme.text},
        {TextRole::Caption, "Caption 14: hints and the fine print.", false, theme.mutedText},
    };
    float y = -112;
    for (const Sample& s : samples) {
        const float h = static_cast<float>(theme.FontSize(s.role)) * 1.5f;
        ui::MakeText({.name = "sample",
                      .parent = &card,
                      .anchorMin = {0, 1},
                      .anchorMax = {1, 1},
                      .pivot = {0.5f, 1},
                      .position = {0, y},
                      .size = {-theme.grid * 6, h},
                      .text = s.text,
                      .role = s.role,
                      .bold = s.bold,
                      .color = s.colour,
                      .align = TextAnchor::MiddleLeft});
        y -= h + theme.grid;
    }
}

// Shows each style of the table twice, normal on the left and pressed on the right, then a last
// line of round buttons. y is carried from the rows into that last line, so a style added to the
// table pushes the round buttons down by one pitch and calls for a taller card than 1232.
void ButtonSection(Object& content, const Theme& theme) {
    Object& card = Section(content, "kit_buttons", "Buttons", 1232, theme);
    for (int pressed = 0; pressed < 2; ++pressed)
        ui::MakeText({.name = "column",
                      .parent = &card,
                      .anchor = Vector2{0.5f, 1},
                      .position = {pressed ? kColumn : -kColumn, -120},
                      .size = {400, 48},
                      .text = pressed ? "Pressed" : "Normal",
                      .role = TextRole::Caption,
                      .color = theme.mutedText});
    struct Sample {
        ui::ButtonStyle style;
        const char* label;
        const char* icon;
    };
    const Sample samples[] = {
        {ui::ButtonStyle::Primary, "Play", "icons/play.png"},   {ui::ButtonStyle::Secondary, "Levels", ""},
        {ui::ButtonStyle::Accent, "Buy 120", "icons/coin.png"}, {ui::ButtonStyle::Success, "Claim", "icons/tick.png"},
        {ui::ButtonStyle::Danger, "Reset", "icons/reset.png"},  {ui::ButtonStyle::Ghost, "Skip", ""},
    };
    // Six rows move y down by six pitches: with a pitch of 128, say, the round buttons would land
    // at -216 - 768 = -984.
    float y = -216;
    const float pitch = theme.buttonHeight + theme.grid * 2;
    for (const Sample& s : samples) {
        for (int pressed = 0; pressed < 2; ++pressed) {
            PressableButton& b = ui::MakeButton({.name = std::string(s.label) + (pressed ? "_pressed" : ""),
                                                 .parent = &card,
                                                 .anchor = Vector2{0.5f, 1},
                                                 .position = {pressed ? kColumn : -kColumn, y},
                                                 .size = {400, theme.buttonHeight},
                                                 .label = s.label,
                                                 .icon = s.icon,
                                                 .style = s.style});
            // The pressed look is set by hand, so the button must stop taking the pointer, or a
            // real press and release could bring back the normal look. GetComponent is used
            // without a check: it counts on MakeButton leaving a Graphic on the button's own
            // object.
            if (pressed) {
                b.SetPressedLook(true);
                b.GetObject().GetComponent<Graphic>()->raycastTarget = false;  // stays down
            }
        }
        y -= pitch;
    }
    struct RoundSample {
        const char* label;
        const char* icon;
    };
    const RoundSample rounds[] = {
        {"\u2190", "icons/back.png"}, {"\u2699", "icons/settings.png"}, {"?", "icons/hint.png"}};
    for (int pressed = 0; pressed < 2; ++pressed) {
        // The bound is the length of rounds written out, and i - 1 centres the three on their
        // column: -364, -236 and -108 on the left, 108, 236 and 364 on the right. No size is
        // passed, so the round style's own size has to fit the step of 128.
        for (int i = 0; i < 3; ++i) {
            PressableButton& b =
                ui::MakeButton({.name = std::string("round_") + std::to_string(i) + (pressed ? "_pressed" : ""),
                                .parent = &card,
                                .anchor = Vector2{0.5f, 1},
                                .position = {(pressed ? kColumn : -kColumn) + static_cast<float>(i - 1) * 128, y},
                                .label = rounds[i].label,
                                .icon = rounds[i].icon,
                                .style = ui::ButtonStyle::Round});
            if (pressed) {
                b.SetPressedLook(true);
                b.GetObject().GetComponent<Graphic>()->raycastTarget = false;
            }
        }
    }
}

// Draws one panel per row of the table in a centred line. A bottom colour of nullopt asks for a
// plain fill and an outline of 0 for no border, so the same outline colour can be passed for all
// of them.
void PanelSection(Object& content, const Theme& theme) {
    Object& card = Section(content, "kit_panels", "Panels", 400, theme);
    struct Sample {
        const char* label;
        Color colour;
        std::optional<Color> bottom;
        float outline;
        bool shadow;
    };
    const Sample samples[] = {
        {"Raised", theme.raised, std::nullopt, 0, false},
        {"Shadow", theme.raised, std::nullopt, 0, true},
        {"Outline", theme.surface, std::nullopt, 4, false},
        {"Gradient", theme.primary, theme.primaryLip, 0, true},
    };
    const float w = 220, gap = 24;
    // Centre of the first panel: the line is 4 * 220 + 3 * 24 = 952 wide, so it begins at -476 and
    // the first centre is at -366; the others follow at -122, 122 and 366. The 4 is the length of
    // samples, so a fifth look needs it changed too, or the line drifts off centre.
    float x = -(4 * w + 3 * gap) / 2 + w / 2;
    for (const Sample& s : samples) {
        Object& p = ui::MakePanel({.name = s.label,
                                   .parent = &card,
                                   .anchor = Vector2{0.5f, 1},
                                   .position = {x, -232},
                                   .size = {w, 200},
                                   .color = s.colour,
                                   .radius = theme.cardRadius,
                                   .gradientBottom = s.bottom,
                                   .outline = s.outline,
                                   .outlineColor = theme.mutedText,
                                   .shadow = s.shadow,
                                   .raycastTarget = false});
        ui::MakeText({.name = "label",
                      .parent = &p,
                      .anchorMin = {0, 0},
                      .anchorMax = {1, 1},
                      .text = s.label,
                      .role = TextRole::Caption,
                      .bold = true});
        x += w + gap;
    }
}

void CounterSection(Object& content, const Theme& theme) {
    Object& card = Section(content, "kit_counters", "Counters, progress, switches", 520, theme);
    NumberCounter& coins = ui::MakeCounter({.name = "coins",
                                            .parent = &card,
                                            .anchor = Vector2{0, 1},
                                            .pivot = {0, 0.5f},
                                            .position = {56, -160},
                                            .size = {264, 80},
                                            .icon = "icons/coin.png",
                                            .value = 1250});
    NumberCounter& stars = ui::MakeCounter({.name = "stars",
                                            .parent = &card,
                                            .anchor = Vector2{0, 1},
                                            .pivot = {0, 0.5f},
                                            .position = {352, -160},
                                            .size = {200, 80},
                                            .icon = "icons/star.png",
                                            .value = 42});
    // The right pivot makes the position the button's right edge: this one spans -416 to -240 and
    // the next -224 to -48, a gap of 16. The handler refers to the counter component itself, so it
    // stays valid after this function returns for as long as the counter lives; both hang under
    // the same card.
    ui::MakeButton({.name = "give_coins",
                    .parent = &card,
                    .anchor = Vector2{1, 1},
                    .pivot = {1, 0.5f},
                    .position = {-48 - 192, -160},
                    .size = {176, 96},
                    .label = "+25",
                    .style = ui::ButtonStyle::Accent,
                    .onClick = [&coins] { coins.SetValue(coins.Value() + 25); }});
    ui::MakeButton({.name = "give_star",
                    .parent = &card,
                    .anchor = Vector2{1, 1},
                    .pivot = {1, 0.5f},
                    .position = {-48, -160},
                    .size = {176, 96},
                    .label = "+1",
                    .style = ui::ButtonStyle::Secondary,
                    .onClick = [&stars] { stars.SetValue(stars.Value() + 1); }});

    ui::MakeText({.name = "progress_caption",
                  .parent = &card,
                  .anchor = Vector2{0, 1},
                  .pivot = {0, 0.5f},
                  .position = {48, -272},
                  .size = {480, 56},
                  .text = "First Steps",
                  .bold = true,
                  .align = TextAnchor::MiddleLeft});
    ui::MakeText({.name = "progress_count",
                  .parent = &card,
                  .anchor = Vector2{1, 1},
                  .pivot = {1, 0.5f},
                  .position = {-48, -272},
                  .size = {200, 56},
                  .text = "18/30",
                  .bold = true,
                  .color = theme.accent,
                  .align = TextAnchor::MiddleRight});
    // 0.6 is 18/30, the count shown in the text above. The two are separate literals and have to
    // be changed together.
    ui::MakeProgressBar({.name = "progress",
                         .parent = &card,
                         .anchorMin = {0, 1},
                         .anchorMax = {1, 1},
                         .position = {0, -336},
                         .size = {-96, 32},
                         .progress = 0.6f});
    // The off sample comes first; the second pass adds 480 to both x values, so the captions start
    // at 48 and 528 and the switches at 180 and 660.
    for (int on = 0; on < 2; ++on) {
        ui::MakeText({.name = "switch_caption",
                      .parent = &card,
                      .anchor = Vector2{0, 1},
                      .pivot = {0, 0.5f},
                      .position = {48.f + static_cast<float>(on) * 480, -432},
                      .size = {240, 56},
                      .text = on ? "On" : "Off",
                      .color = theme.mutedText,
                      .align = TextAnchor::MiddleLeft});
        ToggleSlider& t = ui::MakeToggle({.name = on ? "switch_on" : "switch_off",
                                          .parent = &card,
                                          .anchor = Vector2{0, 1},
                                          .pivot = {0, 0.5f},
                                          .position = {180.f + static_cast<float>(on) * 480, -432}});
        t.SetToggle(on != 0);
    }
}

void PopupSection(Object& content, const Theme& theme) {
    Object& card = Section(content, "kit_popup", "Popup frame", 408, theme);
    ui::MakeText(
        {.name = "about",
         .parent = &card,
         .anchorMin = {0, 1},
         .anchorMax = {1, 1},
         .pivot = {0.5f, 1},
         .position = {0, -112},
         .size = {-96, 104},
         .text = "A dimmed backdrop that takes every tap, a card that zooms in, a title, a body and a row of buttons.",
         .color = theme.mutedText,
         .align = TextAnchor::UpperLeft,
         .wrap = true});
    // Measured from the card's bottom edge: 48 plus half the button's height is where its centre
    // goes, which keeps 48 clear below the button.
    ui::MakeButton({.name = "open_popup",
                    .parent = &card,
                    .anchor = Vector2{0.5f, 0},
                    .position = {0, 48 + theme.buttonHeight * 0.5f},
                    .label = "Open popup",
                    .onClick = [] {
                        // The popup is looked up by id at the tap instead of being captured, so
                        // this screen can be built before the popup exists. Without a PopupManager
                        // the tap does nothing.
                        if (PopupManager::Exists()) PopupManager::Instance()->Show(kKitPopupId);
                    }});
}

}  // namespace

// The returned screen lives in the object tree under screens and the caller only borrows it. It
// has to be listed with the ScreenManager, as BuildShowcase does, before the id "kit" can be paged
// to.
Screen& BuildKitScreen(Object& screens, const Theme& theme) {
    ui::ScreenFrame frame = ui::MakeScreenFrame(
        {.name = "screen_kit", .parent = &screens, .id = "kit", .title = "UI kit", .backButton = true});
    ui::SetTransitions(*frame.screen, TransitionInfo::Type::Swipe, 0.4f);
    // A sample value of its own: it is not tied to the counter of the same name on the counters
    // card, so the +25 button there leaves it at 120.
    ui::MakeCounter({.name = "coins", .parent = frame.topRight, .icon = "icons/coin.png", .value = 120});
    // Room at the sides for the cards' shadows.
    ui::VerticalList list = ui::MakeVerticalList({.name = "kit_list",
                                                  .parent = frame.body,
                                                  .position = {0, -theme.grid},
                                                  .size = {theme.grid * 2, theme.grid * 2},
                                                  .spacing = theme.grid * 3,
                                                  .padding = {theme.grid, theme.grid, theme.grid * 2, theme.grid * 4}});
    // The order of these calls is the order of the cards in the list.
    TextSection(*list.content, theme);
    ButtonSection(*list.content, theme);
    PanelSection(*list.content, theme);
    CounterSection(*list.content, theme);
    PopupSection(*list.content, theme);
    return *frame.screen;
}

// Fills the title, the body and the button row of a popup frame. The Popup component is added
// before the buttons are made, since both handlers refer to it; it lives in the tree under popups,
// as do the buttons that call it.
Popup& BuildKitPopup(Object& popups, const Theme& theme) {
    ui::PopupFrame frame =
        ui::MakePopupFrame({.name = "popup_kit", .parent = &popups, .title = "Popup frame", .size = {840, 640}});
    Popup& popup = ui::AddPopup(frame);
    ui::MakeText({.name = "text",
                  .parent = frame.body,
                  .anchorMin = {0, 0},
                  .anchorMax = {1, 1},
                  .text = "The body slot holds anything. Buttons made in the row sit side by side, centred.",
                  .color = theme.mutedText,
                  .wrap = true});
    // Cancel passes true to Hide, while OK reports the action "ok". The kit screen opens this
    // popup without a callback, so from there both simply close it.
    ui::MakeButton({.name = "cancel",
                    .parent = frame.buttons,
                    .size = {320, theme.buttonHeight},
                    .label = "Cancel",
                    .style = ui::ButtonStyle::Secondary,
                    .onClick = [&popup] { popup.Hide(true); }});
    ui::MakeButton(
        {.name = "ok", .parent = frame.buttons, .size = {320, theme.buttonHeight}, .label = "OK", .onClick = [&popup] {
             popup.HideWithAction("ok");
         }});
    return popup;
}

}  // namespace Orvane::Shardfit
