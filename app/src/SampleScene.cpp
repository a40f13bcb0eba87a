// The engine sample: two pages with panels, text, an image, a textured mesh with vertex colours,
// a button that changes the page, a scrolling list and an element the player can drag.

#include "SampleScene.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "orvane/engine/Engine.h"
#include "orvane/engine/Graphic.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Texture.h"
#include "orvane/engine/Ui.h"

namespace Orvane::Shardfit {
namespace {

// A six-pointed fan sampling a texture, with a colour per outer vertex.
class ColourFan : public Graphic {
    ORVANE_COMPONENT(ColourFan)
public:
    TexturePtr texture;
    Texture* MainTexture() const override { return texture.get(); }
    void OnPopulateMesh(VertexHelper& vh) override {
        vh.Clear();
        Orvane::Rect r = Transform().GetRect();
        Vector2 c = r.center();
        float rad = std::fmin(r.width, r.height) * 0.5f;
        const Color32 colours[6] = {{255, 90, 90, 255}, {255, 200, 60, 255}, {120, 230, 90, 255},
                                    {60, 200, 230, 255}, {110, 110, 255, 255}, {230, 90, 230, 255}};
        vh.AddVert({c.x, c.y, 0}, {255, 255, 255, 255}, {0.5f, 0.5f});
        for (int i = 0; i < 6; ++i) {
            float a = static_cast<float>(i) * 3.14159265f / 3.f;
            float x = std::cos(a), y = std::sin(a);
            vh.AddVert({c.x + x * rad, c.y + y * rad, 0}, colours[i], {0.5f + x * 0.5f, 0.5f + y * 0.5f});
        }
        for (int i = 0; i < 6; ++i) vh.AddTriangle(0, 1 + i, 1 + (i + 1) % 6);
    }
};

// Follows the pointer while dragged, keeping the grab offset.
class Draggable : public Component,
                  public IPointerDownHandler,
                  public IDragHandler,
                  public IBeginDragHandler,
                  public IEndDragHandler {
    ORVANE_COMPONENT(Draggable)
public:
    void OnPointerDown(PointerEventData& e) override { offset_ = Transform().Position() - e.position; }
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override { Transform().SetPosition(e.position + offset_); }
    void OnEndDrag(PointerEventData&) override {
        Vector2 p = Transform().anchoredPosition;
        Log::Info("[Sample] Dropped at " + std::to_string(static_cast<int>(p.x)) + ", " +
                  std::to_string(static_cast<int>(p.y)));
    }

private:
    Vector2 offset_;
};

// Swaps which page is shown.
class PageSwitcher : public Component {
    ORVANE_COMPONENT(PageSwitcher)
public:
    std::vector<Object*> pages;
    int current = 0;
    void Show(int index) {
        current = index;
        for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->SetActive(static_cast<int>(i) == index);
        Log::Info("[Sample] Showing page " + std::to_string(index));
    }
    void RemapReferences(const CloneMap& m) override {
        for (auto*& p : pages) m.Remap(p);
    }

protected:
    void Start() override { Show(current); }
};

TexturePtr MakeSampleTexture() {
    const int n = 128;
    std::vector<std::uint32_t> px(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool check = ((x / 16) + (y / 16)) % 2 == 0;
            std::uint8_t r = static_cast<std::uint8_t>(x * 2), g = static_cast<std::uint8_t>(y * 2);
            std::uint8_t b = check ? 230 : 140;
            // RGBA8 in memory order R, G, B, A.
            std::uint8_t bytes[4] = {r, g, b, 255};
            std::uint32_t v;
            std::memcpy(&v, bytes, 4);
            px[static_cast<std::size_t>(y * n + x)] = v;
        }
    return Texture::FromPixels(n, n, px.data());
}

Object& MakeRect(Scene& s, const std::string& name, Object* parent, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 pos, Vector2 size) {
    Object& o = s.CreateObject(name, parent);
    auto& t = o.Transform();
    t.anchorMin = anchorMin;
    t.anchorMax = anchorMax;
    t.anchoredPosition = pos;
    t.sizeDelta = size;
    return o;
}

Text& AddText(Object& o, const std::string& text, int size, Color colour, TextAnchor align = TextAnchor::MiddleCenter) {
    auto& t = o.AddComponent<Text>();
    t.SetText(text);
    t.fontSize = size;
    t.SetColor(colour);
    t.alignment = align;
    return t;
}

Button& MakeButton(Scene& s, Object* parent, const std::string& name, const std::string& label, Vector2 pos) {
    Object& b = MakeRect(s, name, parent, {0.5f, 0}, {0.5f, 0}, pos, {560, 150});
    b.AddComponent<Panel>().SetColor({0.95f, 0.55f, 0.2f, 1});
    auto& button = b.AddComponent<Button>();
    Object& l = MakeRect(s, "label", &b, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddText(l, label, 56, Color::White()).bold = true;
    return button;
}

void BuildSample(Scene& s) {
    Object& root = MakeRect(s, "sample", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    root.AddComponent<Panel>().SetColor({0.1f, 0.11f, 0.16f, 1});
    auto& switcher = root.AddComponent<PageSwitcher>();

    // Page one: panels, text, image, textured mesh, draggable element.
    Object& one = MakeRect(s, "page_one", &root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Object& title = MakeRect(s, "title", &one, {0, 1}, {1, 1}, {0, -120}, {0, 160});
    AddText(title, "Engine sample", 88, {1, 0.85f, 0.4f, 1}).bold = true;

    Object& card = MakeRect(s, "card", &one, {0.5f, 1}, {0.5f, 1}, {0, -560}, {960, 640});
    card.AddComponent<Panel>().SetColor({0.18f, 0.2f, 0.28f, 1});
    Object& cardText = MakeRect(s, "card_text", &card, {0, 1}, {1, 1}, {0, -60}, {-60, 80});
    AddText(cardText, "Panels, text, an image and a mesh", 44, {0.85f, 0.9f, 1, 1});

    TexturePtr tex = MakeSampleTexture();
    Object& img = MakeRect(s, "image", &card, {0, 0}, {0, 0}, {260, 260}, {400, 400});
    img.AddComponent<Image>().SetTexture(tex);
    Object& fan = MakeRect(s, "mesh", &card, {1, 0}, {1, 0}, {-260, 260}, {420, 420});
    fan.AddComponent<ColourFan>().texture = tex;

    Object& drag = MakeRect(s, "draggable", &one, {0.5f, 0}, {0.5f, 0}, {0, 620}, {300, 300});
    drag.AddComponent<Panel>().SetColor({0.3f, 0.75f, 0.55f, 1});
    drag.AddComponent<Draggable>();
    Object& dragLabel = MakeRect(s, "label", &drag, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddText(dragLabel, "Drag me", 52, Color::White()).bold = true;

    Button& next = MakeButton(s, &one, "next_button", "Show the list", {0, 240});

    // Page two: a scrolling list.
    Object& two = MakeRect(s, "page_two", &root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Object& title2 = MakeRect(s, "title", &two, {0, 1}, {1, 1}, {0, -120}, {0, 160});
    AddText(title2, "A scrolling list", 88, {1, 0.85f, 0.4f, 1}).bold = true;

    Object& scroll = MakeRect(s, "scroll_view", &two, {0, 0}, {1, 1}, {0, 60}, {-120, -600});
    scroll.AddComponent<Panel>().SetColor({0.15f, 0.16f, 0.22f, 1});
    scroll.AddComponent<RectMask>();
    auto& sr = scroll.AddComponent<ScrollRect>();
    Object& content = MakeRect(s, "content", &scroll, {0, 1}, {1, 1}, {0, 0}, {0, 0});
    content.Transform().pivot = {0.5f, 1};
    auto& vl = content.AddComponent<VerticalLayoutGroup>();
    vl.spacing = 12;
    vl.padding = {20, 20, 20, 20};
    vl.fitHeight = true;
    sr.content = &content.Transform();
    for (int i = 0; i < 40; ++i) {
        Object& row = MakeRect(s, "row", &content, {0, 1}, {1, 1}, {0, 0}, {0, 130});
        float hue = static_cast<float>(i) / 40.f;
        row.AddComponent<Panel>().SetColor({0.25f + 0.5f * hue, 0.35f, 0.75f - 0.4f * hue, 1});
        Object& label = MakeRect(s, "label", &row, {0, 0}, {1, 1}, {30, 0}, {-60, 0});
        AddText(label, "Row " + std::to_string(i + 1), 48, Color::White(), TextAnchor::MiddleLeft);
    }
    Button& back = MakeButton(s, &two, "back_button", "Back", {0, 200});

    switcher.pages = {&one, &two};
    next.onClick.Add([&switcher] { switcher.Show(1); });
    back.onClick.Add([&switcher] { switcher.Show(0); });
}

}  // namespace

void RegisterSampleScene() { Engine::RegisterScene("sample", BuildSample); }

}  // namespace Orvane::Shardfit
