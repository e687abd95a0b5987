// SPDX-License-Identifier: GPL-3.0-or-later
// The timing tags are written in plain decimals however extreme their values: the games and other
// tools read no exponent ("1.5e+06" would be read as 1.5).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/Numbers.h"
#include "songfile/SmTimingParts.h"
#include "support/WorkspaceSession.h"

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a tag as written, up to its ";".
std::string tagOf(const std::string& text, const std::string& tag)
{
    const size_t at = text.find(tag);
    if (at == std::string::npos)
        return "";
    const size_t from = at + tag.size();
    return text.substr(from, text.find(';', from) - from);
}

}  // namespace

TEST(PlainTimingNumbers, SignificantDigitsAreWrittenWithoutAnExponent)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {120.0, 6, "120"},
        {400.0 / 3.0, 6, "133.333"},
        {2646000.0, 6, "2646000"},
        {1234567.0, 6, "1234567"}, // a whole part keeps all its digits
        {0.00001, 6, "0.00001"},
        {-0.000022675736961451248, 17, "-0.000022675736961451248"},
        {0.5, 6, "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = smtiming::generalText(c.value, c.digits);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(readDecimal(text), readDecimal(c.text));
    }
    // The largest double: all 309 digits of its integer part.
    const std::string largest = smtiming::generalText(1.7976931348623157e308, 17);
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(readDecimal(largest), 1.7976931348623157e308);
}

TEST(PlainTimingNumbers, ExtremeTimingSurvivesAnEditedSaveInPlainDecimals)
{
    struct Case {
        const char* name;
        std::string song;                // read from a file; empty: the markers below
        std::vector<SamplePos> markers;  // laid out in the editor
    };
    const Case cases[] = {
        // One sample a beat: 2646000 BPM, then a few beats of an even tempo.
        {"one sample a beat", "", {0, 1, 2, 3, 22053, 44103}},
        {"two samples a beat", "", {100, 102, 104, 22154, 44204}},
        // A stretch of an enormous tempo inside one interval, and a long stop.
        {"enormous tempo between beats",
         songText("#OFFSET:0.000;\r\n#BPMS:0.000=120,2.500=9000000,2.750=120;\r\n#STOPS:4.000=7.5;"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceSession session;
        session.writeMusic(44100 * 20);
        if (c.song.empty()) {
            session.read(songText("#OFFSET:0.000;\r\n#BPMS:0.000=120;"));
            session.chart().beats.clear();
            session.chart().tempoProfiles.clear();
            session.beatsAt(c.markers);
        } else {
            ASSERT_TRUE(session.read(c.song));
        }
        session.chart().noteEdit(true);  // the tempo is written from the markers
        const std::vector<SamplePos> markers = session.markers();
        const auto stops = session.stops();
        const std::string path = session.dir.file("extreme.sm");
        ASSERT_TRUE(session.workspace->writeSong(path));
        const std::string text = fileText(path);
        for (const char* tag : {"#OFFSET:", "#BPMS:", "#STOPS:"}) {
            const std::string value = tagOf(text, tag);
            EXPECT_EQ(value.find_first_of("eE"), std::string::npos) << value;
        }
        ASSERT_TRUE(session.workspace->readSong(path));
        // The read adds the beats the tempo implies around the markers: the saved ones are a run.
        const std::vector<SamplePos> read = session.markers();
        const auto first = std::find(read.begin(), read.end(), markers.front());
        ASSERT_GE(read.end() - first, static_cast<std::ptrdiff_t>(markers.size()));
        EXPECT_EQ(std::vector<SamplePos>(first, first + static_cast<std::ptrdiff_t>(markers.size())), markers);
        EXPECT_EQ(session.stops(), stops);
    }
}
