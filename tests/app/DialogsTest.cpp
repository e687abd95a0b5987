// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs filled, validated and applied through their controls, found by their ids.
#include <QDialog>
#include <QLabel>
#include <clocale>

#include "ShellSession.h"

namespace {
constexpr CommandId Properties = CommandId::Properties, GoTo = CommandId::GoTo, Options = CommandId::Options,
                    Autofill = CommandId::AutofillBeats, About = CommandId::About;
}

TEST(FileProperties, ShowsTheMusicAndTheTempoRangeOfTheMarkers)
{
    ShellSession session;
    std::string music, range;
    // Both openings end with 2, the number of Cancel, so looking at the fields changes nothing in
    // the song.
    auto look = [&](QDialog& dialog) {
        music = controlText(dialog, 1030);
        range = controlText(dialog, 1031);
        return 2;
    };
    session.runWithDialog(Properties, look);
    EXPECT_EQ(music, "No Music Loaded");
    EXPECT_EQ(range, "N/A");

    session.loadMusic(441000);
    session.beatsAt({44100, 66150, 88200}); // half a second apart
    session.runWithDialog(Properties, look);
    EXPECT_EQ(music, session.dir.file("music.wav"));
    // Both intervals are 22050 samples, and 44100 * 60 / 22050 is 120, so the lowest and the
    // highest tempo are alike.
    EXPECT_EQ(range, "120.000 to 120.000");
    EXPECT_EQ(session.song().tempoRangeText, "120.000 to 120.000");
}

TEST(FileProperties, ACustomTempoTypedIsStoredInItsNormalForm)
{
    // The number at the start of the text is taken and what follows is dropped, as in 120abc. No
    // number, a negative one or one too large for a double falls back to 100.000. A tiny positive
    // value is kept, though three decimals show it as 0.000.
    const std::pair<const char*, const char*> cases[] = {
        {"120", "120.000"}, {"120abc", "120.000"}, {"abc", "100.000"}, {"-5", "100.000"},
        {"0.0001", "0.000"}, {" 1.5e2", "150.000"}, {"1e999", "100.000"},
    };
    for (const auto& [typed, stored] : cases) {
        ShellSession session;
        // Named copies: Clang 14 cannot capture structured bindings.
        session.runWithDialog(Properties, [&, typed = typed, stored = stored](QDialog& dialog) {
            EXPECT_FALSE(controlEnabled(dialog, 1028));
            click(dialog, 1027);
            EXPECT_TRUE(controlEnabled(dialog, 1028));
            EXPECT_TRUE(controlEnabled(dialog, 1033));
            EXPECT_FALSE(controlEnabled(dialog, 1031));
            typeInto(dialog, 1028, typed);
            click(dialog, 1);
            EXPECT_EQ(controlText(dialog, 1028), stored) << typed;
            return dialog.result();
        });
        EXPECT_EQ(session.song().displayBpm, stored) << typed;
        EXPECT_FALSE(session.song().useDefaultTempo) << typed;
    }
}

TEST(FileProperties, UntouchedFieldsKeepWhatWasRead)
{
    ShellSession session;
    // A range is not a single number, so the normal form of a typed tempo could not hold it. It
    // has to stay as it is because its box is not touched.
    session.song().displayBpm = "120:180";
    session.song().useDefaultTempo = false;
    session.song().title = "Caf\xe9"; // not UTF-8: shown as Latin-1, kept as read
    session.runWithDialog(Properties, [](QDialog& dialog) {
        EXPECT_EQ(controlText(dialog, 1013), "Caf\xc3\xa9");
        EXPECT_TRUE(controlChecked(dialog, 1027));
        typeInto(dialog, 1008, "Artist");
        click(dialog, 1);
        return 1;
    });
    EXPECT_EQ(session.song().displayBpm, "120:180");
    EXPECT_EQ(session.song().title, "Caf\xe9");
    EXPECT_EQ(session.song().artist, "Artist");
}

TEST(FileProperties, TextsAreStoredAsTheFileCanHoldThem)
{
    ShellSession session;
    std::string longText;
    for (int i = 0; i < 200; ++i)
        longText += "\xc3\xa9"; // 200 characters, 400 bytes
    session.runWithDialog(Properties, [&](QDialog& dialog) {
        // In a song file ";" ends a value and "//" starts a comment, so the first is dropped and a
        // run of slashes becomes one.
        typeInto(dialog, 1013, "Part 1; Part 2");
        typeInto(dialog, 1009, "http://example///x");
        typeInto(dialog, 1010, longText);
        click(dialog, 1029); // Selectable off
        click(dialog, 1);
        return 1;
    });
    EXPECT_EQ(session.song().title, "Part 1 Part 2");
    EXPECT_EQ(session.song().subtitle, "http:/example/x");
    // At two bytes each, 127 characters make the 254 bytes.
    EXPECT_EQ(session.song().credit, longText.substr(0, 254)); // 255 bytes would cut a character
    EXPECT_FALSE(session.song().selectable);
}

