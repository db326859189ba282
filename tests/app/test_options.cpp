// The program's command line.
#include <gtest/gtest.h>

#include "app/options.h"

using ob::app::Options;
using ob::app::parseOptions;

// Checks parseOptions from both sides: a full argument list must land in the matching fields of
// Options, and each bad list in a table must be refused with a message that tells the user why.
TEST(Options, ReadsEveryOption) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions(
        {"--headless", "--scene", "x.yaml", "--frames", "120", "--fixed-dt", "0.02", "--trace", "--prefs",
         "/tmp/p.sqlite", "--log-level", "debug", "--seed", "42", "--size", "2400x1080", "--autoplay"},
        o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "x.yaml");
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.prefsPath, "/tmp/p.sqlite");
    EXPECT_EQ(o.logLevel, ob::LogLevel::Debug);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 2400);
    EXPECT_EQ(o.height, 1080);
}

TEST(Options, RefusesBadInputWithAReason) {
    // The phrase is only a part of the expected message, so the wording around it can change
    // without breaking the case.
    struct Case {
        std::vector<std::string> args;
        const char* phrase;
    };
    // The range (0, 1] leaves out 0 itself, and nan compares false with both ends, so it needs a
    // check that it cannot slip through. 10x10 is well formed but still refused, with the same
    // phrase as a malformed size.
    const Case cases[] = {
        {{"--frames"}, "needs a value"},
        {{"--frames", "ten"}, "whole number of frames"},
        {{"--frames", "-3"}, "whole number of frames"},
        {{"--fixed-dt", "0"}, "seconds in (0, 1]"},
        {{"--fixed-dt", "nan"}, "seconds in (0, 1]"},
        {{"--log-level", "loud"}, "--log-level takes"},
        {{"--wat"}, "unknown option \"--wat\""},
        {{"--size", "1280"}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "WIDTHxHEIGHT"},
        {{"--prefs", ""}, "--prefs needs a path, not an empty value"},
        {{"--scene", ""}, "--scene needs a path"},
        {{"--assets", ""}, "--assets needs a path"},
        {{"--input-script", ""}, "--input-script needs a path"},
        {{"--font", ""}, "--font needs a path"},
        {{"--screenshot", ""}, "--screenshot needs a path"},
        {{"--export-sounds", ""}, "--export-sounds needs a path"},
        {{"--assets", "/no/such/assets"}, "--assets /no/such/assets: no such folder"},
    };
    for (const Case& c : cases) {
        // Options and error are new for each case, so a message from an earlier one cannot satisfy
        // a later one.
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.phrase), std::string::npos) << error;
    }
}
