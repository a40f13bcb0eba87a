/*
 * Builds the game's interface as object trees with their components already wired together. A
 * typical maker picks the theme, creates its object through Place, or through a simpler maker that
 * does, then adds and links components and hands back a reference or a struct of pointers into the
 * tree. Larger pieces are made of smaller ones: a screen frame holds panels, texts and a round
 * button, and popup buttons can take their width from the row they are put in. Textures come
 * through LoadTexture, whose tables of loaded and failed assets are the state that calls share.
 */
#include "orvane/ui/Build.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "orvane/core/SafeAreaPanel.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/core/SoundManager.h"
#include "orvane/engine/Engine.h"
#include "orvane/engine/Files.h"
#include "orvane/engine/Fonts.h"
#include "orvane/engine/Log.h"
#include "orvane/ui/RowLayout.h"
#include "orvane/ui/ShadowText.h"

namespace Orvane::ui {
namespace {

// A null theme stands for the default one. Makers pass their theme on to the parts they build, so
// a custom theme has to be given only once.
const Theme& ThemeOf(const Theme* t) { return t ? *t : DefaultTheme(); }

// The placement fields every set of fields shares.
template <class S>
Object& Place(const S& s) {
    // The parent's own scene is used when there is a parent. Without one the object goes into the
    // running engine's scene, and with neither the call throws before anything is created.
    Scene* scene = s.parent ? &s.parent->GetScene() : nullptr;
    if (!scene) {
        Engine* e = Engine::Current();
        if (!e) throw std::logic_error("ui builders need a parent object or a running engine");
        scene = &e->GetScene();
    }
    Object& o = scene->CreateObject(s.name, s.parent);
    RectTransform& t = o.Transform();
    // A set anchor overrides both corners and pins the object to one point of its parent, so size
    // is its real size. Where the corners differ, size is added to the span between them, which is
    // why stretched children below use negative sizes as margins.
    t.anchorMin = s.anchor ? *s.anchor : s.anchorMin;
    t.anchorMax = s.anchor ? *s.anchor : s.anchorMax;
    t.pivot = s.pivot;
    t.anchoredPosition = s.position;
    t.sizeDelta = s.size;
    return o;
}

// An object filling its parent less margins (left, right, top, bottom).
Object& Inset(Object& parent, std::string name, Padding m) {
    // The size shrinks by both margins of an axis and the position shifts by half their
    // difference, which suits a centred pivot. With top 156 and bottom 32 the height is the
    // parent's less 188 and the centre moves down by 62.
    return MakeRect({.name = std::move(name),
                     .parent = &parent,
                     .anchorMin = {0, 0},
                     .anchorMax = {1, 1},
                     .position = {(m.left - m.right) * 0.5f, (m.bottom - m.top) * 0.5f},
                     .size = {-(m.left + m.right), -(m.top + m.bottom)}});
}

// A smaller shadow than a card's, for things that sit close to the surface.
ShadowStyle LowShadow(const Theme& th) {
    // Works on a copy, so the theme's own shadow stays as it is. The default becomes an offset of
    // -7.2, a blur of 24 and an alpha of 0.36.
    ShadowStyle s = th.shadow;
    s.offset = s.offset * 0.6f;
    s.blur *= 0.6f;
    s.color.a *= 0.8f;
    return s;
}

// The colours that a style gives to a button's parts. labelShadow is set for the styles that put
// onColor labels on coloured faces.
struct ButtonLook {
    Color face, lip, label;
    bool labelShadow = false;
};

ButtonLook LookOf(const ButtonSpec& s, const Theme& th) {
    ButtonLook l;
    switch (s.style) {
        case ButtonStyle::Primary: l = {th.primary, th.primaryLip, th.onColor, true}; break;
        case ButtonStyle::Accent: l = {th.accent, th.accentLip, th.onAccent, false}; break;
        case ButtonStyle::Success: l = {th.success, th.successLip, th.onColor, true}; break;
        case ButtonStyle::Danger: l = {th.danger, th.dangerLip, th.onColor, true}; break;
        case ButtonStyle::Ghost: l = {Color::Clear(), Color::Clear(), th.text, false}; break;
        case ButtonStyle::Secondary:
        case ButtonStyle::Round: l = {th.raised, th.raisedLip, th.text, false}; break;
    }
    // A custom colour replaces the face and derives the lip from it, but the label's colour and
    // shadow still come from the style. Pick a style whose label reads well on that colour.
    if (s.color) {
        l.face = *s.color;
        l.lip = Shade(*s.color, 0.68f);
    }
    return l;
}

}  // namespace

Object& MakeRect(const RectSpec& fields) { return Place(fields); }

Object& MakeRoot(Scene& scene, std::string name) {
    Object& o = scene.CreateObject(std::move(name));
    o.Transform().Stretch();
    return o;
}

Object& Fill(Object& parent, std::string name) {
    return MakeRect({.name = std::move(name), .parent = &parent, .anchorMin = {0, 0}, .anchorMax = {1, 1}});
}

Object& MakePanel(const PanelSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    Object& o = Place(s);
    auto& g = o.AddComponent<RoundedRect>();
    // Kept in a variable because the default outline is derived from it: the same colour scaled by
    // 1.3, so the edge follows a custom fill too.
    const Color colour = s.color.value_or(th.surface);
    g.SetColor(colour);
    g.SetRadius(s.radius.value_or(th.cardRadius));
    g.SetGradient(s.gradientBottom);
    if (s.outline > 0) g.SetOutline(s.outline, s.outlineColor.value_or(Shade(colour, 1.3f)));
    if (s.shadow) g.SetShadow(th.shadow);
    g.raycastTarget = s.raycastTarget;
    return o;
}

Text& MakeText(const TextSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    Object& o = Place(s);
    Text* t = nullptr;
    const int size = th.FontSize(s.role);
    if (s.shadow) {
        auto& st = o.AddComponent<ShadowText>();
        st.shadowColor = th.textShadow;
        // Display text (72 by default) drops its shadow 6 units, smaller text 4.
        st.shadowOffset = {0, size >= th.displaySize ? -6.f : -4.f};
        t = &st;
    } else {
        t = &o.AddComponent<Text>();
    }
    t->SetText(s.text);
    t->fontSize = size;
    t->bold = s.bold;
    t->SetColor(s.color.value_or(th.text));
    t->alignment = s.align;
    t->wrap = s.wrap;
    // Text doesn't take pointer events, so a tap on a button's words is left to the button beneath
    // them.
    t->raycastTarget = false;
    return *t;
}

// ---------------------------------------------------------------- images

TexturePtr LoadTexture(std::string_view assetPath) { return LoadTexture(assetPath, 0); }

// Returns the shared texture for an asset, or null for an empty path or a failed load. The tables
// have no lock, so calls must not run at the same time on several threads.
TexturePtr LoadTexture(std::string_view assetPath, int maxSide) {
    if (assetPath.empty()) return nullptr;
    // Weak entries: a texture lives while something draws it, and loads once while it does.
    static std::unordered_map<std::string, std::weak_ptr<Texture>> loaded;
    // Keys whose load failed, for whatever reason. They are not tried again while the program
    // runs, which keeps a missing icon from costing a file access and a log line each time a
    // widget is built; a file added later under the same key isn't picked up.
    static std::unordered_set<std::string> missing;
    std::string key = Files::AssetPath(assetPath);
    // The size limit is part of the key, so one asset asked for at 256 and at full size makes two
    // entries and neither caller gets the other's resolution.
    if (maxSide > 0) key += "\n" + std::to_string(maxSide);
    // An entry may have outlived its texture. Then lock gives null, the asset is loaded again and
    // the assignment at the end replaces the dead entry.
    if (auto it = loaded.find(key); it != loaded.end())
        if (TexturePtr t = it->second.lock()) return t;
    if (missing.contains(key)) return nullptr;
    bool absent = false;
    TexturePtr t = Texture::LoadAsset(assetPath, &absent, maxSide);  // says why when it cannot decode it
    if (absent) Log::Warning("Texture", "No asset " + std::string(assetPath) + ": drawn as nothing");
    if (!t) {
        missing.insert(std::move(key));
        return nullptr;
    }
    loaded[key] = t;
    return t;
}

void SetImageAsset(Image& image, std::string_view assetPath) {
    TexturePtr t = LoadTexture(assetPath);
    // An image without a texture is switched off, not left as a plain coloured rectangle, and a
    // later call with a good path switches it on again. The test has to come before the move,
    // which empties t.
    image.SetEnabled(t != nullptr);
    image.SetTexture(std::move(t));
}

Image& MakeImage(const ImageSpec& s) {
    Object& o = Place(s);
    auto& img = o.AddComponent<Image>();
    img.SetColor(s.color);
    img.preserveAspect = s.preserveAspect;
    img.raycastTarget = s.raycastTarget;
    // A ready texture takes precedence over the asset path and leaves the enabled state alone.
    if (s.texture)
        img.SetTexture(s.texture);
    else
        SetImageAsset(img, s.asset);
    return img;
}

// ---------------------------------------------------------------- buttons

PressableButton& MakeButton(const ButtonSpec& fields) {
    const Theme& th = ThemeOf(fields.theme);
    const bool round = fields.style == ButtonStyle::Round;
    const bool ghost = fields.style == ButtonStyle::Ghost;
    // A copy, because the size may be filled in below while the caller's fields are const.
    ButtonSpec s = fields;
    // A row that sets its buttons' width (a popup's) gives it to those made without a size.
    const RowLayout* row = s.parent ? s.parent->GetComponent<RowLayout>() : nullptr;
    // Applies only when the button's direct parent holds the RowLayout, so the row must be added
    // before its buttons are made.
    const float width = row && row->defaultChildWidth > 0 ? row->defaultChildWidth : 440.f;
    // Exactly zero in both directions means no size was given. A round button is made taller than
    // wide by the lip, 96 by 108 by default, so that the face left above the lip is a 96 by 96
    // circle.
    if (s.size == Vector2{0, 0})
        s.size = round ? Vector2{th.touchTarget, th.touchTarget + th.lipHeight} : Vector2{width, th.buttonHeight};
    const ButtonLook look = LookOf(s, th);
    const float lip = ghost ? th.lipHeight * 0.5f : th.lipHeight;
    const float faceHeight = s.size.y - lip;
    // Taken from the face and not the whole object: half of 96 is 48, a full circle. The base uses
    // the same radius so that the two outlines match.
    const float radius = round ? faceHeight * 0.5f : th.buttonRadius;

    Object& o = Place(s);
    auto& base = o.AddComponent<RoundedRect>();
    base.SetColor(look.lip);
    base.SetRadius(radius);
    // Takes the lip's height off the top, so the base is drawn at the face's size but one lip
    // lower, and only a strip shows under the raised face.
    base.SetInsets({0, 0, lip, 0});
    if (!ghost) base.SetShadow(LowShadow(th));
    auto& button = o.AddComponent<PressableButton>();
    button.travel = lip;
    // Must equal the y position given to the face object below, since both describe the face at
    // rest. With a lip of 12 the face rests at +6, and a travel of 12 brings it to -6, right over
    // the base.
    button.faceUpY = lip * 0.5f;
    if (!s.sound.empty()) o.AddComponent<ButtonSound>().soundId = s.sound;
    if (s.onClick) button.onClick.Add(s.onClick);

    Object& faceObject = MakeRect({.name = "face",
                                   .parent = &o,
                                   .anchorMin = {0, 0},
                                   .anchorMax = {1, 1},
                                   .position = {0, lip * 0.5f},
                                   .size = {0, -lip}});
    auto& face = faceObject.AddComponent<RoundedRect>();
    // The face lets pointer events through to the root object, which holds the PressableButton.
    face.raycastTarget = false;
    face.SetRadius(radius);
    // A ghost button ignores its look's face colour: it gets a faint fill and an outline from the
    // theme's text colours, and no shadow.
    if (ghost) {
        Color fill = th.text;
        fill.a = 0.06f;
        face.SetColor(fill);
        Color edge = th.mutedText;
        edge.a = 0.6f;
        face.SetOutline(4, edge);
    } else {
        // A touch lighter at the top: the face reads as a raised slab.
        face.SetColor(Shade(look.face, 1.08f));
        // The 1.08 tint and this gradient are repeated in RestyleButton. Change both together, or
        // a restyled button won't match a newly made one.
        face.SetGradient(look.face);
    }
    button.face = &faceObject.Transform();

    TexturePtr iconTexture = LoadTexture(s.icon);
    const bool hasIcon = iconTexture != nullptr;
    // A round button shows its icon alone and falls back to its label when the icon can't be
    // loaded, so a back button still shows an arrow. Other buttons show both.
    const bool hasLabel = !s.label.empty() && !(round && hasIcon);
    // The default button's face is 120 - 12 = 108 high and gets the Title size; one made 100 high
    // has a face of 88 and gets Body.
    const TextRole role = s.labelRole.value_or(faceHeight >= 96 ? TextRole::Title : TextRole::Body);
    const int fontSize = th.FontSize(role);
    const float iconSize = std::round(faceHeight * (round ? 0.58f : 0.5f));
    // Measured in bold at the label's own size because the label is built that way below. If the
    // two differ, the icon and label no longer sit centred as a pair.
    const float labelWidth = hasLabel ? Fonts::Measure(s.label, fontSize, FontStyle::Bold).x : 0;
    const float gap = hasIcon && hasLabel ? th.grid : 0;
    // Icon, gap and label are centred as one block. With an icon of 54, a gap of 16 and a label of
    // 200 the total is 270: the icon's centre is at -108, so it ends at -81, and the label's
    // centre is at 35, so it starts at -65.
    const float total = (hasIcon ? iconSize : 0) + gap + labelWidth;
    if (hasIcon) {
        button.icon = &MakeImage({.name = "icon",
                                  .parent = &faceObject,
                                  .position = {-total * 0.5f + iconSize * 0.5f, 0},
                                  .size = {iconSize, iconSize},
                                  .texture = iconTexture});
    }
    if (hasLabel) {
        button.label = &MakeText({.name = "label",
                                  .parent = &faceObject,
                                  .anchorMin = {0, 0},
                                  .anchorMax = {1, 1},
                                  .position = {(hasIcon ? iconSize + gap : 0) * 0.5f, 0},
                                  .text = s.label,
                                  .role = role,
                                  .bold = true,
                                  .color = look.label,
                                  .shadow = look.labelShadow,
                                  .theme = &th});
    }
    return button;
}

// Recolours a button already built by MakeButton. Its size, icon, click handlers and label shadow
// stay as they were made, since the shadow depends on which text component was added.
void RestyleButton(PressableButton& button, ButtonStyle style, const Theme* theme) {
    // Faces of the filled styles only: ghost and round buttons are drawn differently.
    if (style == ButtonStyle::Ghost || style == ButtonStyle::Round) return;
    const Theme& th = ThemeOf(theme);
    // Only the style is filled in, so the colours come from the style and not from a colour once
    // passed to MakeButton.
    ButtonSpec fields;
    fields.style = style;
    const ButtonLook look = LookOf(fields, th);
    // The lip is drawn by the button's own object and the face by a child, hence two lookups.
    // Parts that are absent are skipped.
    if (auto* base = button.GetObject().GetComponent<RoundedRect>()) base->SetColor(look.lip);
    if (button.face)
        if (auto* face = button.face->GetObject().GetComponent<RoundedRect>()) {
            face->SetColor(Shade(look.face, 1.08f));
            face->SetGradient(look.face);
        }
    if (button.label) button.label->SetColor(look.label);
}

// ---------------------------------------------------------------- switches, bars, counters

ToggleSlider& MakeToggle(const ToggleSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    Object& o = Place(s);
    const float h = s.size.y, w = s.size.x;
    auto& track = o.AddComponent<RoundedRect>();
    track.SetRadius(h * 0.5f);
    auto& toggle = o.AddComponent<ToggleSlider>();
    toggle.track = &track;
    toggle.onColor = th.success;
    toggle.offColor = Mix(th.raised, th.mutedText, 0.3f);
    const float knobSize = h - th.grid;
    // The knob's centre stops half a track height from either end. A 160 by 88 switch has a 72
    // knob and a travel of 36, so at rest the knob's edge is 8 units inside the track, the same
    // margin as above and below it.
    toggle.knobTravel = (w - h) * 0.5f;
    Object& knob = MakePanel({.name = "knob",
                              .parent = &o,
                              .size = {knobSize, knobSize},
                              .color = th.text,
                              .radius = knobSize * 0.5f,
                              .raycastTarget = false,
                              .theme = &th});
    // Set by hand because MakePanel's shadow flag would give the larger card shadow.
    knob.GetComponent<RoundedRect>()->SetShadow(LowShadow(th));
    toggle.knob = &knob.Transform();
    // Comes after the knob, track, colours and travel are set, as it places the knob from them. It
    // raises no event.
    toggle.SetToggle(false);
    return toggle;
}

// Builds a captioned row that hangs from its parent's top edge at s.y and returns only the switch.
// The switch carries the plain name; the row and caption get suffixes, so a search by name still
// finds the switch.
ToggleSlider& MakeToggleRow(const ToggleRowSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    Object& row = MakePanel({.name = s.name + "_row",
                             .parent = s.parent,
                             .anchorMin = {0, 1},
                             .anchorMax = {1, 1},
                             .pivot = {0.5f, 1},
                             .position = {0, s.y},
                             .size = {0, s.height},
                             .color = th.raised,
                             .radius = th.buttonRadius,
                             .raycastTarget = false,
                             .theme = s.theme});
    MakeText({.name = s.name + "_caption",
              .parent = &row,
              .anchorMin = {0, 0},
              .anchorMax = {1, 1},
              .position = {th.grid * 2, 0},
              .size = {-th.grid * 4, 0},
              .text = s.caption,
              .role = TextRole::Title,
              .bold = true,
              .align = TextAnchor::MiddleLeft,
              .theme = s.theme});
    return MakeToggle({.name = s.name,
                       .parent = &row,
                       .anchor = Vector2{1, 0.5f},
                       .pivot = {1, 0.5f},
                       .position = {-th.grid * 2, 0},
                       .theme = s.theme});
}

ProgressBar& MakeProgressBar(const ProgressBarSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    Object& o = Place(s);
    const float h = s.size.y;
    auto& track = o.AddComponent<RoundedRect>();
    track.SetColor(s.track.value_or(Shade(th.background, 0.75f)));
    track.SetRadius(h * 0.5f);
    track.raycastTarget = false;
    const Color fill = s.color.value_or(th.success);
    // Pinned to the left edge with its pivot there, so a change of width grows the bar to the
    // right. It starts as wide as it is high, a plain circle.
    Object& bar = MakePanel({.name = "bar",
                             .parent = &o,
                             .anchorMin = {0, 0},
                             .anchorMax = {0, 1},
                             .pivot = {0, 0.5f},
                             .size = {h, 0},
                             .color = Shade(fill, 1.12f),
                             .radius = h * 0.5f,
                             .gradientBottom = fill,
                             .raycastTarget = false,
                             .theme = &th});
    auto& progress = o.AddComponent<ProgressBar>();
    progress.barFillArea = &o.Transform();
    progress.bar = &bar.Transform();
    // Keeps the rounded ends whole at low progress. A bar 400 by 40 is 40 wide at 0, 40 + 360 *
    // 0.5 = 220 at a half and 400 at 1.
    progress.minSize = h;
    // Needs the two references above. The width isn't applied here but at the end of a frame in
    // which the bar is active, once layout has given the fill area its width.
    progress.SetProgress(s.progress);
    return progress;
}

NumberCounter& MakeCounter(const CounterSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    Object& o = MakePanel({.name = s.name,
                           .parent = s.parent,
                           .anchor = s.anchor,
                           .anchorMin = s.anchorMin,
                           .anchorMax = s.anchorMax,
                           .pivot = s.pivot,
                           .position = s.position,
                           .size = s.size,
                           .color = Shade(th.background, 0.8f),
                           .radius = s.size.y * 0.5f,
                           .outline = 3,
                           .outlineColor = Mix(th.background, th.mutedText, 0.3f),
                           .raycastTarget = false,
                           .theme = &th});
    const float h = s.size.y;
    // With a height of 72 the icon is 80 and its centre is 32 from the left end, so it sticks out
    // 8 units there and 4 above and below.
    const float iconSize = h + th.grid * 0.5f;
    // The icon overhangs the pill's left end a little, as a coin laid on it.
    Object& slot = MakeRect({.name = "icon_slot",
                             .parent = &o,
                             .anchor = Vector2{0, 0.5f},
                             .position = {h * 0.5f - th.grid * 0.25f, 0},
                             .size = {iconSize, iconSize}});
    TexturePtr texture = LoadTexture(s.icon);
    if (texture) {
        MakeImage({.name = "icon", .parent = &slot, .anchorMin = {0, 0}, .anchorMax = {1, 1}, .texture = texture});
    } else {
        const float d = iconSize - th.grid;
        MakePanel({.name = "icon_disc",
                   .parent = &slot,
                   .size = {d, d},
                   .color = s.iconColor.value_or(th.accent),
                   .radius = d * 0.5f,
                   .outline = 5,
                   .outlineColor = th.accentLip,
                   .raycastTarget = false,
                   .theme = &th});
    }
    // The offset and the negative width leave the icon's side free: at a height of 72 the number's
    // area starts 80 units in, 8 past the icon, and ends 8 short of the right end.
    Text& number = MakeText({.name = "number",
                             .parent = &o,
                             .anchorMin = {0, 0},
                             .anchorMax = {1, 1},
                             .position = {iconSize * 0.5f - th.grid * 0.25f, 0},
                             .size = {-iconSize - th.grid * 0.5f, 0},
                             .text = std::to_string(s.value),
                             .role = TextRole::Title,
                             .bold = true,
                             .theme = &th});
    auto& counter = o.AddComponent<NumberCounter>();
    counter.text = &number;
    // The slot is scaled and not the icon, so the pop works for the picture and the disc alike.
    counter.pop = &slot.Transform();
    // Makes the starting value the counter's target as well, so the first SetValue counts on from
    // it.
    counter.SetValueImmediate(s.value);
    return counter;
}

// ---------------------------------------------------------------- lists

VerticalList MakeVerticalList(const ListSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    VerticalList list;
    Object& view = Place(s);
    if (s.background) {
        auto& g = view.AddComponent<RoundedRect>();
        g.SetColor(*s.background);
        g.SetRadius(s.radius.value_or(th.cardRadius));
    } else {
        view.AddComponent<Panel>().SetColor(Color::Clear());  // takes the drags between rows
    }
    view.AddComponent<RectMask>();
    list.scroll = &view.AddComponent<ScrollRect>();
    list.viewport = &view;
    // Hangs from the viewport's top edge with no height of its own. The layout group fits the
    // height to the rows, and with the pivot at the top the list grows downwards.
    Object& content =
        MakeRect({.name = "content", .parent = &view, .anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}});
    list.layout = &content.AddComponent<VerticalLayoutGroup>();
    list.layout->fitHeight = true;
    list.layout->spacing = s.spacing;
    list.layout->padding = s.padding;
    list.scroll->content = &content.Transform();
    list.content = &content;
    return list;
}

