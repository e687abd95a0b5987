// SPDX-License-Identifier: GPL-3.0-or-later
// A chart's meter and description set by the user, and a chart deleted: the save writes what
// changed and leaves the other charts as read.
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"

TEST(ChartProperties, MeterAndDescriptionAreSavedAndADeletedChartIsLeftOut)
{
    const std::string editA = "#NOTES:dance-single:Edit A:Edit:12:0.1,0.2,0.3,0.4,0.5:1000\n0000\n0000\n0000\n;";
    const std::string editB = "#NOTES:dance-single:Edit B:Edit:13:0.5,0.4,0.3,0.2,0.1:0100\n0000\n0000\n0000\n;";
    const std::string text = songText("#BPMS:0=120;", "0001\r\n0000\r\n0000\r\n0000\r\n") + editA + "\r\n" + editB + "\r\n";
    WorkspaceSession session;
    session.writeMusic(441000);
    ASSERT_TRUE(session.read(text));
    ASSERT_EQ(session.sm().kept().charts[5].description, "Edit B");

    session.sm().setChartProperties(5, "120", "New: name;//x");
    session.sm().deleteChart(0);
    EXPECT_TRUE(session.sm().hasUnsavedChanges());
    EXPECT_TRUE(session.notes(0).empty());
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("saved.sm")));
    const std::string saved = audiofixtures::readBytes(session.dir.file("saved.sm"));
    EXPECT_EQ(saved.find("     Easy:"), std::string::npos) << saved;
    EXPECT_NE(saved.find(editA), std::string::npos) << saved;
    // ":", ";" and "//" stay in the description, escaped in the file.
    EXPECT_NE(saved.find("     New\\: name\\;/\\/x:\r\n     Edit:\r\n     120:\r\n     0.5,0.4,0.3,0.2,0.1:\r\n0100\r\n"),
              std::string::npos)
        << saved;

    WorkspaceSession again;
    again.writeMusic(441000);
    ASSERT_TRUE(again.read(saved, "saved.sm"));
    EXPECT_EQ(again.sm().kept().charts[5].meterText, "120");
    EXPECT_EQ(again.sm().kept().charts[5].description, "New: name;//x");
    EXPECT_EQ(again.notes(5), std::vector<std::string>{"11@1"});
    EXPECT_FALSE(again.sm().kept().charts[0].inFile);

    // A meter that is not a whole number of 1 or more is 1.
    again.sm().setChartProperties(4, "zero", "");
    EXPECT_EQ(again.sm().kept().charts[4].meterText, "1");
}
