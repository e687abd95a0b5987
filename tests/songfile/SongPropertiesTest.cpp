// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/WorkspaceSession.h"

// Checks the song property form on three levels: how a typed tempo is normalized, how texts
// convert between display and storage, and how a filled form is applied back to the song. In the
// last test the form is filled from a session, applied with flags that name the edited fields,
// then filled again once music and beat markers exist.
TEST(SongProperties, CustomTempoReadsLikeAtof)
{
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The leading number counts and what follows is dropped. No number, zero, a negative or an
    // overflow falls back to 100.000, while 0.0001 is positive, so it stays and merely rounds to
    // 0.000.
    const Case cases[] = {
        {"120", "120.000"}, {"120abc", "120.000"}, {"abc", "100.000"},   {"-5", "100.000"},
        {"0", "100.000"},   {"0.0001", "0.000"},   {" 99.5", "99.500"},  {"1e999", "100.000"},
        {"", "100.000"},    {"120:180", "120.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SongInfo::normalizeDisplayTempo(c.typed), c.stored) << c.typed;
}

TEST(SongProperties, TextsAreShownAsUtf8AndStoredAsTheFileCanHoldThem)
{
    EXPECT_EQ(SongInfo::displayText("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(SongInfo::displayText("Caf\xE9"), "Caf\xC3\xA9"); // Latin-1
    EXPECT_EQ(SongInfo::storedText("a;b//c///d"), "ab/c/d");
    const std::string longText = std::string(254, 'x') + "\xC3\xA9" + "y";
    EXPECT_EQ(SongInfo::storedText(longText), std::string(254, 'x')); // the two-byte letter would cross 255
    EXPECT_EQ(SongInfo::storedText(std::string(300, 'z')).size(), 255u);
}

TEST(SongProperties, FillAndApplyStoreOnlyWhatWasEdited)
{
    WorkspaceSession session;
    SongInfo& info = session.info();
    info.title = "Caf\xE9";
    info.useDefaultTempo = false;
    info.displayBpm = "120:180";

    PropertiesForm form = info.fillProperties(session.chart(), session.music().musicPath);
    EXPECT_EQ(form.title, "Caf\xC3\xA9");
    EXPECT_EQ(form.musicText, "No Music Loaded");
    EXPECT_EQ(form.tempoRange, "N/A");

    // OK without edits keeps the Latin-1 title and the tempo range text as they were.
    const auto editsBefore = info.edits;
    // With no flag set the form's texts must not be written back: "120:180" would be normalized to
    // 120.000 and the title would become UTF-8.
    info.applyProperties(form, {});
    EXPECT_EQ(info.title, "Caf\xE9");
    EXPECT_EQ(info.displayBpm, "120:180");
    EXPECT_EQ(info.edits, editsBefore);

    form.artist = "Band;";
    form.displayBpm = "150abc";
    // This setting takes effect below although no flag is set for it, unlike the two texts.
    form.useDefaultTempo = true;
    PropertiesEdits edited;
    edited.artist = true;
    edited.displayBpm = true;
    info.applyProperties(form, edited);
    EXPECT_EQ(info.artist, "Band");
    EXPECT_EQ(info.displayBpm, "150.000");
    EXPECT_TRUE(info.useDefaultTempo);
    EXPECT_GT(info.edits, editsBefore);
    EXPECT_TRUE(session.sm().hasUnsavedChanges());

    session.writeMusic(88200);
    session.workspace->musicPlayer.loadMusic(session.dir.file("song.wav"), session.dir.file("song.wav"));
    // Markers 22050 samples apart give 2646000 / 22050 = 120 BPM.
    for (SamplePos p : {0, 22050, 44100})
        session.chart().insert(AddBeatAt, p);
    session.chart().normalize();
    form = info.fillProperties(session.chart(), session.music().musicPath);
    EXPECT_EQ(form.musicText, session.dir.file("song.wav"));
    EXPECT_EQ(form.tempoRange, "120.000 to 120.000");
}