// ---------------------------------------------------------------- screens and popups

ScreenFrame MakeScreenFrame(const ScreenFrameSpec& s, const std::function<Screen&(Object&)>& addScreen) {
    const Theme& th = ThemeOf(s.theme);
    ScreenFrame f;
    f.root = &MakeRect({.name = s.name, .parent = s.parent, .anchorMin = {0, 0}, .anchorMax = {1, 1}});
    // The callback gets the root while it is still empty and must return the screen it added. Its
    // id and safe area flag are set afterwards, so values the callback gives them are overwritten.
    f.screen = &addScreen(*f.root);
    f.screen->id = s.id;
    f.screen->adjustForSafeArea = false;  // the background bleeds to the edges; the column keeps clear
    f.background = &MakePanel({.name = "background",
                               .parent = f.root,
                               .anchorMin = {0, 0},
                               .anchorMax = {1, 1},
                               .color = s.backgroundTop.value_or(th.backgroundTop),
                               .radius = 0,
                               .gradientBottom = s.background.value_or(th.background),
                               .theme = &th});
    // A faint warm light above the column, as from a low sun: depth without detail.
    Object& glow = MakePanel({.name = "glow",
                              .parent = f.background,
                              .anchor = Vector2{0.5f, 1},
                              .position = {0, -th.referenceSize.x * 0.25f},
                              .size = {th.referenceSize.x, th.referenceSize.x * 0.5f},
                              .color = Color::Clear(),
                              .radius = th.referenceSize.x * 0.25f,
                              .raycastTarget = false,
                              .theme = &th});
    // The panel itself is clear, so only this wide, unshifted shadow shows, in the glow colour.
    // The panel is 540 high and centred 270 below the top edge, so it touches that edge.
    glow.GetComponent<RoundedRect>()->SetShadow(ShadowStyle{th.glow, {0, 0}, th.referenceSize.x, 0});
    // A centred strip of fixed width, 1080 by default: on a wider canvas the controls stay
    // together while the background fills the rest.
    f.column = &MakeRect({.name = "column",
                          .parent = f.root,
                          .anchorMin = {0.5f, 0},
                          .anchorMax = {0.5f, 1},
                          .size = {th.referenceSize.x, 0}});
    f.safe = &Fill(*f.column, "safe_area");
    auto& safe = f.safe->AddComponent<SafeAreaPanel>();
    safe.adjustForSafeArea = s.safeArea;
    safe.adjustForBannerAd = true;  // a banner ad takes its edge of the screen, never the controls

    const float m = th.safeMargin;
    // Running distance from the safe area's top to the body: 32 without a bar, 32 + 108 + 16 = 156
    // with one. The bar's pointers in the frame are filled in only when it is asked for.
    float top = m;
    if (s.topBar) {
        const float barHeight = th.touchTarget + th.lipHeight;
        f.topBar = &MakeRect({.name = "top_bar",
                              .parent = f.safe,
                              .anchorMin = {0, 1},
                              .anchorMax = {1, 1},
                              .pivot = {0.5f, 1},
                              .position = {0, -m},
                              .size = {-2 * m, barHeight}});
        top += barHeight + th.grid;
        // Left-aligned after the back button's slot, so counters at the right leave it alone.
        const float leftSlot = th.touchTarget + th.grid * 1.5f;
        // The slot is kept free even when there is no back button, so titles line up across
        // screens. The lip terms centre the text on the button's face and not on face and lip
        // together.
        f.header = &MakeText({.name = "header",
                              .parent = f.topBar,
                              .anchorMin = {0, 0},
                              .anchorMax = {1, 1},
                              .position = {leftSlot * 0.5f, th.lipHeight * 0.5f},
                              .size = {-leftSlot, -th.lipHeight},
                              .text = s.title,
                              .role = TextRole::Title,
                              .bold = true,
                              .align = TextAnchor::MiddleLeft,
                              .theme = &th});
        if (s.backButton) {
            f.back = &MakeButton({.name = "back_button",
                                  .parent = f.topBar,
                                  .anchor = Vector2{0, 0.5f},
                                  .pivot = {0, 0.5f},
                                  .label = "\u2190",
                                  .icon = "icons/back.png",
                                  .style = ButtonStyle::Round,
                                  .onClick =
                                      [] {
                                          // Looked up at the time of the click, so a frame can be
                                          // built before a ScreenManager exists; without one the
                                          // tap does nothing.
                                          if (ScreenManager* sm = ScreenManager::Instance()) sm->Back();
                                      },
                                  .theme = &th});
        }
        f.topRight = &MakeRect({.name = "top_right",
                                .parent = f.topBar,
                                .anchorMin = {1, 0},
                                .anchorMax = {1, 1},
                                .pivot = {1, 0.5f},
                                .position = {0, th.lipHeight * 0.5f},
                                .size = {th.referenceSize.x * 0.5f, -th.lipHeight}});
        auto& row = f.topRight->AddComponent<RowLayout>();
        // Children added to top_right gather at the right edge.
        row.align = RowLayout::Align::End;
        row.spacing = th.grid;
    }
    f.body = &Inset(*f.safe, "body", {m, m, top, m});
    return f;
}

