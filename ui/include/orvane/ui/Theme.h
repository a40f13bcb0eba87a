#pragma once
// The one look of the game: colours, type sizes, spacing, radii and the shadow, in layout units of
// the 1080 x 1920 canvas (twice the pixels of a 540 x 960 phone, so 16 units are one 8 px step).

#include "orvane/engine/Types.h"
#include "orvane/ui/RoundedRect.h"

namespace Orvane {

enum class TextRole { Caption, Body, Title, Display };

struct Theme {
    // Colours. Every button face has a darker lip drawn below it.
    Color background{0.063f, 0.086f, 0.153f, 1};     // deep night blue, the bottom of the screen
    Color backgroundTop{0.106f, 0.145f, 0.255f, 1};  // the top of the screen's gradient
    Color surface{0.129f, 0.169f, 0.271f, 1};        // cards
    Color raised{0.180f, 0.227f, 0.349f, 1};         // rows, chips, secondary buttons on cards
    Color raisedLip{0.106f, 0.137f, 0.224f, 1};
    Color primary{1.000f, 0.525f, 0.278f, 1};  // warm orange: the one action a screen wants
    Color primaryLip{0.741f, 0.329f, 0.141f, 1};
    Color accent{1.000f, 0.796f, 0.298f, 1};  // gold: stars, coins, highlights
    Color accentLip{0.776f, 0.561f, 0.133f, 1};
    Color success{0.231f, 0.824f, 0.584f, 1};
    Color successLip{0.129f, 0.580f, 0.396f, 1};
    Color danger{1.000f, 0.373f, 0.431f, 1};
    Color dangerLip{0.733f, 0.212f, 0.282f, 1};
    Color text{0.965f, 0.949f, 0.922f, 1};  // warm white
    Color mutedText{0.620f, 0.671f, 0.800f, 1};
    Color onColor{1, 1, 1, 1};                  // labels on coloured faces
    Color onAccent{0.290f, 0.169f, 0.039f, 1};  // labels on gold faces
    Color textShadow{0.05f, 0.03f, 0.08f, 0.35f};
    Color dim{0.02f, 0.03f, 0.07f, 0.72f};  // popup backdrop
    Color glow{1.0f, 0.62f, 0.36f, 0.14f};  // the soft light at the top of a screen

    // Type sizes by role (14, 18, 24 and 36 px on the phone).
    int captionSize = 28;
    int bodySize = 36;
    int titleSize = 48;
    int displaySize = 72;

    // Spacing.
    float grid = 16;         // one 8 px step
    float touchTarget = 96;  // the smallest thing a finger must hit
    float safeMargin = 32;   // from the screen's edges
    float cardRadius = 32;
    float buttonRadius = 24;
    float lipHeight = 12;      // how far a button's face sits above its lip, and travels when pressed
    float buttonHeight = 120;  // touch target plus the lip
    ShadowStyle shadow{{0.0f, 0.0f, 0.03f, 0.45f}, {0, -12}, 40, 0};

    Vector2 referenceSize{1080, 1920};

    int FontSize(TextRole role) const;
};

// The game's theme.
const Theme& DefaultTheme();

// The colour with its red, green and blue scaled (a lip below a face, a pressed tint).
Color Shade(const Color& c, float factor);
// a to b by t (0..1), every channel.
Color Mix(const Color& a, const Color& b, float t);

}  // namespace Orvane
