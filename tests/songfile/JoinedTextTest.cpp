// SPDX-License-Identifier: GPL-3.0-or-later
// The joined text and the statements' file bytes against a plain line-by-line model of the rule,
// on texts dense in the bytes the join looks at ("\n", "\r", NUL, "/", ";"), so that every one of
// them falls at every place of the sixteen-byte blocks the join reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "songfile/SmText.h"

namespace {

struct Model {
    std::string joined;
    std::vector<size_t> fileIndex; // of each joined byte
};

// A line ends at "\n" (a "\r" just before it is dropped); its text ends at its first NUL, then at
// its first "//".
Model modelJoin(const std::string& bytes)
{
    Model model;
    size_t lineStart = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (lineStart < bytes.size()) {
        const size_t feed = bytes.find('\n', lineStart);
        size_t lineEnd = feed == std::string::npos ? bytes.size() : feed;
        if (feed != std::string::npos && lineEnd > lineStart && bytes[lineEnd - 1] == '\r')
            --lineEnd;
        std::string line = bytes.substr(lineStart, lineEnd - lineStart);
        line = line.substr(0, line.find('\0'));
        line = line.substr(0, line.find("//"));
        for (size_t i = 0; i < line.size(); ++i) {
            model.joined += line[i];
            model.fileIndex.push_back(lineStart + i);
        }
        if (feed == std::string::npos)
            break;
        lineStart = feed + 1;
    }
    return model;
}

struct Bounds {
    std::string tag, value;
    size_t rawBegin, rawEnd;
    bool operator==(const Bounds&) const = default;
};

// Statements cut at ";" (a ";" right after one stays in the next piece), each from just after
// the previous ";" to its own.
std::vector<Bounds> modelStatements(const Model& model)
{
    std::vector<Bounds> result;
    const std::string& text = model.joined;
    size_t at = text.find(';');
    if (at == std::string::npos)
        return result;
    size_t pieceStart = 0;
    size_t leadStart = model.fileIndex.empty() ? 0 : model.fileIndex.front();
    auto add = [&](size_t begin, size_t end, size_t rawEnd) {
        const size_t lead = leadStart;
        if (end < text.size())
            leadStart = model.fileIndex[end] + 1;
        if (end <= begin)
            return;
        const std::string piece = text.substr(begin, end - begin);
        const size_t colon = piece.find(':');
        Bounds b{colon == std::string::npos ? "" : piece.substr(0, colon),
                 colon == std::string::npos ? piece : piece.substr(colon + 1), std::min(lead, model.fileIndex[begin]),
                 rawEnd};
        result.push_back(b);
    };
    while (at != std::string::npos) {
        add(pieceStart, at, model.fileIndex[at]);
        pieceStart = at + 1;
        at = pieceStart + 1 > text.size() ? std::string::npos : text.find(';', pieceStart + 1);
    }
    if (pieceStart < text.size())
        add(pieceStart, text.size(), model.fileIndex[text.size() - 1] + 1);
    return result;
}

}  // namespace

TEST(JoinedText, MatchesTheLineRuleWhereverItsSpecialBytesFall)
{
    std::mt19937 random(20);
    const char alphabet[] = {'a', 'b', '0', '/', '\0', '\r', '\n', ';', ':', ' '};
    SmText text;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = round % 7 == 0 ? "\xEF\xBB\xBF" : "";
        const size_t length = random() % 90;
        for (size_t i = 0; i < length; ++i)
            bytes += alphabet[random() % (round % 3 == 0 ? 10 : 4 + random() % 6)];
        text.join(bytes);
        const Model model = modelJoin(bytes);
        ASSERT_EQ(text.joined(), model.joined) << "round " << round;
        ASSERT_EQ(text.semicolonCount(), static_cast<size_t>(std::count(model.joined.begin(), model.joined.end(), ';')))
            << "round " << round;
        std::vector<Bounds> got;
        for (const SmStatement& s : text.statements())
            got.push_back({std::string(s.tag), std::string(s.value), s.rawBegin, s.rawEnd});
        ASSERT_EQ(got, modelStatements(model)) << "round " << round;
    }
}

TEST(JoinedText, MatchesTheLineRuleOnLongRunsOfPlainLines)
{
    // Mostly chart rows, so that whole blocks hold nothing but line feeds, with now and then a
    // byte the join must stop at.
    std::mt19937 random(21);
    const char plain[] = {'0', '0', '1', '\r', '\n', '\n', ' '};
    const char special[] = {'/', '\0', ';', ':'};
    SmText text;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const size_t length = random() % 400;
        for (size_t i = 0; i < length; ++i)
            bytes += random() % 40 == 0 ? special[random() % 4] : plain[random() % 7];
        text.join(bytes);
        const Model model = modelJoin(bytes);
        ASSERT_EQ(text.joined(), model.joined) << "round " << round;
        ASSERT_EQ(text.semicolonCount(), static_cast<size_t>(std::count(model.joined.begin(), model.joined.end(), ';')))
            << "round " << round;
        std::vector<Bounds> got;
        for (const SmStatement& s : text.statements())
            got.push_back({std::string(s.tag), std::string(s.value), s.rawBegin, s.rawEnd});
        ASSERT_EQ(got, modelStatements(model)) << "round " << round;
    }
}

TEST(JoinedText, CountsTheSemicolonsItKeeps)
{
    struct Case {
        const char* bytes;
        size_t length;
        size_t semicolons;
    };
    // An escaped ";" is counted; one in a comment, after a NUL or escaping nothing is not there.
    const Case cases[] = {
        {"#A:b\\;c;", 8, 2},          {"#A:b//;c\r\n;", 11, 1}, {"#A:b\\\n;", 7, 1},
        {"a\0;\n;", 5, 1},            {";;;", 3, 3},             {"0000\r\n0000\r\n0000\r\n0000\r\n;", 25, 1},
    };
    SmText text;
    for (const Case& c : cases) {
        text.join(std::string_view(c.bytes, c.length));
        EXPECT_EQ(text.semicolonCount(), c.semicolons) << c.bytes;
    }
}
