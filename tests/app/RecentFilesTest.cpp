// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file list: its rules as a table, and File > Open Recent as the user meets it.
#include <QAction>
#include <filesystem>

#include "ShellSession.h"
#include "app/RecentMenu.h"
#include "document/RecentFiles.h"

namespace {

// Checks the recent-file list on its own and then through the menu. The first tests hand plain
// strings or temporary files to RecentFiles and recentItemText. The Open Recent tests run two
// ShellSessions in turn on one settings path, so the second can know the list only from what the
// first left on disk. The first session sits in its own block and is gone before the second is
// built.
constexpr CommandId FirstRecent = CommandId::RecentFile1, SecondRecent = CommandId::RecentFile2,
                    ClearRecent = CommandId::ClearRecent, SaveAs = CommandId::SaveAs;

// Counts down with both ends included: numbered(12, 3) gives ten names from 12.sm to 3.sm. When
// from is below to, as in numbered(1, 12), the result is empty.
std::vector<std::string> numbered(int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i >= to; --i)
        names.push_back("/songs/" + std::to_string(i) + ".sm");
    return names;
}

}  // namespace

TEST(RecentFiles, ListRules)
{
    // Read at run time because a relative name is resolved against the working directory, which
    // differs between machines.
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        const char* what;
        std::vector<std::string> stored; // newest first, as the settings file keeps them
        std::vector<std::string> added;  // in order
        std::vector<std::string> expected;
    };
    // Each row starts from the stored list, adds its names in order and compares the whole result.
    // The "ten at most" row holds two empty lists here; the loop below fills them in.
    const Case cases[] = {
        {"the newest comes first", {}, {"/a.sm", "/b.ogg"}, {"/b.ogg", "/a.sm"}},
        {"opening a listed file again moves it up", {}, {"/a.sm", "/b.sm", "/c.sm", "/a.sm"},
         {"/a.sm", "/c.sm", "/b.sm"}},
        {"ten at most: the oldest drop out", {}, numbered(1, 12) /* oldest first below */, {}},
        {"one spelling per file", {}, {"/songs/./a.sm", "/songs//a.sm", "/songs/x/../a.sm"}, {"/songs/a.sm"}},
        {"a relative name is made absolute", {}, {"tune.sm"}, {here + "/tune.sm"}},
        {"an empty name is no file", {"/a.sm"}, {""}, {"/a.sm"}},
        {"a stored list keeps its order and loses its repeats", {"/b.sm", "/a.sm", "/b.sm"}, {}, {"/b.sm", "/a.sm"}},
        {"a stored list longer than ten keeps the newest", numbered(12, 1), {}, numbered(12, 3)},
    };
    for (const Case& c : cases) {
        RecentFiles files(c.stored);
        std::vector<std::string> added = c.added;
        std::vector<std::string> expected = c.expected;
        // The row is found by the start of its description, so that text and this one must change
        // together.
        if (std::string(c.what).rfind("ten at most", 0) == 0) {
            added = numbered(12, 1);
            // Adding in the order 1 to 12 puts 12.sm in front and pushes out 1.sm and 2.sm, which
            // leaves 12 down to 3.
            std::reverse(added.begin(), added.end()); // 1.sm first, 12.sm last
            expected = numbered(12, 3);
        }
        for (const std::string& path : added)
            files.add(path);
        EXPECT_EQ(files.paths(), expected) << c.what;
    }
}

TEST(RecentFiles, PruningDropsFilesThatAreGoneAndFolders)
{
    audiofixtures::TempDir dir;
    ASSERT_TRUE(audiofixtures::writeBytes(dir.file("kept.sm"), "#TITLE:A;\n"));
    // A folder with a song's extension: it exists, so a check for existence alone would keep it.
    std::filesystem::create_directory(dir.file("folder.sm"));
    RecentFiles files({dir.file("kept.sm"), dir.file("gone.sm"), dir.file("folder.sm")});
    files.prune();
    EXPECT_EQ(files.paths(), std::vector<std::string>{dir.file("kept.sm")});
}

