// The ads manager: start-up on the main thread, banners, interstitial alternation, the rewarded flow and
// its failures, time stopped behind full-screen ads and in the background, and one manager per process.
#include <thread>

#include "ads_fixture.h"

using namespace adstest;

namespace {

// Takes both banner views from before the SDK's start to loaded. The two show calls made too early
// leave nothing behind: once the SDK is ready both views exist but stay hidden, so a screen has to
// ask again.
TEST_F(AdsTest, BannersWaitForTheSdkThenStartHiddenWhereTheScreensExpectThem) {
    AdsManager& m = createManager();
    m.showBanner();
    m.showRectangularBanner();
    EXPECT_TRUE(screen().banners.empty()) << "before the SDK has initialised nothing is made or shown";

    // The answer is delivered on the SDK's own thread, so the flag is still false when this call
    // returns. Only the next frame lets the main thread take the completion up, and checking on
    // both sides of that frame is what proves the hand-over.
    sdk->deliverPendingNow();
    EXPECT_FALSE(AdsManager::isAdmobInit) << "the SDK answered on its own thread; nothing runs there";
    frames(1);
    ASSERT_TRUE(AdsManager::isAdmobInit) << "the completion ran on the main thread in the next frame";
    settle();

    // A copy taken at this moment: it does not follow the show and hide calls further down, so
    // those checks fetch a new state each time.
    const ob::AdsScreenState s = screen();
    ASSERT_EQ(s.banners.size(), 2u);
    EXPECT_EQ(s.banners[0].unitId, "unit/banner");
    EXPECT_EQ(s.banners[0].position, ob::AdPosition::Top) << "the settings component puts the banner on top";
    EXPECT_EQ(s.banners[1].size, ob::BannerSize::MediumRectangle);
    EXPECT_EQ(s.banners[1].position, ob::AdPosition::BottomLeft);
    EXPECT_TRUE(s.banners[0].loaded && s.banners[1].loaded);
    EXPECT_EQ(s.visibleBanner(ob::BannerSize::Standard), nullptr) << "views start hidden";
    EXPECT_EQ(s.visibleBanner(ob::BannerSize::MediumRectangle), nullptr);

    m.showBanner();
    EXPECT_NE(screen().visibleBanner(ob::BannerSize::Standard), nullptr);
    EXPECT_EQ(screen().visibleBanner(ob::BannerSize::MediumRectangle), nullptr);
    // The rectangle goes up while the standard banner is still visible, and then only the standard
    // one is hidden. That order shows that the two views are switched independently.
    m.showRectangularBanner();
    m.hideBanner();
    EXPECT_EQ(screen().visibleBanner(ob::BannerSize::Standard), nullptr);
    EXPECT_NE(screen().visibleBanner(ob::BannerSize::MediumRectangle), nullptr);
    m.hideRectangularBanner();
    EXPECT_EQ(screen().visibleBanner(ob::BannerSize::MediumRectangle), nullptr);
}

// A call either shows the ad that is held or loads a new one, not both. Start-up has loaded one,
// so odd calls show and even calls load. The expected count uses integer division: 1 + call / 2
// gives 1, 2, 2, 3, 3 for calls 1 to 5.
TEST_F(AdsTest, InterstitialCallsAlternateBetweenShowingAndLoading) {
    AdsManager& m = readyManager();
    ASSERT_TRUE(m.interstitial) << "the start-up loads the first interstitial";
    for (int call = 1; call <= 5; ++call) {
        m.ShowInterstitail();
        settle();
        const bool shows = call % 2 == 1;
        EXPECT_EQ(screen().fullScreenShowing, shows) << "call " << call;
        EXPECT_EQ(sdk->counts().interstitialLoads, 1 + call / 2) << "call " << call;
        // Closing the ad clears the screen for the next, even call. Otherwise a leftover ad would
        // still be showing when that call is expected to load only.
        if (shows) {
            sdk->closeFullScreen();
            settle();
        }
    }
}

TEST_F(AdsTest, AFailedInterstitialLoadKeepsNothingAndTheNextCallLoadsAgain) {
    // Must be set before readyManager, which already runs the start-up load. That failed load and
    // the one made by the first call add up to the two counted below.
    sdk->setFailLoads(true);
    AdsManager& m = readyManager();
    EXPECT_FALSE(m.interstitial);
    m.ShowInterstitail();
    settle();
    EXPECT_FALSE(screen().fullScreenShowing);
    EXPECT_EQ(sdk->counts().interstitialLoads, 2) << "one load per call, no retries in between";

    // The manager still holds no ad at this point, so recovering takes two calls: one to load and
    // one to show.
    sdk->setFailLoads(false);
    m.ShowInterstitail();  // loads
    settle();
    m.ShowInterstitail();  // shows
    settle();
    EXPECT_TRUE(screen().fullScreenShowing);
}

// One row for both pause suites: whether a pause screen is already up, and the time scale expected
// once the ad or the background is gone. With no pause screen time returns to 1; with one it stays
// at 0, because the player has not left that screen yet.
struct CoverCase {
    bool pauseScreenUp;
    float afterClose;
};

// Adds the parameter to the shared fixture. BackgroundPause uses the same rows but needs a class
// of its own, since gtest instantiates a parameterised suite by its fixture's name.
class FullScreenPause : public AdsTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(FullScreenPause, TheGameStopsBehindTheAdAndResumesOnCloseUnlessAPauseScreenIsUp) {
    AdsManager& m = readyManager();
    // The flag is set by hand while time still runs at 1, so the stop seen below comes from the
    // ad. The flag only decides what closing does.
    m.IsAlreadyPaused = GetParam().pauseScreenUp;
    ASSERT_EQ(timeScale(), 1.0f);
    m.ShowInterstitail();
    settle();
    ASSERT_TRUE(screen().fullScreenShowing);
    EXPECT_EQ(timeScale(), 0.0f);
    frames(30);
    EXPECT_EQ(timeScale(), 0.0f) << "stays stopped while the ad is up";

