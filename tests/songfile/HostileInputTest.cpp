// SPDX-License-Identifier: GPL-3.0-or-later
// Input far beyond any real song is refused with a message that names the limit, before the
// reader's memory grows with it; input just inside the limits still reads.
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"
#include "songfile/SmLimits.h"

namespace {

std::string repeated(const std::string& piece, size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string chartOf(const std::string& notes)
{
    return "#NOTES:dance-single: :Easy:1:0,0,0,0,0:" + notes + ";\n";
}

}  // namespace

TEST(HostileInput, BeyondALimitTheFileIsRefusedWithThatLimit)
{
    using namespace smlimits;
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const std::string tempo = "#BPMS:0=120;\n";
    const Case cases[] = {
        {"measures", tempo + chartOf(repeated("0000,", MaxMeasures) + "0000"),
         "The song file has more than 100,000 measures in one chart, far beyond any real song: it is not read."},
        {"tempo entries", "#BPMS:0=120" + repeated(",1=120", MaxTempoEntries) + ";",
         "The song file has more than 100,000 tempo entries (#BPMS), far beyond any real song: it is not read."},
        // Several statements count together; a list of bare commas counts its items.
        {"tempo entries in two statements", "#BPMS:" + repeated("0=120,", MaxTempoEntries / 2) + ";#BPMS:" +
                                                repeated("0=120,", MaxTempoEntries / 2) + "0=1;",
         "The song file has more than 100,000 tempo entries (#BPMS), far beyond any real song: it is not read."},
        {"stop entries", tempo + "#STOPS:" + repeated(",", 4 * MaxTempoEntries) + ";",
         "The song file has more than 100,000 stop entries (#STOPS), far beyond any real song: it is not read."},
        {"a header value", tempo + "#TITLE:" + std::string(MaxHeaderValueBytes + 1, 'x') + ";",
         "The song file has more than 65,536 bytes in its #TITLE value, far beyond any real song: it is not read."},
        {"statements", tempo + repeated("#X:1;", MaxStatements),
         "The song file has more than 250,000 statements, far beyond any real song: it is not read."},
    };
    for (const Case& c : cases) {
        WorkspaceSession session;
        EXPECT_FALSE(session.read(c.text)) << c.what;
        EXPECT_EQ(session.messageTexts(), std::vector<std::string>{c.message}) << c.what;
    }
}

TEST(HostileInput, OnlyTheHeaderValueTakenIsLimited)
{
    WorkspaceSession session;
    const std::string title(smlimits::MaxHeaderValueBytes, 't');
    // The first #TITLE is the title; a longer one after it is not taken, and costs nothing.
    ASSERT_TRUE(session.read("#BPMS:0=120;\n#TITLE:" + title + ";\n#TITLE:" + std::string(1'000'000, 'x') + ";"));
    EXPECT_EQ(session.info().title, title);
}

TEST(HostileInput, AFileBeyondTheSizeLimitIsNotReadInWhole)
{
    WorkspaceSession session;
    EXPECT_FALSE(session.read("#BPMS:0=120;\n#TITLE:" + std::string(smlimits::MaxFileBytes, 'x') + ";"));
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{"The song file \"" + session.dir.file("song.sm") +
                                                           "\" is larger than 32 MB, far beyond any real song: it is "
                                                           "not read."});
    // An endless file (a device) ends at the limit too.
    EXPECT_FALSE(session.workspace->readSong("/dev/zero"));
}

TEST(HostileInput, ColonsAndCommasInOneChartCostNoMoreThanTheirLimit)
{
    WorkspaceSession session;
    // Ten million colons cut no further than the seventh field.
    EXPECT_FALSE(session.read("#BPMS:0=120;\n#NOTES:" + std::string(10'000'000, ':') + ";"));
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{"Error Reading Level Data."});
    // Commas in the radar field: only the first five values matter.
    EXPECT_TRUE(session.read("#BPMS:0=120;\n#NOTES:dance-single: :Easy:1:1,2,3,4,5" + std::string(1'000'000, ',') +
                             ":0000;"));
}

TEST(HostileInput, ATempoThatMarksNearlyEverySampleIsRefusedButAShortStretchReads)
{
    WorkspaceSession session;
    session.writeMusic(12 * 44100);
    // One beat per sample: 529,200 markers.
    EXPECT_FALSE(session.read(songText("#OFFSET:0;#BPMS:0=2646000;")));
    EXPECT_EQ(session.messageTexts(),
              std::vector<std::string>{"The song file has more than 500,000 beat markers from its tempo, far beyond "
                                       "any real song: it is not read."});
    // Gimmick charts jump ahead with a beat or two at a huge tempo; real ones go to thousands of BPM.
    EXPECT_TRUE(session.read(songText("#OFFSET:0;#BPMS:0=150,8=1000000,10=2720,12=150;")));
    EXPECT_TRUE(session.messageTexts().empty());
    EXPECT_GT(session.markers().size(), 20u);
    EXPECT_LT(session.markers().size(), 40u);
}

TEST(HostileInput, ManySectionsAndStopsAtOneBeatReadAsBefore)
{
    WorkspaceSession session;
    session.writeMusic(4 * 44100);
    // Later sections for a slot take its place; the last one is the chart.
    std::string text = songText("#OFFSET:0;#BPMS:0=120;#STOPS:1=0.5,1=0.25,1=0.25;");
    for (int i = 0; i < 1000; ++i)
        text += chartOf(i == 999 ? "0100" : "1000");
    ASSERT_TRUE(session.read(text));
    EXPECT_EQ(session.arrows(), std::vector<std::string>{"1@1"});
    // Stops at one beat follow each other in file order.
    EXPECT_EQ(session.stops(), (std::vector<std::pair<SamplePos, SamplePos>>{
                                   {22050, 44100}, {44100, 55125}, {55125, 66150}}));
}
