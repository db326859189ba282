/*
 * Builds a tree of hidden widgets once, then brings it into line with the SDK's state on each
 * frame. The hook on the root object calls refresh(), which passes this overlay to the SDK's
 * drawOverlay(); the state comes back through drawAds(), which shows, hides, places and relabels
 * widgets. Presses travel the other way: a button's bound operation runs its hook's onClick, which
 * calls the SDK, and the panel goes away when a later state no longer shows it. The hooks'
 * functions hold a pointer to the overlay, so they must be cleared before it is gone.
 */
#include "engine/platform/ads/ads_overlay_ui.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ob {

/// Runs a function the overlay gives it: every frame (the driver) or when its button is clicked. The
/// overlay clears it when it goes, since the objects outlive it until the end of the frame.
class AdsOverlayHook : public Component {
public:
    // Either function may be empty and is then skipped. The driver on the root sets this one, the
    // close buttons set onClick.
    std::function<void()> everyFrame;
    std::function<void()> onClick;

    void onAfterUpdate() override {
        if (everyFrame) everyFrame();
    }
    void click() {
        if (onClick) onClick();
    }
};

namespace {

const Color kFullScreenColor{0.08f, 0.10f, 0.16f, 1.0f};
const Color kBannerEdge{0.10f, 0.10f, 0.10f, 1.0f};
const Color kBannerFill{1.0f, 0.92f, 0.55f, 1.0f};
const Color kInk{0.05f, 0.05f, 0.05f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGrey{0.75f, 0.78f, 0.85f, 1.0f};
const Color kButtonColor{0.92f, 0.92f, 0.92f, 1.0f};
const Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};

// A bound response calls an operation by description; this one runs the hook's click. Not registered,
// so scene data cannot name it.
const OperationDesc& clickOperation() {
    // Static because bound actions keep the address of this description for as long as their
    // buttons exist.
    static const OperationDesc op = [] {
        OperationDesc d;
        d.name = "Click";
        // A target that is null or of another type fails the cast, and the press does nothing.
        d.call = [](Object* self, const ActionArg&) {
            if (auto* hook = dynamic_cast<AdsOverlayHook*>(self)) hook->click();
        };
        return d;
    }();
    return op;
}

// The defaults give a point at the parent's centre with no size. Where the anchors lie apart,
// `size` is added to the span between them: {-6, -6} on a stretched child leaves 3 pixels free on
// each side.
struct Place {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{0.0f};
};

const Place kStretch{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

GameObject& place(Engine& engine, const std::string& name, GameObject& parent, const Place& p) {
    GameObject& go = engine.createObject(name, &parent.transform());
    auto& rt = go.addComponent<ui::RectTransform>();
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.size;
    return go;
}

ui::Image& fill(GameObject& go, const Color& color) {
    auto& image = go.addComponent<ui::Image>();
    image.color = color;
    return image;
}

ui::Text& label(GameObject& go, const std::string& text, float size, const Color& color, bool bold) {
    auto& t = go.addComponent<ui::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.alignment = ui::TextAnchor::MiddleCenter;
    t.raycastTarget = false;  // presses go to the panel or button behind
    return t;
}

// Writes only when the text differs, since drawAds comes here each frame. A missing object or one
// without a Text is ignored.
void setText(GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->getComponent<ui::Text>(); t && t->text != text) t->text = text;
}

void show(GameObject* go, bool visible) {
    if (go && go->activeSelf() != visible) go->setActive(visible);
}

/// Where a banner sits: the anchor and pivot point of the canvas for its position.
glm::vec2 cornerOf(AdPosition position) {
    // The same point serves as anchors and pivot, which keeps the banner flush with the edge: {1,
    // 1} lays its top right corner on that of the canvas. A value outside the enum ends up at the
    // bottom centre.
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 0.0f};
}

/// The view's size in dp, as the phone SDK makes it.
glm::vec2 dpSizeOf(BannerSize size) {
    // On the canvas, at kCanvasPerDp = 1.5, these become 450 x 375 and 480 x 75. Sizes other than
    // the medium rectangle get the standard banner.
    return size == BannerSize::MediumRectangle ? glm::vec2(300.0f, 250.0f) : glm::vec2(320.0f, 50.0f);
}

}  // namespace