// Qt menus read a single & as the mark of the access key and && as a literal ampersand, so an & in
// a path has to be doubled. The index counts from 0, the number shown from 1.
TEST(RecentFiles, ItemTextsNumberTheFilesAndShowAmpersands)
{
    EXPECT_EQ(recentItemText(0, "/m/Rock & Roll.sm").toStdString(), "&1 /m/Rock && Roll.sm");
    EXPECT_EQ(recentItemText(8, "/a.ogg").toStdString(), "&9 /a.ogg");
    // The tenth item takes 0 as its access key, since the 1 of 10 already belongs to the first
    // item.
    EXPECT_EQ(recentItemText(9, "/a.ogg").toStdString(), "1&0 /a.ogg");
}

TEST(OpenRecent, ListsOpenedFilesAcrossRunsAndReopensThem)
{
    // Declared outside the block so that the settings and the copied files are still there for the
    // second session; the first session's own folder is not used for them.
    audiofixtures::TempDir home;
    const std::string settings = home.file("settings.conf");
    std::string song, music;
    {
        ShellSession session(settings);
        music = session.writeMusic("music.wav", 44100);
        // The song names its music without a folder, so the two copies must lie side by side in
        // home.
        song = session.writeSong("song.sm", "music.wav");
        // Kept beside the settings so the files outlive this run.
        std::filesystem::copy_file(music, home.file("music.wav"));
        std::filesystem::copy_file(song, home.file("song.sm"));
        music = home.file("music.wav");
        song = home.file("song.sm");
        session.shell->files().openPath(song);
        session.shell->files().openPath(music);
        // Music that cannot be decoded is not offered again.
        ASSERT_TRUE(audiofixtures::writeBytes(home.file("noise.mp3"), "not music"));
        session.shell->files().openPath(home.file("noise.mp3"));
        // The music was opened last and comes first; the failed noise.mp3 has changed neither the
        // entries nor their order.
        EXPECT_EQ(session.shell->recentFiles().paths(), (std::vector<std::string>{music, song}));
        EXPECT_EQ(session.action(FirstRecent)->text().toStdString(), "&1 " + music);
        EXPECT_TRUE(session.action(SecondRecent)->isVisible());
        EXPECT_FALSE(session.action(CommandId::RecentFile3)->isVisible());
    }
    ShellSession session(settings);
    EXPECT_EQ(session.shell->recentFiles().paths(), (std::vector<std::string>{music, song}));
    // The second item is the song, so the list turns from music, song into song, music.
    session.run(SecondRecent);
    EXPECT_EQ(session.state().songPath, song);
    EXPECT_EQ(session.song().title, "Demo");
    EXPECT_EQ(session.shell->recentFiles().paths(), (std::vector<std::string>{song, music}));

    // Save As puts the new song name first.
    session.script.saveFile.push_back(home.file("copy.sm"));
    // Takes its file name from the answer queued in the script just above.
    session.run(SaveAs);
    EXPECT_EQ(session.shell->recentFiles().paths().front(), home.file("copy.sm"));
    session.run(ClearRecent);
    EXPECT_TRUE(session.shell->recentFiles().paths().empty());
    EXPECT_FALSE(session.action(FirstRecent)->isVisible());
}

TEST(OpenRecent, AFileThatIsGoneIsNamedAndLeavesTheList)
{
    audiofixtures::TempDir home;
    const std::string settings = home.file("settings.conf");
    // Begins with the semicolon that closes the title, so "#TITLE:A" plus this text is a whole
    // song. The music tag is empty, which spares the test a sound file.
    const std::string tempo = ";\n#MUSIC:;\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n#STOPS:;\n";
    ASSERT_TRUE(audiofixtures::writeBytes(home.file("a.sm"), "#TITLE:A" + tempo));
    ASSERT_TRUE(audiofixtures::writeBytes(home.file("b.sm"), "#TITLE:B" + tempo));
    {
        ShellSession session(settings);
        session.shell->files().openPath(home.file("a.sm"));
        session.shell->files().openPath(home.file("b.sm"));
        // Stops here if the list is short, because the second item would then not be a.sm.
        ASSERT_EQ(session.shell->recentFiles().paths().size(), 2u);
    }
    ShellSession session(settings);
    // Removed only once the new session is running, so the entry was loaded while its file still
    // existed.
    std::filesystem::remove(home.file("a.sm"));
    session.run(SecondRecent);
    EXPECT_EQ(session.messageTexts(), std::vector<std::string>{"The file " + home.file("a.sm") + " cannot be found."});
    EXPECT_EQ(session.shell->recentFiles().paths(), std::vector<std::string>{home.file("b.sm")});
    EXPECT_FALSE(session.action(SecondRecent)->isVisible());
}