TEST(FileProperties, CancelStoresNothingAndASecondOpeningShowsTheFirstOk)
{
    ShellSession session;
    session.runWithDialog(Properties, [](QDialog& dialog) {
        typeInto(dialog, 1013, "Kept");
        click(dialog, 1027);
        typeInto(dialog, 1028, "150");
        click(dialog, 1);
        return 1;
    });
    // This opening changes both a text and the tempo choice before Cancel, so the third one can
    // show that neither reached the song.
    session.runWithDialog(Properties, [](QDialog& dialog) {
        typeInto(dialog, 1013, "Dropped");
        click(dialog, 1026);
        click(dialog, 2);
        return dialog.result();
    });
    EXPECT_EQ(session.song().title, "Kept");
    EXPECT_FALSE(session.song().useDefaultTempo);
    session.runWithDialog(Properties, [](QDialog& dialog) {
        EXPECT_EQ(controlText(dialog, 1013), "Kept");
        EXPECT_EQ(controlText(dialog, 1028), "150.000");
        EXPECT_TRUE(controlChecked(dialog, 1027));
        EXPECT_FALSE(controlChecked(dialog, 1026));
        return 2;
    });
}

TEST(GoTo, TheCheckedBoxIsReadAndABadPositionKeepsTheDialogOpen)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({44100, 66150, 88200}); // beats 1, 2, 3 half a second apart
    session.music().seek(1234);
    struct Case {
        int radio;          // the box chosen
        int box;
        const char* typed;  // null: left as shown
        SamplePos expected; // -1: refused, the dialog stays open and says why
    };
    // The normal time shown is whole milliseconds: read back, it lands on 27 ms (1190).
    const Case cases[] = {{1035, 1000, nullptr, 1234},        {1035, 1000, " 22050 ", 22050},
                          {1035, 1000, "abc", -1},            {1035, 1000, "-5", -1},
                          {1035, 1000, "4294967296", -1},     {1039, 1034, nullptr, 1190},
                          {1039, 1034, "0:00:01:500", 66150}, {1039, 1034, "0:00:61:000", -1},
                          {1039, 1034, "1:30", -1},           {1040, 1038, "2.5", 77175},
                          {1040, 1038, "2,5", -1}};
    // Position 1234 is 27.98 ms, shown as 27, and 27 ms is sample 1190.7, cut to 1190. A time of
    // 1.5 seconds is 66150. Beat 2.5 lies halfway between 66150 and 88200, at 77175. Refused are
    // seconds above 59, a time without all its parts, a decimal comma, and 4294967296, which is 2
    // to the power of 32 and far past the 441000 samples.
    for (const Case& c : cases) {
        std::string message;
        session.runWithDialog(GoTo, [&](QDialog& dialog) {
            EXPECT_EQ(controlText(dialog, 1000), std::to_string(session.music().position()));
            EXPECT_EQ(controlText(dialog, 1034), "0:00:00:027");
            // The other boxes hold nonsense: only the chosen one is read.
            for (int other : {1000, 1034, 1038})
                if (other != c.box)
                    typeInto(dialog, other, "x");
            if (c.typed)
                typeInto(dialog, c.box, c.typed);
            click(dialog, c.radio);
            click(dialog, 1);
            // The message is read before Cancel is clicked. A refused value leaves the dialog
            // open, and without that click it would not end.
            message = controlText(dialog, 1041);
            click(dialog, 2);
            return dialog.result();
        });
        const std::string label = c.typed ? c.typed : "unchanged";
        if (c.expected < 0) {
            EXPECT_FALSE(message.empty()) << label;
            EXPECT_EQ(session.music().position(), 1234) << label;
        } else {
            EXPECT_TRUE(message.empty()) << label;
            EXPECT_EQ(session.music().position(), c.expected) << label;
        }
        // Each case has to start at 1234: the boxes are compared with it, and a refused value must
        // leave it in place.
        session.music().seek(1234);
    }
}

TEST(Options, ShowsAndSetsTheCreepingCursor)
{
    ShellSession session;
    ZoomView& zoom = session.workspace->zoomView;
    auto toggleAndPress = [&](int button) {
        session.runWithDialog(Options, [&](QDialog& dialog) {
            EXPECT_EQ(controlChecked(dialog, 1038), zoom.creepingCursor());
            click(dialog, 1038);
            click(dialog, button);
            return dialog.result();
        });
    };
    // The setting starts on. Cancel leaves it on despite the changed box, OK turns it off, and a
    // second OK turns it on again.
    toggleAndPress(2);
    EXPECT_TRUE(zoom.creepingCursor());
    toggleAndPress(1);
    EXPECT_FALSE(zoom.creepingCursor());
    toggleAndPress(1);
    EXPECT_TRUE(zoom.creepingCursor());
}