// The widgets must exist first, as drawAds returns early without a root. The refresh then shows
// the current state without waiting for a frame.
AdsOverlayUi::AdsOverlayUi(Engine& engine, AdsSdkModel& sdk) : engine_(engine), sdk_(sdk) {
    build();
    refresh();
}

// The widgets may still get a frame update or a press before the engine removes them, so the hooks
// are emptied before the root is destroyed.
AdsOverlayUi::~AdsOverlayUi() {
    for (const Ref<AdsOverlayHook>& h : hooks_) {
        if (AdsOverlayHook* hook = h.get()) {
            hook->everyFrame = nullptr;
            hook->onClick = nullptr;
        }
    }
    if (GameObject* r = root_.get()) engine_.destroy(*r);
}

void AdsOverlayUi::build() {
    GameObject& root = engine_.createObject("AdsOverlay");
    root.setKeepAcrossLoads(true);
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.sortingOrder = kSortingOrder;
    canvas.matchWidthOrHeight = 1.0f;  // 720 canvas pixels high is 480 dp, whatever the width
    AdsOverlayHook& driver = root.addComponent<AdsOverlayHook>();
    driver.everyFrame = [this] { refresh(); };
    hooks_.emplace_back(driver);
    root_ = root;

    // Children draw in order: banners, then the full-screen ad, then the consent form on top.
    bannerLayer_ = place(engine_, "AdBanners", root, kStretch);

    // The hook sits on the button's own object and is both the target of the bound action and an
    // entry in hooks_, so that the destructor can disarm it. The label ignores presses, which
    // leaves them to the button's image.
    auto closeButton = [this](GameObject& parent, const std::string& name, const Place& where,
                              const std::string& text, std::function<void()> action) -> ui::Button& {
        GameObject& go = place(engine_, name, parent, where);
        fill(go, kButtonColor);
        auto& button = go.addComponent<ui::Button>();
        auto& hook = go.addComponent<AdsOverlayHook>();
        hook.onClick = std::move(action);
        hooks_.emplace_back(hook);
        BoundAction bound;
        bound.target.setObject(&hook);
        bound.operation = &clickOperation();
        button.onClick.actions.push_back(bound);
        label(place(engine_, "Label", go, kStretch), text, 30.0f, kInk, true);
        return button;
    };

    // The full-screen ad: opaque over the whole canvas, so it catches every press the game would get.
    GameObject& full = place(engine_, "AdFullScreen", root, kStretch);
    fill(full, kFullScreenColor);
    // Anchored across the full width at half height: on a canvas 1280 wide the title is 1200 x 90,
    // centred 170 above the middle.
    fullScreenTitle_ =
        place(engine_, "Title", full, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {-80, 90}});
    label(*fullScreenTitle_, "", 56.0f, kWhite, true);
    fullScreenDetail_ =
        place(engine_, "Detail", full, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {-80, 80}});
    label(*fullScreenDetail_, "", 26.0f, kGrey, false);
    // Anchors and pivot are the top right corner, so the offset keeps the button 24 pixels from
    // both edges.
    fullScreenClose_ = closeButton(full, "CloseButton", {{1, 1}, {1, 1}, {1, 1}, {-24, -24}, {200, 72}},
                                   "\u2715 Close", [this] { sdk_.closeFullScreen(); });
    full.setActive(false);
    fullScreen_ = full;

    // The consent form: a dimmed, press-catching backdrop under a centred form.
    GameObject& consent = place(engine_, "AdConsentForm", root, kStretch);
    fill(consent, kBackdrop);
    GameObject& form =
        place(engine_, "Form", consent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {680, 400}});
    fill(form, kWhite);
    label(place(engine_, "Title", form, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-40, 60}}),
          "Consent form (simulated)", 40.0f, kInk, true);
    label(place(engine_, "Body", form, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 20}, {-60, 140}}),
          "The ads SDK asks whether ads may be personalised. Closing this stand-in records consent as given.",
          24.0f, kInk, false);
    // Its bottom edge lies 30 pixels above that of the form. The press only tells the SDK; the
    // form stays until the state says otherwise.
    consentClose_ = closeButton(form, "CloseButton", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {300, 72}},
                                "Agree and close", [this] { sdk_.dismissConsentForm(); });
    consent_ = consent;
    consent.setActive(false);
}

