// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/TextUtils.h"

using Pieces = std::vector<std::string>;

// The returned count is the number of cuts, not of pieces: ";a;" gives 2 with one piece. A
// delimiter right after a cut belongs to the next piece, so "a;;b" yields "a" and ";b". Text
// without a delimiter yields nothing.
TEST(TextUtils, TokenizeKeepsOnlyNonEmptyPiecesAndSkipsAdjacentDelimiters)
{
    struct Case {
        const char* text;
        const char* delimiter;
        Pieces pieces;
        int32_t count;
    };
    const Case cases[] = {
        {"a;b;c", ";", {"a", "b", "c"}, 2},
        {";a;", ";", {"a"}, 2},
        {"a;;b", ";", {"a", ";b"}, 1},
        {"abc", ";", {}, 0},
        {"", ";", {}, 0},
        {"a;;;b", ";", {"a", ";", "b"}, 2},
        {"x::y", "::", {"x", "y"}, 1},
    };
    for (const Case& c : cases) {
        // The seeded entry shows that pieces are appended and the list is not cleared.
        Pieces list{"kept"};
        EXPECT_EQ(tokenize(c.text, c.delimiter, list), c.count) << c.text;
        Pieces expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(list, expected) << c.text;
    }
}

TEST(TextUtils, SplitTrimMidChopAndLower)
{
    EXPECT_EQ(splitAtFirst("#TITLE:Re:Mix", ":"), (Pieces{"#TITLE", "Re:Mix"}));
    // Without a delimiter the whole text lands in the second piece.
    EXPECT_EQ(splitAtFirst("abc", ":"), (Pieces{"", "abc"}));
    EXPECT_EQ(splitAtFirst("abc:", ":"), (Pieces{"abc", ""}));
    // Either character cuts here, whereas tokenize matches "::" as a whole.
    EXPECT_EQ(splitAtFirst("a=b", ",="), (Pieces{"a", "b"}));

    EXPECT_EQ(trim("   ", " "), "");
    EXPECT_EQ(trim("\t a \t", " "), "\t a \t");
    EXPECT_EQ(trim("  a b  ", " "), "a b");
    EXPECT_EQ(trimLeft("xxaxx", "x"), "axx");
    EXPECT_EQ(trimRight("xxaxx", "x"), "xxa");

    // The bounds are start and end, with the end excluded; they are clamped to the text.
    EXPECT_EQ(mid("abcdef", 2, 4), "cd");
    EXPECT_EQ(mid("abcdef", 4, 2), "");
    EXPECT_EQ(mid("abcdef", -3, 100), "abcdef");
    EXPECT_EQ(mid("abcdef", 0, -1), "");
    EXPECT_EQ(left("abcdef", 3), "abc");

    EXPECT_EQ(chop("1000010000100001", 4), (Pieces{"1000", "0100", "0010", "0001"}));
    // The second argument is the number of pieces: 10 / 4 gives length 2, and the remainder "89"
    // is dropped.
    EXPECT_EQ(chop("0123456789", 4), (Pieces{"01", "23", "45", "67"}));
    EXPECT_EQ(chop("abc", 4), Pieces{});
    EXPECT_EQ(chop("abc", 0), Pieces{});

    EXPECT_EQ(toLower("Dance-Single"), "dance-single");
    // The byte outside ASCII stays as it is.
    EXPECT_EQ(toLower("\xC4Z"), "\xC4z");
}

TEST(TextUtils, TokenizeAtMostKeepsTheFirstPiecesOfTheFullCut)
{
    for (const char* text : {"a,b,,c,d", ",,,,,,", "a", "", "a,b,c,d,e,f,g"}) {
        Pieces whole;
        tokenize(text, ",", whole);
        // Runs one past the full count to cover a limit that is never reached.
        for (size_t limit = 0; limit <= whole.size() + 1; ++limit) {
            Pieces first = {"kept"}; // pieces already in the list stay and do not count
            tokenizeAtMost(text, ",", first, limit);
            Pieces expected = {"kept"};
            expected.insert(expected.end(), whole.begin(), whole.begin() + std::min(limit, whole.size()));
            EXPECT_EQ(first, expected) << text << " at most " << limit;
        }
    }
}
