// Icons of the screens and the HUD: the five weapons, stars, lock, toggles and the logo. Side views
// face right; metal is light grey so a tint still reads, wood is brown.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/sprite_paint.h"
#include "game/content/sprites.h"

namespace content {
namespace {

using namespace ob::ui::paint;
using glm::vec2;
using Poly = std::vector<vec2>;

constexpr Rgba kMetal{0.86f, 0.87f, 0.9f, 1};
constexpr Rgba kDarkMetal{0.55f, 0.57f, 0.6f, 1};
constexpr Rgba kWood{0.6f, 0.38f, 0.2f, 1};
// Partly transparent, so a rim darkens what is already painted under it, including the
// neighbouring part of the same icon.
constexpr Rgba kShadow{0, 0, 0, 0.55f};

/// A part with a dark rim so icons stay readable over bright backgrounds.
void part(ob::Image& img, const Shape& s, Rgba color) {
    // Shapes are signed distances, negative inside, so subtracting 1.5 grows the shape by 1.5
    // pixels. The grown copy goes down first and the colour then covers all of it but the rim.
    fill(
        img, [&](vec2 p) { return s(p) - 1.5f; }, kShadow);
    fill(img, s, color);
}
// Points are image pixels with y pointing up, listed in order round the outline, which may be
// concave.
void poly(ob::Image& img, const Poly& pts, Rgba color) {
    part(
        img, [&](vec2 p) { return polygon(p, pts); }, color);
}
// Turns two opposite corners into the centre and half size that box takes: {66, 60} and {204, 80}
// give centre (135, 70) and half size (69, 10). `lo` must be the lower left corner, or the half
// size goes negative.
void rect(ob::Image& img, vec2 lo, vec2 hi, Rgba color, float round = 1.5f) {
    part(
        img, [=](vec2 p) { return box(p, (lo + hi) * 0.5f, (hi - lo) * 0.5f, round); }, color);
}
// The second term is negative below c.y, so the intersection keeps only the lower half of the
// ring. With c on the underside of the frame, the guard hangs from it.
void triggerGuard(ob::Image& img, vec2 c, float r) {
    part(
        img, [=](vec2 p) { return intersect(ring(p, c, r, 3.5f), p.y - c.y); }, kDarkMetal);
}

// Parts are painted from back to front, and neighbours overlap so that no gap opens between them:
// the slide starts at y 60, two pixels below the top of the frame at 62.
void paintHandgun(ob::Image& img) {
    poly(img, {{86, 60}, {112, 60}, {104, 14}, {76, 14}, {72, 20}}, kDarkMetal);          // grip
    poly(img, {{70, 62}, {196, 62}, {196, 52}, {130, 52}, {122, 46}, {70, 46}}, kMetal);  // frame
    triggerGuard(img, {128, 46}, 11.0f);
    rect(img, {66, 60}, {204, 80}, kMetal, 3.0f);  // slide
    rect(img, {204, 64}, {212, 76}, kDarkMetal);   // muzzle
    rect(img, {192, 80}, {198, 84}, kDarkMetal);   // front sight
}

// The order shows in the result: the handguard starts at x 150 and so covers the front 22 pixels
// of the receiver, which ends at 172, and the barrel is laid over the handguard's upper edge.
void paintM14(ob::Image& img) {
    poly(img, {{8, 24}, {14, 52}, {70, 50}, {118, 52}, {118, 40}, {84, 36}, {60, 24}, {14, 12}},
         kWood);                                   // stock
    rect(img, {110, 42}, {172, 58}, kMetal);       // receiver
    rect(img, {150, 38}, {216, 50}, kWood, 3.0f);  // handguard
    rect(img, {136, 16}, {152, 42}, kDarkMetal);   // magazine
    rect(img, {172, 50}, {248, 55}, kMetal);       // barrel
    rect(img, {238, 55}, {243, 61}, kDarkMetal);   // front sight
    triggerGuard(img, {124, 40}, 8.0f);
}

// The grip and the magazine reach up to y 42 and are painted before the receiver, whose lower edge
// is at 40, so it hides their top two pixels and they seem to go into it.
void paintAk(ob::Image& img) {
    poly(img, {{8, 22}, {12, 50}, {64, 50}, {92, 52}, {92, 40}, {62, 36}, {14, 10}}, kWood);  // stock
    poly(img, {{98, 42}, {112, 42}, {106, 16}, {92, 16}}, kWood);                             // pistol grip
    poly(img, {{124, 42}, {146, 42}, {152, 24}, {160, 8}, {142, 4}, {134, 22}},
         kDarkMetal);                              // curved magazine
    rect(img, {90, 40}, {164, 58}, kMetal);        // receiver
    rect(img, {162, 42}, {208, 56}, kWood, 3.0f);  // handguard
    rect(img, {162, 56}, {214, 61}, kDarkMetal);   // gas tube
    rect(img, {206, 46}, {248, 51}, kMetal);       // barrel
    rect(img, {236, 51}, {241, 60}, kDarkMetal);   // front sight
}

void paintSmg(ob::Image& img) {
    part(
        img,
        [](vec2 p) {
            // The three rods are united into one shape before part sees them, so a single rim runs
            // round the whole stock. Painted one by one, each rod's dark rim would cut across the
            // joints.
            float d = segment(p, {22, 58}, {72, 58}, 3.0f);
            d = unite(d, segment(p, {22, 40}, {72, 48}, 3.0f));
            return unite(d, segment(p, {22, 40}, {22, 58}, 3.0f));
        },
        kDarkMetal);                                                   // folding stock
    poly(img, {{82, 46}, {100, 46}, {94, 16}, {76, 16}}, kDarkMetal);  // grip
    rect(img, {122, 10}, {138, 46}, kDarkMetal);                       // magazine
    // Painted after the stock, grip and magazine to cover their ends: the rods run to x 72 while
    // the body begins at 70, and the grip and magazine reach y 46 while it begins at 44.
    rect(img, {70, 44}, {192, 64}, kMetal, 3.0f);                      // body
    rect(img, {192, 50}, {232, 57}, kMetal);                           // barrel
    rect(img, {176, 64}, {182, 70}, kDarkMetal);                       // sight
}

void paintAxe(ob::Image& img) {
    part(
        img,
        [](vec2 p) {
            // The handle runs on to x 214, well past the start of the head at 190, so that the
            // head painted over it leaves no gap.
            return segment(p, {20, 30}, {214, 52}, 6.0f);
        },
        kWood);  // handle
    poly(img, {{190, 40}, {212, 44}, {226, 28}, {244, 40}, {246, 84}, {228, 78}, {212, 64}, {190, 62}},
         kMetal);
    part(
        img,
        [](vec2 p) {
            // Follows the blade's outer side about two pixels in from the corners (244, 40) and
            // (246, 84) of the head, so it moves with them if the head is reshaped.
            return segment(p, {242, 42}, {244, 82}, 1.5f);
        },
        Rgba{1, 1, 1, 1});  // edge
}

void paintStar(ob::Image& img, bool filled) {
    // Sized for the 64 pixel image: the tips reach 29 from y 31, and the filled star's rim adds
    // 1.5, so the drawing stays between 0.5 and 61.5.
    const Poly pts = starPoints({32, 31}, 29.0f, 12.5f);
    auto star = [&](vec2 p) { return polygon(p, pts); };
    if (filled) {
        // The dark rim is the star grown by 1.5 pixels, painted first as in part but in brown
        // instead of the shadow colour.
        fill(
            img, [&](vec2 p) { return star(p) - 1.5f; }, Rgba{0.45f, 0.25f, 0.0f, 1});
        fill(img, star, [](vec2 p) {
            return mix(Rgba{0.95f, 0.6f, 0.05f, 1}, Rgba{1, 0.9f, 0.3f, 1}, p.y / 64.0f);
        });
    } else {
        fill(img, star, Rgba{0.1f, 0.1f, 0.12f, 0.45f});
        // Adding 1.5 shrinks the star before its outline is taken, which moves the line inward
        // from the star's edge.
        fill(
            img, [&](vec2 p) { return outline(star(p) + 1.5f, 3.0f); }, Rgba{0.62f, 0.62f, 0.65f, 1});
    }
}

void paintLock(ob::Image& img) {
    part(
        img,
        [](vec2 p) {
            // The second term is negative above y 36, so only the arch of the ring remains. The
            // body reaches up to y 38 and is painted next, hiding the two cut ends.
            return intersect(ring(p, {32, 38}, 12.0f, 6.0f), 36.0f - p.y);
        },
        kDarkMetal);  // shackle
    part(
        img,
        [](vec2 p) {
            return box(p, {32, 22}, {20, 16}, 4.0f);
        },
        Rgba{0.95f, 0.75f, 0.2f, 1});  // body
    // Uses fill directly, so the keyhole gets no rim of its own and reads as a hole in the body.
    fill(
        img,
        [](vec2 p) {
            return unite(circle(p, {32, 26}, 4.0f), segment(p, {32, 25}, {32, 14}, 1.8f));
        },
        Rgba{0.2f, 0.12f, 0.0f, 1});  // keyhole
}

void paintToggle(ob::Image& img, bool on) {
    const Rgba track = on ? Rgba{0.22f, 0.72f, 0.32f, 1} : Rgba{0.42f, 0.43f, 0.46f, 1};
    fill(
        img,
        [](vec2 p) {
            // The corner radius equals the half height of 26, which makes both ends full half
            // circles. The track spans x 4 to 124 and y 6 to 58.
            return box(p, {64, 32}, {60, 26}, 26.0f);
        },
        track);
    // The two positions mirror each other about the middle of the track at x 64, with "on" at the
    // right.
    const vec2 knob{on ? 96.0f : 32.0f, 32.0f};
    // The shadow goes under the knob, two pixels lower and one wider: its lower edge is at y 9 and
    // the knob's at 12, so three pixels show below.
    fill(
        img, [knob](vec2 p) { return circle(p, knob + vec2(0, -2), 21.0f); }, Rgba{0, 0, 0, 0.35f});
    fill(
        img, [knob](vec2 p) { return circle(p, knob, 20.0f); }, Rgba{1, 1, 1, 1});
}

void paintGraphics(ob::Image& img, bool on) {
    if (on) {
        fill(
            img,
            [](vec2 p) {
                return circle(p, {32, 32}, 28.0f);
            },
            Rgba{0.22f, 0.72f, 0.32f, 1});
        fill(
            img,
            [](vec2 p) {
                // Both strokes end at (28, 22), the lowest point of the tick, so they join there
                // in one corner.
                return unite(segment(p, {18, 33}, {28, 22}, 3.5f), segment(p, {28, 22}, {47, 43}, 3.5f));
            },
            Rgba{1, 1, 1, 1});
    } else {
        fill(
            img,
            [](vec2 p) {
                // This state differs in shape as well as colour: a faint disc with a grey ring and
                // no tick.
                return circle(p, {32, 32}, 27.0f);
            },
            Rgba{0.1f, 0.1f, 0.12f, 0.4f});
        fill(
            img,
            [](vec2 p) {
                return ring(p, {32, 32}, 26.0f, 4.0f);
            },
            Rgba{0.62f, 0.62f, 0.65f, 1});
    }
}

// Block letters for the logo: strokes in a 40 × 60 cell.
struct Stroke {
    // The ends of the stroke's centre line, measured from the lower left corner of the cell with y
    // up; the thickness is added in logoText.
    vec2 a, b;
};
// The tables are built once and returned by reference, because logoText asks for letters at every
// point it measures. A character without a case gets the K, so a new letter in the word needs its
// own table and case.
const std::vector<Stroke>& letter(char c) {
    static const std::vector<Stroke> kO{{{0, 8}, {0, 52}},    {{0, 52}, {8, 60}},  {{8, 60}, {32, 60}},
                                        {{32, 60}, {40, 52}}, {{40, 52}, {40, 8}}, {{40, 8}, {32, 0}},
                                        {{32, 0}, {8, 0}},    {{8, 0}, {0, 8}}};
    static const std::vector<Stroke> kU{
        {{0, 60}, {0, 8}}, {{0, 8}, {8, 0}}, {{8, 0}, {32, 0}}, {{32, 0}, {40, 8}}, {{40, 8}, {40, 60}}};
    static const std::vector<Stroke> kT{{{0, 60}, {40, 60}}, {{20, 60}, {20, 0}}};
    // The upper bowl stops at x 38 and the lower one at 40, and both meet the middle bar at (30,
    // 31).
    static const std::vector<Stroke> kB{{{0, 0}, {0, 60}},    {{0, 60}, {30, 60}},  {{30, 60}, {38, 52}},
                                        {{38, 52}, {38, 39}}, {{38, 39}, {30, 31}}, {{0, 31}, {30, 31}},
                                        {{30, 31}, {40, 23}}, {{40, 23}, {40, 8}},  {{40, 8}, {32, 0}},
                                        {{32, 0}, {0, 0}}};
    // The leg starts at (18, 31), on the middle bar, so it joins the bowl without a gap.
    static const std::vector<Stroke> kR{{{0, 0}, {0, 60}},    {{0, 60}, {30, 60}},  {{30, 60}, {40, 50}},
                                        {{40, 50}, {40, 40}}, {{40, 40}, {30, 31}}, {{30, 31}, {0, 31}},
                                        {{18, 31}, {40, 0}}};
    static const std::vector<Stroke> kE{
        {{0, 0}, {0, 60}}, {{0, 60}, {40, 60}}, {{0, 31}, {30, 31}}, {{0, 0}, {40, 0}}};
    // The bar starts at x 8 because the left leg, rising 60 over 20, passes x 7.3 at the bar's
    // height of 22; the right end mirrors it.
    static const std::vector<Stroke> kA{{{0, 0}, {20, 60}}, {{20, 60}, {40, 0}}, {{8, 22}, {32, 22}}};
    // The lower arm starts on the upper one: from (0, 22) that arm climbs one up for each one
    // across, so at x 13 it is at y 35.
    static const std::vector<Stroke> kK{{{0, 0}, {0, 60}}, {{0, 22}, {38, 60}}, {{13, 35}, {40, 0}}};
    switch (c) {
        case 'O':
            return kO;
        case 'U':
            return kU;
        case 'T':
            return kT;
        case 'B':
            return kB;
        case 'R':
            return kR;
        case 'E':
            return kE;
        case 'A':
            return kA;
        default:
            return kK;
    }
}

// Signed distance from p to the lettering, negative inside a stroke, in pixels of the 512 by 160
// logo. The drips hang from the foot of the T's stem and from the ends of the R's and the K's
// legs, so moving or changing letters means moving the drips too.
float logoText(vec2 p) {
    constexpr const char* kWord = "OUTBREAK";
    // Must equal the length of kWord, since it bounds both the index of the nearest letter and the
    // loop over the others.
    constexpr int kLetters = 8;
    // Cells are 40 wide with a gap of 14, so letter i is centred at x 72 + 54 i, which the search
    // for the nearest letter inverts. For x 200, (200 - 72) / 54 is 2.37 and rounds to 2, the T
    // centred at 180.
    const auto origin = [](int i) { return vec2(52.0f + 54.0f * float(i), 58.0f); };
    const auto strokes = [&](int i) {
        // Starts farther away than any stroke can be, so the first one always replaces it.
        float d = 1e9f;
        for (const Stroke& s : letter(kWord[i]))
            d = unite(d, segment(p, origin(i) + s.a, origin(i) + s.b, 5.5f));
        return d;
    };
    // The letter under the point first; another can only be nearer if its cell is.
    const int nearest = std::clamp(int(std::lround((p.x - 72.0f) / 54.0f)), 0, kLetters - 1);
    float d = strokes(nearest);
    // The box is the cell grown by the stroke radius: 20 + 5.5 and 30 + 5.5. It encloses the whole
    // letter, so its distance is never more than the letter's, and skipping a letter whose box is
    // no nearer than d cannot change the result. A thicker stroke needs a larger box.
    for (int i = 0; i < kLetters; ++i)
        if (i != nearest && box(p, origin(i) + vec2(20, 30), vec2(25.5f, 35.5f)) < d)
            d = unite(d, strokes(i));
    // Drips under a few letters.
    for (vec2 drip : {vec2(180, 58), vec2(308, 58), vec2(470, 58)})
        d = unite(d, segment(p, drip, drip - vec2(0, 26), 3.0f));
    return d;
}

void paintLogo(ob::Image& img) {
    // The lettering's distances once per pixel; the shadow, the letters and their rim all read them.
    const int w = img.width, h = img.height;
    // The width is converted before the multiplication, so the product is taken in std::size_t and
    // not in int.
    std::vector<float> field(std::size_t(w) * h);
    // Blocks far from every stroke get one value that understates each pixel's distance.
    constexpr int kBlock = 8;
    // Half the diagonal of a block, 5.657 for 8 pixels, with the factor rounded up a little. No
    // pixel of the block is farther than this from its centre, and a distance changes by at most
    // the length of the step.
    constexpr float kReach = kBlock * 0.7072f;
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            // A lower bound for the whole block. If the centre is 20 from the lettering, far is
            // 14.34 and all 64 pixels take it after a single measurement; at 12 it is 6.34, not
            // above 8, so each pixel is measured exactly and the edges stay sharp.
            const float far = logoText({bx + kBlock * 0.5f, by + kBlock * 0.5f}) - kReach;
            // The limits cut off the last blocks when the image size is not a multiple of 8; 512
            // by 160 divides evenly.
            for (int y = by; y < std::min(h, by + kBlock); ++y)
                for (int x = bx; x < std::min(w, bx + kBlock); ++x)
                    field[std::size_t(y) * w + x] = far > 8.0f ? far : logoText({x + 0.5f, y + 0.5f});
        }
    }
    auto text = [&field, w, h](vec2 p) {
        // The clamp is needed because the shadow looks up shifted points: at the left edge x 0.5
        // becomes -3.5 and reads column 0.
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        return field[std::size_t(y) * w + x];
    };
    // Reading 4 to the left and 4 up moves the shadow 4 right and 4 down: the pixel at (104, 96)
    // is dark if the lettering covers (100, 100). It has to be painted before the letters.
    fill(
        img, [&](vec2 p) { return text(p + vec2(-4, 4)); }, Rgba{0, 0, 0, 0.7f});  // drop shadow
    fill(img, text, [](vec2 p) {
        // The gradient runs from y 30, close to the lower ends of the drips, to y 120, close to
        // the tops of the letters, so the drips come out darkest.
        return mix(Rgba{0.45f, 0.02f, 0.02f, 1}, Rgba{0.9f, 0.12f, 0.08f, 1}, (p.y - 30.0f) / 90.0f);
    });
    // Painted last, so the dark line lies over the edge of the red letters.
    fill(
        img, [&](vec2 p) { return outline(text(p), 1.5f); }, Rgba{0.2f, 0.0f, 0.0f, 0.8f});
}

}  // namespace

