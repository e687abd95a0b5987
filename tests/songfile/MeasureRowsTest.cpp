// SPDX-License-Identifier: GPL-3.0-or-later
// Measures of any row count, finer than every grid the writer tries first, are written back with
// every note at its exact fraction: a save never writes fewer notes than it read.
#include <gtest/gtest.h>

#include <cmath>

#include "support/WorkspaceSession.h"
#include "songfile/SmNotes.h"
#include "base/TextUtils.h"

namespace {

// One measure of `rows` rows, a note on every row, in turning columns.
std::string fullMeasure(int32_t rows)
{
    std::string text;
    for (int32_t k = 0; k < rows; ++k) {
        std::string row = "0000";
        row[static_cast<size_t>(k % 4)] = '1';
        text += row + "\n";
    }
    return text;
}

std::vector<SongNote> notesOfText(const std::string& text)
{
    std::string joined;
    for (char c : text)
        if (c != '\r' && c != '\n')
            joined += c;
    std::vector<std::string> measures;
    tokenize(joined, ",", measures);
    if (measures.empty())
        measures.push_back(joined);
    std::vector<SongNote> notes;
    EXPECT_TRUE(notesOfMeasures(measures, 4, notes));
    return notes;
}

}  // namespace

TEST(MeasureRows, FineMeasuresAreWrittenWithEveryNoteInPlace)
{
    for (const int32_t rows : {3076, 5000, 6144, 12288, 7, 3 * 4096}) {
        const std::vector<SongNote> read = notesOfText(fullMeasure(rows) + ",\n" + fullMeasure(4));
        ASSERT_EQ(read.size(), static_cast<size_t>(rows) + 4);
        std::string written;
        EXPECT_TRUE(writeMeasures(read, 4, written)) << rows;
        const std::vector<SongNote> again = notesOfText(written);
        ASSERT_EQ(again.size(), read.size()) << rows;
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_NEAR(again[i].beat, read[i].beat, 1e-9) << rows << " note " << i;
            EXPECT_EQ(again[i].column, read[i].column) << rows << " note " << i;
        }
    }
}

TEST(MeasureRows, NotesOffEveryGridAreNeverMerged)
{
    // Two notes of one column closer than a 192nd, at no fraction of a reasonable grid: both stay,
    // moved to the nearest rows of a grid fine enough to part them.
    const double odd = std::sqrt(2.0) / 10.0;
    const std::vector<SongNote> notes = {{odd, 0, '1', 0, 0}, {odd + 4e-3, 0, '1', 0, 0}};
    std::string written;
    EXPECT_FALSE(writeMeasures(notes, 4, written));
    const std::vector<SongNote> again = notesOfText(written);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NEAR(again[0].beat, odd, 4.0 / 768);
    EXPECT_NEAR(again[1].beat, odd + 4e-3, 4.0 / 768);
}

TEST(MeasureRows, ASongOfTwelveThousandRowMeasuresSavesEveryArrow)
{
    WorkspaceSession session;
    session.writeMusic(10 * 44100);
    ASSERT_TRUE(session.read(songText("#OFFSET:0;#BPMS:0=120;", fullMeasure(12288))));
    const std::vector<std::string> read = session.arrows();
    ASSERT_EQ(read.size(), 12288u);
    session.workspace->windowServices.clearMessages();
    ASSERT_TRUE(session.workspace->writeSong(session.dir.file("again.sm")));
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{"File Saved."});
    ASSERT_TRUE(session.workspace->readSong(session.dir.file("again.sm")));
    EXPECT_EQ(session.arrows(), read);
}