    sdk->closeFullScreen();
    settle();
    EXPECT_FALSE(screen().fullScreenShowing);
    EXPECT_EQ(timeScale(), GetParam().afterClose);
}

INSTANTIATE_TEST_SUITE_P(Ads, FullScreenPause,
                         ::testing::Values(CoverCase{false, 1.0f}, CoverCase{true, 0.0f}));

class BackgroundPause : public AdsTest, public ::testing::WithParamInterface<CoverCase> {};

// No frame runs between sendAppPause and the checks, so the manager has to change the time scale
// within the call itself.
TEST_P(BackgroundPause, BackgroundStopsTimeAndReturningResumesOnlyWithoutAPauseScreen) {
    AdsManager& m = createManager();
    m.IsAlreadyPaused = GetParam().pauseScreenUp;
    engine.sendAppPause(true);
    EXPECT_EQ(timeScale(), 0.0f);
    engine.sendAppPause(false);
    EXPECT_EQ(timeScale(), GetParam().afterClose);
}

INSTANTIATE_TEST_SUITE_P(Ads, BackgroundPause,
                         ::testing::Values(CoverCase{false, 1.0f}, CoverCase{true, 0.0f}));

// --- rewarded ---

class RewardedTest : public AdsTest {
protected:
    /// Binds the manager's reward response to a probe, as scene data would.
    RewardProbe& bindReward(AdsManager& m) {
        RewardProbe& probe = engine.createObject("Wallet").addComponent<RewardProbe>();
        // The action is built by hand: the probe as its target, and Grant looked up by name. The
        // lookup result is used at once, so the probe's type must be registered under exactly this
        // name.
        ob::BoundAction a;
        a.target.setObject(&probe);
        a.operation = ob::Registry::instance().find("AdsTestRewardProbe")->findOperation("Grant");
        m.onRewardEarned.actions.push_back(a);
        return probe;
    }
};

// A request that shows an ad takes two round trips to the SDK, first the load and then the
// presentation, hence the two settles after it. The probe's hits tell whether the reward came
// through, and how often.
TEST_F(RewardedTest, ARequestLoadsAndShowsAFreshAdAndTheEarnedRewardReachesTheGame) {
    AdsManager& m = readyManager();
    RewardProbe& wallet = bindReward(m);
    m.ShowAdmobRewardedVideoAds("revive");
    settle();  // loaded, kept, shown
    settle();  // opened
    ob::AdsScreenState s = screen();
    ASSERT_TRUE(s.fullScreenShowing);
    EXPECT_EQ(s.fullScreenKind, ob::FullScreenKind::Rewarded);
    EXPECT_EQ(s.fullScreenUnitId, "unit/rewarded");
    EXPECT_EQ(timeScale(), 0.0f);
    // Kept beyond the close, to compare with the ad that the later request gets.
    const ob::AdHandle first = s.fullScreenAd;

    // Replaces the recorded "revive" while the ad asked for with it is still up; the ad itself is
    // left alone.
    m.ShowAdmobRewardedVideoAds("double cash");
    settle();
    EXPECT_EQ(m.getValue, "double cash");
    EXPECT_EQ(sdk->counts().rewardedLoads, 1) << "a request while one is up only records its value";

    // Two requests were made but only one ad was shown, so one hit is expected.
    sdk->closeFullScreen();
    settle();
    EXPECT_EQ(wallet.hits, 1);
    EXPECT_FALSE(AdsManager::isShowRewardedVideo) << "closing allows the next request";
    EXPECT_EQ(timeScale(), 1.0f);

    m.ShowAdmobRewardedVideoAds("revive");
    settle();
    settle();
    s = screen();
    ASSERT_TRUE(s.fullScreenShowing);
    EXPECT_NE(s.fullScreenAd, first) << "every request gets a newly loaded ad";
    EXPECT_EQ(sdk->counts().rewardedLoads, 2);
}

// The stage at which a request fails. The name becomes the suffix of the generated test, so it
// must be unique and hold only letters, digits or underscores.
struct RewardFailure {
    const char* name;
    bool failLoad;
    bool failShow;
};

class RewardedFailure : public RewardedTest, public ::testing::WithParamInterface<RewardFailure> {};

TEST_P(RewardedFailure, ARequestThatShowsNoAdDoesNotBlockTheNextOne) {
    AdsManager& m = readyManager();
    RewardProbe& wallet = bindReward(m);
    sdk->setFailLoads(GetParam().failLoad);
    sdk->setFailShows(GetParam().failShow);
    // Time is stopped beforehand so that the resume after a failed presentation can be seen. With
    // the scale already at 1 that check would pass even if the manager did nothing.
    engine.time().setTimeScale(0.0f);
    m.ShowAdmobRewardedVideoAds("revive");
    settle();
    settle();
    EXPECT_FALSE(screen().fullScreenShowing);
    EXPECT_FALSE(AdsManager::isShowRewardedVideo);
    if (GetParam().failShow) {
        EXPECT_EQ(timeScale(), 1.0f) << "a failed presentation lets the game run again";
    }
    EXPECT_EQ(wallet.hits, 0);

    // Both switches are cleared whichever one the row had set, so the second request meets a
    // working SDK. Only a flag left over from the failed request could still block it.
    sdk->setFailLoads(false);
    sdk->setFailShows(false);
    m.ShowAdmobRewardedVideoAds("revive");
    settle();
    settle();
    EXPECT_TRUE(screen().fullScreenShowing) << "the next request is served";
    sdk->closeFullScreen();
    settle();
    EXPECT_EQ(wallet.hits, 1);
}

INSTANTIATE_TEST_SUITE_P(Ads, RewardedFailure,
                         ::testing::Values(RewardFailure{"Load", true, false},
                                           RewardFailure{"Presentation", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The early request must not leave isShowRewardedVideo set, or later ones would be held back as if
// an ad were up. After the settles the SDK is ready and the load count is still 0, so the request
// was not queued; the same call then works.
TEST_F(RewardedTest, ARequestBeforeTheSdkIsReadyIsDroppedNotLeftPending) {
    AdsManager& m = createManager();
    m.ShowAdmobRewardedVideoAds("revive");
    EXPECT_FALSE(AdsManager::isShowRewardedVideo);
    settle();
    settle();
    EXPECT_EQ(sdk->counts().rewardedLoads, 0);
    m.ShowAdmobRewardedVideoAds("revive");
    settle();
    settle();
    EXPECT_TRUE(screen().fullScreenShowing);
}

// --- one manager per process ---

TEST_F(AdsTest, TheManagerSurvivesReloadsAndTheReloadedScenesCopyDestroysItself) {
    AdsManager& first = readyManager();
    ASSERT_EQ(AdsManager::Instance(), &first);
    EXPECT_TRUE(first.gameObject().keepAcrossLoads());

    engine.unloadSceneObjects();  // a reload: the new scene brings its own manager
    engine.createObject("AdSettings").addComponent<AdInitialization>();
    // Held through a Ref because the object is destroyed during the test. The Ref turns false once
    // its target is gone, where a plain reference would dangle.
    ob::Ref<AdsManager> copy = &engine.createObject("AdsManager").addComponent<AdsManager>();
    settle();
    EXPECT_FALSE(copy) << "the copy is gone at the end of its first frame";
    EXPECT_EQ(AdsManager::Instance(), &first);
    EXPECT_EQ(sdk->counts().initializeCalls, 1) << "the SDK is started once per process";
    first.ShowInterstitail();
    settle();
    EXPECT_TRUE(screen().fullScreenShowing) << "the survivor still serves the screens";
}

TEST_F(AdsTest, AnAnswerForADestroyedManagerIsDropped) {
    AdsManager& m = createManager();
    engine.destroy(m.gameObject());
    // Destruction takes effect at the end of a frame, so one has to run before settle brings in
    // the SDK's answer.
    frames(1);
    settle();
    EXPECT_FALSE(AdsManager::isAdmobInit);
    EXPECT_EQ(AdsManager::Instance(), nullptr);
}

}  // namespace
