// The escaping of the feedback mail's subject and body.
#include <gtest/gtest.h>

#include "game/ads/my_escape_url.h"

namespace {

TEST(MyEscapeURL, SpacesBecomePercentTwentyAndEverythingOutsideTheUnreservedSetIsEscaped) {
    const std::pair<std::string, std::string> vectors[] = {
        {"My App Rate Us FeedBack", "My%20App%20Rate%20Us%20FeedBack"},
        {"Write Your FeedBack Here", "Write%20Your%20FeedBack%20Here"},
        {"Outbreak Rate Us FeedBack", "Outbreak%20Rate%20Us%20FeedBack"},
        {"a+b c", "a%2Bb%20c"},  // a plus of the input stays a plus
        {"100% & more?=#/", "100%25%20%26%20more%3F%3D%23%2F"},
        {"keep-this_one.as~is09AZ", "keep-this_one.as~is09AZ"},
        {"caf\xC3\xA9", "caf%C3%A9"},  // UTF-8 bytes, one escape each
        {"", ""},
    };
    for (const auto& [in, out] : vectors) EXPECT_EQ(MyEscapeURL(in), out) << '"' << in << '"';
}

}  // namespace
