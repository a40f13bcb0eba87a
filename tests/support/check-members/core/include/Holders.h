// What scripts/check-members must find (and what it must let be), for its own test.
#pragma once

namespace Orvane {

class Component {};
class Text : public Component {};
class Label : public Text {};

class Holder : public Component {
public:
    Label* label = nullptr;  // found: a component held by a component
    Ref<Text> text;
    Text* Find() const;  // a function, not a member
    struct State {
        Text* cached = nullptr;  // found: the component's state
    };
    void Run() {
        Text* local = nullptr;  // a local, not a member
        (void)local;
    }
};

struct BuildParts {
    Text* title = nullptr;  // a builder's result, handed on at once
};

static Text* g_text = nullptr;  // found: a static
Text* Holder::Allowed = nullptr;

}  // namespace Orvane
