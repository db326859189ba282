// The platform services around the ads: opening addresses without a shell, the Android bridge's desktop
// form, and the settings file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/ads/android_bridge.h"
#include "engine/platform/ads/open_url.h"
#include "engine/platform/ads/platform_settings.h"

namespace {

// --- openUrl ---

class OpenUrl : public ::testing::Test {
protected:
    // The launcher and the opener's name are shared by the whole process. The recorder put in here
    // starts nothing and reports success, so the tests see exactly what would have been run.
    OpenUrl() {
        ob::setProgramLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    ~OpenUrl() override {
        // An empty function brings back the built-in launcher, which the OpenUrlSpawn test needs
        // to start real programs.
        ob::setProgramLauncher({});
        ob::setUrlOpenerProgram("xdg-open");
    }
    // One entry per launch, each the complete argument list with the program first.
    std::vector<std::vector<std::string>> launched;
};

TEST_F(OpenUrl, HandsTheAddressToTheDesktopOpenerAsOneArgument) {
    const std::string store = "https://play.google.com/store/apps/details?id=com.outbreak.zombieshooter";
    // Full of shell syntax on purpose: a semicolon, a command substitution and backticks. The
    // launcher receives a list of arguments and not a command line, so all of it remains plain
    // text within one argument.
    const std::string mail = "mailto:feedback@outbreak-game.example?subject=A%20B&body=x;$(reboot)`id`";
    EXPECT_EQ(ob::openUrl(store), ob::OpenUrlStatus::Opened);
    EXPECT_EQ(ob::openUrl(mail), ob::OpenUrlStatus::Opened);
    EXPECT_EQ(ob::openUrl("HTTP://EXAMPLE.COM"), ob::OpenUrlStatus::Opened) << "schemes in any case";
    ASSERT_EQ(launched.size(), 3u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", store}));
    EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", mail})) << "shell characters pass untouched";
}

TEST_F(OpenUrl, RefusesEverySchemeButWebAndMailAndAnyControlCharacter) {
    // The near misses matter most: "httpx" only begins like an allowed scheme, "-h" would reach
    // the opener as an option, a leading space keeps the scheme from standing first, and "mailto"
    // lacks its colon. A space inside the address is refused just like a line break.
    for (const std::string url :
         {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "httpx://example.com", "-h",
          "--help https://example.com", " https://example.com", "https://example.com/\nrm -rf /",
          "https://example.com/a b", "mailto"}) {
        EXPECT_EQ(ob::openUrl(url), ob::OpenUrlStatus::Refused) << '"' << url << '"';
    }
    EXPECT_TRUE(launched.empty());
}

// Runs real processes through the built-in launcher. A program that cannot be started has to be
// reported by the same call. The opener's name is put back by hand, as no fixture does it here.
TEST(OpenUrlSpawn, StartsTheOpenerProgramOrReportsThatItCannot) {
    ob::setUrlOpenerProgram("true");  // found on PATH, takes the address and ends
    EXPECT_EQ(ob::openUrl("https://example.com"), ob::OpenUrlStatus::Opened);
    ob::setUrlOpenerProgram("/nonexistent/opener");
    EXPECT_EQ(ob::openUrl("https://example.com"), ob::OpenUrlStatus::Failed);
    ob::setUrlOpenerProgram("xdg-open");
}

// --- Android bridge ---

TEST(AndroidBridge, TheDesktopFormAnswersFromItsSettingsAndExitsThroughTheEngine) {
    EXPECT_FALSE(ob::android::bridge().isAndroid());
    EXPECT_EQ(ob::android::bridge().sdkInt(), 0);

    ob::Engine engine;
    ob::DesktopAndroidBridge phone({true, 28});
    ob::android::setBridge(&phone);
    EXPECT_TRUE(ob::android::bridge().isAndroid());
    EXPECT_EQ(ob::android::bridge().sdkInt(), 28);
    // On the desktop this does not end the process: it asks the engine to quit and records the
    // status, so the test can go on.
    ob::android::bridge().systemExit(0);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(phone.exitCalls(), 1);
    EXPECT_EQ(phone.lastExitStatus(), 0);
    // The bridge is held by pointer and phone is a local, so it has to be taken out before phone
    // goes out of scope.
    ob::android::setBridge(nullptr);

    // The first engine still exists and has already been asked to quit, so this shows that the
    // request reaches the newer one.
    ob::Engine other;
    ob::quitApplication();
    EXPECT_TRUE(other.quitRequested());
}

// --- settings file ---

TEST(PlatformSettings, TheShippedFileHasEverySetting) {
    ob::PlatformSettings s;
    std::string error;
    ASSERT_TRUE(
        ob::readPlatformSettings(std::string(OB_SOURCE_DIR) + "/assets/config/platform.yaml", s, error))
        << error;
    // The list is kept by hand: a setting added to the struct is checked only once it is added
    // here too.
    for (const std::string* v :
         {&s.bannerId, &s.mediumRectangleId, &s.interstitialId, &s.rewardedId, &s.privacyPolicyUrl,
          &s.storeHost, &s.feedbackAddress, &s.productName, &s.applicationId})
        EXPECT_FALSE(v->empty());
    EXPECT_EQ(s.storeHost, "https://play.google.com");
    EXPECT_TRUE(ob::isOpenableUrl(s.privacyPolicyUrl));
}

struct BadFile {
    const char* text;
    const char* where;  // "line:column" expected in the message
    const char* what;
};

TEST(PlatformSettings, AMalformedFileIsRejectedWithItsPlace) {
    const std::string ok =
        "ads: {banner: a, mediumRectangle: b, interstitial: c, rewarded: d}\n"
        "app: {productName: P, identifier: com.p}\n";
    // A missing key is reported at the mapping's opening brace, column 8 after "links: ". An
    // unknown key is reported where it begins, column 54, and a value of the wrong kind where that
    // value begins, column 24 for "[x]".
    const BadFile cases[] = {
        {"links: {privacyPolicy: x, storeHost: y}\n", ":1:8:", "missing \"feedback\""},
        {"links: {privacyPolicy: x, storeHost: y, feedback: z, extra: 1}\n",
         ":1:54:", "unknown key \"extra\""},
        {"links: {privacyPolicy: [x], storeHost: y, feedback: z}\n", ":1:24:", "links.privacyPolicy"},
        {"links: 3\n", ":1:8:", "should be a mapping"},
    };
    const std::string file = testing::TempDir() + "platform_settings_test.yaml";
    for (const BadFile& c : cases) {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before it is read.
        std::ofstream(file) << c.text << ok;
        ob::PlatformSettings s;
        s.storeHost = "kept";
        std::string error;
        EXPECT_FALSE(ob::readPlatformSettings(file, s, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        EXPECT_EQ(s.storeHost, "kept") << "a failed read changes nothing";
    }
    std::remove(file.c_str());

    ob::PlatformSettings s;
    std::string error;
    // This device never reaches an end, so the kind of file has to be checked before any reading
    // starts.
    EXPECT_FALSE(ob::readPlatformSettings("/dev/zero", s, error));
    EXPECT_EQ(error, "/dev/zero:1:1: cannot read the file: it is not a regular file") << "refused unread";
}

}  // namespace