TEST(Autofill, SuggestsTheTempoAndGapFromTheMarkers)
{
    struct Case {
        std::vector<SamplePos> markers;
        const char* bpm;
        const char* gap;
        bool advancedEnabled;
    };
    // The tempo is 44100 * 60 over the distance: 2646000 / 22050 = 120. With uneven markers the
    // tempos are averaged, not the distances, which would give 80. The gap is the first marker in
    // milliseconds, rounded: 1000 / 44.1 is 22.7, so 23. Fewer than two markers give 100.000.
    const Case cases[] = {
        {{}, "100.000", "0", false},
        {{44100}, "100.000", "1000", false},
        {{44100, 66150}, "120.000", "1000", true},
        {{0, 22050, 66150}, "90.000", "0", true}, // the mean of 120 and 60
        {{1000, 23050}, "120.000", "23", true},
    };
    for (const Case& c : cases) {
        ShellSession session;
        session.loadMusic(441000);
        session.beatsAt(c.markers);
        session.runWithDialog(Autofill, [&](QDialog& dialog) {
            EXPECT_EQ(controlText(dialog, 1040), c.bpm);
            EXPECT_EQ(controlText(dialog, 1041), c.gap);
            EXPECT_EQ(controlText(dialog, 1044), "1");
            // The advanced way fills between markers, so it can be chosen from two markers on; its
            // count box stays off until it is chosen.
            EXPECT_EQ(controlEnabled(dialog, 1043), c.advancedEnabled);
            EXPECT_TRUE(controlChecked(dialog, 1042));
            EXPECT_TRUE(controlEnabled(dialog, 1040));
            EXPECT_FALSE(controlEnabled(dialog, 1044));
            return 2;
        });
        // The beats have to be shown even though the dialog ends with Cancel.
        EXPECT_TRUE(session.workspace->beatChart.layerShown(ObjectKind::Beat));
    }
}

// One selected marker bounds no interval, so the dialog widens the selection to all of them, and
// Cancel does not take that back.
TEST(Autofill, SelectsEveryMarkerWhenFewerThanTwoAreSelectedEvenWhenCancelled)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({44100, 88200, 132300});
    session.chart().beats[1].selected = true;
    session.runWithDialog(Autofill, [](QDialog&) { return 2; });
    for (const ChartObject& beat : session.chart().beats)
        EXPECT_TRUE(beat.selected);
}

TEST(Autofill, OkValidatesThenFillsEvenlyFromTheGap)
{
    // The spacing is 2646000 / 126 = 21000 or 2646000 / 100 = 26460. A gap of 1000 ms puts the
    // first marker at sample 44100, and a negative gap counts as 0.
    const std::tuple<const char*, const char*, const char*, SamplePos, SamplePos> cases[] = {
        // typed BPM, typed gap, BPM stored, first marker, spacing (2646000 / bpm)
        {"abc", "1000", "100.000", 44100, 26460},
        {"-3", "-50", "100.000", 0, 26460},
        {"126", "0", "126.000", 0, 21000},
    };
    for (const auto& [bpm, gap, storedBpm, first, spacing] : cases) {
        ShellSession session;
        session.loadMusic(441000);
        // Named copies: Clang 14 cannot capture structured bindings.
        session.runWithDialog(Autofill, [&, bpm = bpm, gap = gap, storedBpm = storedBpm](QDialog& dialog) {
            typeInto(dialog, 1040, bpm);
            typeInto(dialog, 1041, gap);
            click(dialog, 1);
            EXPECT_EQ(controlText(dialog, 1040), storedBpm) << bpm;
            return dialog.result();
        });
        EXPECT_EQ(session.song().autofillBpm, storedBpm) << bpm;
        const std::vector<ChartObject>& beats = session.chart().beats;
        ASSERT_GE(beats.size(), 2u) << bpm;
        EXPECT_EQ(beats[0].samplePos, first) << bpm;
        EXPECT_EQ(beats[1].samplePos - beats[0].samplePos, spacing) << bpm;
    }
}