// The painters use fixed pixel coordinates, so each size here belongs to its drawing: enlarging
// one adds empty space and does not scale the icon. The empty braces leave out the border that the
// nine-slice sprites give.
void addIconSprites(std::vector<ob::ui::SpriteRecipe>& out) {
    out.push_back({"handgun", {256, 96}, {}, paintHandgun});
    out.push_back({"m14", {256, 96}, {}, paintM14});
    out.push_back({"ak", {256, 96}, {}, paintAk});
    out.push_back({"smg", {256, 96}, {}, paintSmg});
    out.push_back({"axe", {256, 96}, {}, paintAxe});
    // A recipe's painter receives only the image, so a lambda fixes the flag and one function
    // draws both states.
    out.push_back({"star_filled", {64, 64}, {}, [](ob::Image& i) { paintStar(i, true); }});
    out.push_back({"star_empty", {64, 64}, {}, [](ob::Image& i) { paintStar(i, false); }});
    out.push_back({"lock", {64, 64}, {}, paintLock});
    out.push_back({"toggle_on", {128, 64}, {}, [](ob::Image& i) { paintToggle(i, true); }});
    out.push_back({"toggle_off", {128, 64}, {}, [](ob::Image& i) { paintToggle(i, false); }});
    out.push_back({"graphics_on", {64, 64}, {}, [](ob::Image& i) { paintGraphics(i, true); }});
    out.push_back({"graphics_off", {64, 64}, {}, [](ob::Image& i) { paintGraphics(i, false); }});
    out.push_back({"logo", {512, 160}, {}, paintLogo});
}

}  // namespace content
