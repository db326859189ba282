#pragma once
// Draws what a stand-in SDK shows as UI widgets on a canvas above every other: each visible banner
// view at its size and position, the full-screen interstitial or rewarded ad with its close button, and
// the consent form with its own. Every panel says "AD · ... (simulated)" so no one takes it for a real
// ad. The full-screen ad and the consent form cover the whole canvas, so a press meant for the game
// underneath lands on them instead. The widgets live under one object kept across scene loads and
// follow the SDK's state every frame (after the updates, before drawing).
//
//   auto overlay = ob::attachAdsOverlay(engine, simulatedSdk);   // keep it; destroy before the engine
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/ads/ads_screen_state.h"
#include "engine/platform/ads/ads_sdk_model.h"
#include "engine/ui/button.h"

namespace ob {

class Engine;
class GameObject;
class AdsOverlayHook;

class AdsOverlayUi final : public AdsOverlay {
public:
    /// Canvas sorting order of the overlay: above the game's screens.
    static constexpr int kSortingOrder = 30000;
    /// Canvas pixels per dp: the overlay canvas is 720 pixels high, a landscape phone 480 dp.
    static constexpr float kCanvasPerDp = 1.5f;

    /// Builds the (hidden) widgets in `engine` and shows `sdk`'s current state. `sdk` must outlive the
    /// overlay.
    AdsOverlayUi(Engine& engine, AdsSdkModel& sdk);
    /// Removes the widgets (at the end of the frame); their buttons do nothing from now on.
    ~AdsOverlayUi() override;
    AdsOverlayUi(const AdsOverlayUi&) = delete;
    AdsOverlayUi& operator=(const AdsOverlayUi&) = delete;

    /// Reads the SDK's state and updates the widgets now (it happens every frame by itself).
    void refresh();

    // --- AdsOverlay ---
    void drawAds(const AdsScreenState& state) override;

    // --- what is shown (for tests and tools); nullptr when the overlay's objects are gone ---
    /// The object every overlay widget is under.
    GameObject* root() const;
    /// The panel drawn for the i-th visible banner (creation order), or nullptr.
    GameObject* bannerPanel(std::size_t i) const;
    std::size_t visibleBanners() const { return shownBanners_; }
    /// The full-screen ad's panel and its close button.
    GameObject* fullScreenPanel() const;
    ui::Button* fullScreenCloseButton() const;
    /// The consent form's panel and its close button.
    GameObject* consentPanel() const;
    ui::Button* consentCloseButton() const;

private:
    struct BannerView {
        Ref<GameObject> panel;
        Ref<GameObject> label;
    };
    void build();
    BannerView makeBannerView();

    Engine& engine_;
    AdsSdkModel& sdk_;
    Ref<GameObject> root_;
    Ref<GameObject> fullScreen_;
    Ref<GameObject> fullScreenTitle_;
    Ref<GameObject> fullScreenDetail_;
    Ref<ui::Button> fullScreenClose_;
    Ref<GameObject> consent_;
    Ref<ui::Button> consentClose_;
    Ref<GameObject> bannerLayer_;
    std::vector<BannerView> banners_;
    std::vector<Ref<AdsOverlayHook>> hooks_;  // the frame driver and the close buttons' actions
    std::size_t shownBanners_ = 0;
};

/// Attaches an overlay that draws `sdk`'s stand-in ads in `engine`'s UI (any UI system draws and
/// routes it). Keep the result while the SDK is in use; destroy it before the engine and the SDK.
std::unique_ptr<AdsOverlayUi> attachAdsOverlay(Engine& engine, AdsSdkModel& sdk);

}  // namespace ob