// The panel's image shows as an edge around the fill and is the one part that takes presses. The
// default Place will do, because drawAds sets position and size on each use.
AdsOverlayUi::BannerView AdsOverlayUi::makeBannerView() {
    BannerView v;
    GameObject& panel = place(engine_, "AdBanner", *bannerLayer_, {});
    fill(panel, kBannerEdge);
    GameObject& inner = place(engine_, "Fill", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6, -6}});
    fill(inner, kBannerFill).raycastTarget = false;
    GameObject& text = place(engine_, "Label", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -8}});
    label(text, "", 24.0f, kInk, true);
    v.panel = panel;
    v.label = text;
    return v;
}

void AdsOverlayUi::refresh() { sdk_.drawOverlay(*this); }

void AdsOverlayUi::drawAds(const AdsScreenState& state) {
    if (!root_.get() || !bannerLayer_.get()) return;  // destroyed with the engine's objects

    // Views are reused by rank among the visible banners, not by handle. With three on screen and
    // the first then hidden, the other two move to views 0 and 1, and view 2 is switched off
    // below.
    std::size_t shown = 0;
    for (const AdsScreenState::Banner& b : state.banners) {
        if (!b.visible()) continue;
        // The list grows to the highest number shown at once and does not shrink. The reference
        // below is taken after the push, which may move the elements.
        if (shown == banners_.size()) banners_.push_back(makeBannerView());
        const BannerView& v = banners_[shown++];
        GameObject* panel = v.panel.get();
        // A destroyed panel still uses up its rank, so bannerPanel(i) gives null for that banner
        // and the later ones keep their index.
        if (!panel) continue;
        auto* rt = panel->getComponent<ui::RectTransform>();
        const glm::vec2 corner = cornerOf(b.position);
        rt->anchorMin = rt->anchorMax = rt->pivot = corner;
        rt->anchoredPosition = {0.0f, 0.0f};
        rt->sizeDelta = dpSizeOf(b.size) * kCanvasPerDp;
        const bool rectangle = b.size == BannerSize::MediumRectangle;
        setText(v.label.get(),
                rectangle ? "AD \u00b7 Medium rectangle (simulated)" : "AD \u00b7 Banner (simulated)");
        if (GameObject* text = v.label.get())
            if (auto* t = text->getComponent<ui::Text>()) t->fontSize = rectangle ? 30.0f : 24.0f;
        show(panel, true);
    }
    for (std::size_t i = shown; i < banners_.size(); ++i) show(banners_[i].panel.get(), false);
    shownBanners_ = shown;

    const bool rewarded = state.fullScreenKind == FullScreenKind::Rewarded;
    // The texts are set before the panel is switched on, so it does not appear with those of the
    // previous ad. While no ad shows, they are left alone.
    if (state.fullScreenShowing) {
        setText(fullScreenTitle_.get(),
                rewarded ? "AD \u00b7 Rewarded video (simulated)" : "AD \u00b7 Interstitial (simulated)");
        std::string detail = "Ad unit " + state.fullScreenUnitId;
        if (rewarded) detail += " \u00b7 the reward is granted when you close it";
        setText(fullScreenDetail_.get(), detail);
    }
    show(fullScreen_.get(), state.fullScreenShowing);
    show(consent_.get(), state.consentFormShowing);
}

GameObject* AdsOverlayUi::root() const { return root_.get(); }

// Bounded by the number shown, not by the size of the list, which also holds views that are
// switched off.
GameObject* AdsOverlayUi::bannerPanel(std::size_t i) const {
    return i < shownBanners_ ? banners_[i].panel.get() : nullptr;
}

GameObject* AdsOverlayUi::fullScreenPanel() const { return fullScreen_.get(); }

ui::Button* AdsOverlayUi::fullScreenCloseButton() const { return fullScreenClose_.get(); }

GameObject* AdsOverlayUi::consentPanel() const { return consent_.get(); }

ui::Button* AdsOverlayUi::consentCloseButton() const { return consentClose_.get(); }

std::unique_ptr<AdsOverlayUi> attachAdsOverlay(Engine& engine, AdsSdkModel& sdk) {
    return std::make_unique<AdsOverlayUi>(engine, sdk);
}

}  // namespace ob
