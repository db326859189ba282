// The stand-in SDKs: the simulated one answers from its own thread, in order, and fails on request; the
// null one answers at once or never.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ads/null_ads_sdk.h"
#include "engine/platform/ads/simulated_ads_sdk.h"

namespace {

// A minute for each delay, far longer than a test runs, so answers wait until deliverPendingNow
// forces them out. The states between two steps can then be checked without depending on the
// machine's speed.
ob::SimulatedAdsDef slow() {
    ob::SimulatedAdsDef def;
    def.initDelayMs = def.loadDelayMs = def.showDelayMs = def.closeDelayMs = 60'000;
    return def;
}

TEST(SimulatedAdsSdk, AnswersComeFromItsWorkerThreadInTheOrderAsked) {
    ob::SimulatedAdsSdk sdk(slow());
    std::vector<std::string> heard;  // written on the worker only, read after deliverPendingNow
    std::vector<std::thread::id> threads;
    ob::AdHandle ad;
    sdk.initialize([&] {
        heard.push_back("initialised");
        threads.push_back(std::this_thread::get_id());
    });
    // Asked for while initialising is still pending, so the order in heard shows that the second
    // request waits its turn behind the first.
    sdk.loadInterstitial("unit/i", [&](ob::AdHandle a, const ob::AdError& e) {
        heard.push_back(e.failed() ? "load failed" : "loaded");
        threads.push_back(std::this_thread::get_id());
        ad = a;
    });
    EXPECT_FALSE(sdk.initialized()) << "initialising takes its delay";
    sdk.deliverPendingNow();
    EXPECT_TRUE(sdk.initialized());
    ASSERT_EQ(heard, (std::vector<std::string>{"initialised", "loaded"}));
    // Comparing with workerId as well rules out a new thread for each answer; being off the
    // calling thread would not be enough.
    for (std::thread::id t : threads) {
        EXPECT_NE(t, std::this_thread::get_id());
        EXPECT_EQ(t, sdk.workerId());
    }

    ob::FullScreenEvents events;
    events.opened = [&] { heard.push_back("opened"); };
    events.closed = [&] { heard.push_back("closed"); };
    sdk.setFullScreenEvents(ad, events);
    bool covered = false;
    sdk.setAppPauseOnBackground(true);
    // With pausing in the background switched on, the cover reports enclose the ad's own events:
    // covered comes before opened, and uncovered after closed.
    sdk.setAppCoveredHandler([&](bool c) {
        covered = c;
        heard.push_back(c ? "covered" : "uncovered");
    });
    ASSERT_TRUE(sdk.canShow(ad));
    sdk.showInterstitial(ad);
    EXPECT_FALSE(sdk.canShow(ad)) << "an ad is shown at most once";
    sdk.deliverPendingNow();
    EXPECT_TRUE(sdk.screenState().fullScreenShowing);
    EXPECT_TRUE(covered);
    sdk.closeFullScreen();
    sdk.closeFullScreen();  // a second press finds nothing up
    sdk.deliverPendingNow();
    EXPECT_FALSE(sdk.screenState().fullScreenShowing);
    // The whole list is compared, so an answer to the second close would show up here as an extra
    // entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"initialised", "loaded", "covered", "opened", "closed",
                                               "uncovered"}));
}

TEST(SimulatedAdsSdk, ToldToFailItReportsNoFillAndFailedPresentations) {
    ob::SimulatedAdsSdk sdk(slow());
    ob::AdError loadError;
    sdk.setFailLoads(true);
    sdk.loadRewarded("unit/r", [&](ob::AdHandle a, const ob::AdError& e) {
        EXPECT_FALSE(a);
        loadError = e;
    });
    sdk.deliverPendingNow();
    EXPECT_TRUE(loadError.failed());

    // Loading has to work again first, since only an ad that has loaded can fail to be presented.
    sdk.setFailLoads(false);
    sdk.setFailShows(true);
    ob::AdHandle ad;
    sdk.loadRewarded("unit/r", [&](ob::AdHandle a, const ob::AdError&) { ad = a; });
    sdk.deliverPendingNow();
    ASSERT_TRUE(ad);
    bool failed = false, earned = false;
    ob::FullScreenEvents events;
    events.failedToShow = [&](const ob::AdError& e) { failed = e.failed(); };
    sdk.setFullScreenEvents(ad, events);
    sdk.showRewarded(ad, [&](const ob::Reward&) { earned = true; });
    sdk.deliverPendingNow();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(earned);
    EXPECT_FALSE(sdk.screenState().fullScreenShowing);
    EXPECT_FALSE(sdk.canShow(ad)) << "a failed presentation uses the ad up";
}

// Opening the ad is what queues its automatic close. A single deliverPendingNow also delivers
// answers queued while it runs, so the ad is opened, rewarded and closed within one call, whatever
// the delay set here.
TEST(SimulatedAdsSdk, AnAdLeftAloneClosesByItselfWhenToldTo) {
    ob::SimulatedAdsDef def = slow();
    def.autoCloseMs = 60'000;
    ob::SimulatedAdsSdk sdk(def);
    ob::AdHandle ad;
    sdk.loadRewarded("unit/r", [&](ob::AdHandle a, const ob::AdError&) { ad = a; });
    sdk.deliverPendingNow();
    ob::Reward got;
    sdk.showRewarded(ad, [&](const ob::Reward& r) { got = r; });
    sdk.deliverPendingNow();  // opened, then the close it causes
    EXPECT_FALSE(sdk.screenState().fullScreenShowing);
    EXPECT_GT(got.amount, 0) << "the reward comes before the close";
}

TEST(SimulatedAdsSdk, StoppingWithAnswersPendingDeliversNoneOfThem) {
    // Declared outside the block so that it outlives the SDK, whose destructor runs at the closing
    // brace. It is atomic because a callback would write it from the worker thread.
    std::atomic<bool> called{false};
    {
        ob::SimulatedAdsSdk sdk(slow());
        sdk.initialize([&] { called = true; });
        // Makes sure that an answer is really waiting; without one, the check after the block
        // would prove nothing.
        EXPECT_EQ(sdk.pendingCount(), 1u);
    }
    EXPECT_FALSE(called);
}

TEST(NullAdsSdk, AnswersAtOnceOnTheCallingThreadOrNever) {
    // When it answers, the callbacks run inside the calls themselves, so plain locals can be read
    // straight afterwards with no delivery step. When it does not, the callbacks are never run and
    // the SDK stays uninitialised.
    for (bool answers : {false, true}) {
        ob::NullAdsSdk sdk(ob::NullAdsDef{answers});
        std::thread::id thread;
        bool loaded = false;
        sdk.initialize([&] { thread = std::this_thread::get_id(); });
        sdk.loadInterstitial("unit/i", [&](ob::AdHandle a, const ob::AdError&) { loaded = bool(a); });
        EXPECT_EQ(sdk.initialized(), answers);
        EXPECT_EQ(loaded, answers);
        if (answers) {
            EXPECT_EQ(thread, std::this_thread::get_id());
        }
    }
}

}  // namespace