TEST(Autofill, TheAdvancedOptionAndItsCountAreRemembered)
{
    ShellSession session;
    session.loadMusic(441000);
    session.beatsAt({44100, 88200, 132300});
    auto fillBetween = [&](const char* count) {
        session.runWithDialog(Autofill, [&](QDialog& dialog) {
            click(dialog, 1043);
            EXPECT_TRUE(controlEnabled(dialog, 1044));
            EXPECT_FALSE(controlEnabled(dialog, 1040));
            typeInto(dialog, 1044, count);
            click(dialog, 1);
            return 1;
        });
    };
    // A count of 0 adds nothing. A count of 1 puts one marker in each of the two intervals, so 3
    // markers become 5.
    fillBetween("0");
    EXPECT_EQ(session.chart().beats.size(), 3u);
    fillBetween("1");
    EXPECT_EQ(session.chart().beats.size(), 5u);
    EXPECT_FALSE(session.song().autofillBasic);
    session.runWithDialog(Autofill, [](QDialog& dialog) {
        EXPECT_TRUE(controlChecked(dialog, 1043));
        EXPECT_EQ(controlText(dialog, 1044), "1");
        return 2;
    });
}

TEST(About, ShowsTheProductNameAndCloses)
{
    ShellSession session;
    // Starts at a value that neither OK nor Cancel gives, so a dialog that never opened would not
    // pass as closed with OK.
    int result = -1;
    session.runWithDialog(About, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "About Varnock Studio");
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        // The texts are joined in the order the labels are found, so the version text has to come
        // first among them.
        EXPECT_TRUE(texts.join('\n').startsWith(QStringLiteral(VARNOCK_VERSION_TEXT "\n"))) << texts.join('|').toStdString();
        click(dialog, 1);
        result = dialog.result();
        return result;
    });
    EXPECT_EQ(result, 1);
}

TEST(SetTempo, ATypedTempoMovesTheLaterMarkersInOneUndoStep)
{
    struct Case {
        const char* typed;
        int radio;  // 1002 the selected intervals, 1003 the whole song
        bool selectEnds;
        std::vector<SamplePos> expected;  // empty: refused with a message
        bool commaLocale = false;         // run under a locale whose decimal point is ","
    };
    // A tempo of 60 makes an interval 44100 samples long. In the first row the markers at 66150
    // and 88200 are selected, so the interval between them doubles and the last marker is pushed
    // along by the same 22050. At 240 the intervals are 11025 from the first marker on, which
    // stays at 44100. A tempo of 1 would need 2646000 samples a beat, past the end at 441000.
    const Case cases[] = {
        {"60", 1002, true, {44100, 66150, 110250, 132300}},  // the middle interval only
        {"240", 1003, false, {44100, 55125, 66150, 77175}},
        {"abc", 1003, false, {}},
        {"0", 1003, false, {}},
        {"60", 1002, false, {}},   // nothing selected
        {"1", 1003, false, {}},    // would leave the music
        {"60.0", 1002, true, {44100, 66150, 110250, 132300}, true},  // "." whatever the locale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Copied into a string because a later setlocale call may overwrite the text its pointer
        // refers to, and the old locale has to be set again after the dialog.
        const std::string previousLocale = std::setlocale(LC_NUMERIC, nullptr);
        // When the locale is missing, setlocale returns null and changes nothing, so leaving the
        // case here needs no restoring.
        if (c.commaLocale && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            continue;  // the locale is not installed
        ShellSession session;
        session.loadMusic(441000);
        session.beatsAt({44100, 66150, 88200, 110250});
        if (c.selectEnds) {
            session.chart().beats[1].selected = true;
            session.chart().beats[2].selected = true;
        }
        std::string message;
        std::string shownTempo;
        session.runWithDialog(CommandId::SetTempo, [&](QDialog& dialog) {
            shownTempo = controlText(dialog, 1001);
            typeInto(dialog, 1001, c.typed);
            click(dialog, c.radio);
            click(dialog, 1);
            // An empty message means that OK was accepted; otherwise the dialog is still open and
            // Cancel has to end it.
            message = controlText(dialog, 1004);
            if (!message.empty())
                click(dialog, 2);
            return dialog.result();
        });
        std::setlocale(LC_NUMERIC, previousLocale.c_str());
        EXPECT_EQ(shownTempo.find(','), std::string::npos) << shownTempo;
        std::vector<SamplePos> markers;
        for (const ChartObject& marker : session.chart().beats)
            markers.push_back(marker.samplePos);
        if (c.expected.empty()) {
            EXPECT_FALSE(message.empty());
            EXPECT_EQ(markers, (std::vector<SamplePos>{44100, 66150, 88200, 110250}));
        } else {
            EXPECT_TRUE(message.empty()) << message;
            EXPECT_EQ(markers, c.expected);
            // One Undo must bring back all the markers that moved, the pushed ones along with
            // those of the changed interval.
            session.run(CommandId::Undo);
            markers.clear();
            for (const ChartObject& marker : session.chart().beats)
                markers.push_back(marker.samplePos);
            EXPECT_EQ(markers, (std::vector<SamplePos>{44100, 66150, 88200, 110250}));
        }
    }
}