void SetTransitions(Screen& screen, TransitionInfo::Type type, float duration, UIAnimation::Style style) {
    // Both transitions get the same settings through pointers, since copies would leave the screen
    // unchanged. This also turns animation on for both.
    for (TransitionInfo* t : {&screen.showTransition, &screen.hideTransition}) {
        t->animate = true;
        t->animationType = type;
        t->animationDuration = duration;
        t->animationStyle = style;
    }
}

PopupFrame MakePopupFrame(const PopupFrameSpec& s) {
    const Theme& th = ThemeOf(s.theme);
    PopupFrame f;
    f.root = &MakeRect({.name = s.name, .parent = s.parent, .anchorMin = {0, 0}, .anchorMax = {1, 1}});
    f.backdrop = &Fill(*f.root, "backdrop");
    f.backdrop->AddComponent<Panel>().SetColor(th.dim);  // takes every tap outside the card
    f.card = &MakePanel({.name = "card",
                         .parent = f.root,
                         .size = s.size,
                         .color = Shade(th.surface, 1.12f),
                         .gradientBottom = th.surface,
                         .shadow = true,
                         .theme = &th});
    const float pad = th.grid * 3;
    // Sized from the theme's title font: 48 * 1.6 = 76.8. The body below is cut by the same value,
    // so the two stay in step.
    const float titleHeight = static_cast<float>(th.titleSize) * 1.6f;
    f.title = &MakeText({.name = "title",
                         .parent = f.card,
                         .anchorMin = {0, 1},
                         .anchorMax = {1, 1},
                         .pivot = {0.5f, 1},
                         .position = {0, -pad},
                         .size = {-2 * pad, titleHeight},
                         .text = s.title,
                         .role = TextRole::Title,
                         .bold = true,
                         .theme = &th});
    f.buttons = &MakeRect({.name = "buttons",
                           .parent = f.card,
                           .anchorMin = {0, 0},
                           .anchorMax = {1, 0},
                           .pivot = {0.5f, 0},
                           .position = {0, pad},
                           .size = {-2 * pad, th.buttonHeight}});
    auto& row = f.buttons->AddComponent<RowLayout>();
    row.spacing = th.grid * 2;
    // MakeButton reads this for buttons made under this row without a size; at zero or less they
    // fall back to their own default width.
    row.defaultChildWidth = s.buttonSize.x;
    // Clears the title and the button row: 48 + 76.8 + 16 = 140.8 from the top and 48 + 120 + 32 =
    // 200 from the bottom, which leaves 459.2 for the body of a card 800 high.
    f.body = &Inset(*f.card, "body", {pad, pad, pad + titleHeight + th.grid, pad + th.buttonHeight + th.grid * 2});
    return f;
}

}  // namespace Orvane::ui
