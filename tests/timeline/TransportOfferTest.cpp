// SPDX-License-Identifier: GPL-3.0-or-later
// Music decoded once on the side is taken by the next load of its path instead of a second
// decode, and only by that one.
#include <gtest/gtest.h>

#include "timeline/AudioDecoder.h"
#include "timeline/Transport.h"

TEST(Transport, TheNextLoadOfAPathTakesTheMusicOfferedForIt)
{
    auto music = std::make_shared<DecodedAudio>();
    music->samples.assign(2 * 1000, 7);
    // No such file exists: a load that decoded would fail.
    const std::string path = "/nonexistent/offered.wav";

    Transport transport;
    transport.offerDecoded(path, music);
    EXPECT_FALSE(transport.load("/nonexistent/other.wav"));  // another path drops the offer
    EXPECT_FALSE(transport.load(path));

    transport.offerDecoded(path, music);
    ASSERT_TRUE(transport.load(path));
    EXPECT_EQ(transport.music(), music);
    EXPECT_EQ(transport.length(), 1000);
    EXPECT_FALSE(transport.load(path));  // taken once
}
