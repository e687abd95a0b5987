// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Song files shaped to measure the reader's memory: hostile ones (a text of one character, many
// tiny sections, lists at and beyond the reader's limits) and a chart as dense as the largest
// real ones. Shared by the memory benchmark and tools/ReadMemoryRatio.cpp, as one table.
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace memoryshapes {

inline std::string head(const std::string& music) { return "#TITLE:Memory;\n#MUSIC:" + music + ";\n#OFFSET:0;\n"; }

inline std::string repeated(const std::string& start, char fill, size_t bytes, const std::string& end)
{
    return start + std::string(bytes, fill) + end;
}

inline std::string tinySections(size_t bytes)
{
    std::string text = head("absent.ogg") + "#BPMS:0=120;\n";
    const std::string section = "#NOTES:dance-single: :Easy:1:0,0,0,0,0:0000;\n";
    while (text.size() < bytes)
        text += section;
    return text;
}

// Five charts of measures of 32, 64 and 96 rows with about 11 arrows each (holds with their
// ends, jumps), 770 KB and about 23,000 arrows in all: as dense as the largest real charts.
inline std::string denseChart(const std::string& music)
{
    std::mt19937 random(14);
    std::string text = head(music) + "#BPMS:0=300;\n";
    const char* difficulties[] = {"Beginner", "Easy", "Medium", "Hard", "Challenge"};
    for (const char* difficulty : difficulties) {
        text += "#NOTES:\n     dance-single:\n     :\n     " + std::string(difficulty) + ":\n     9:\n     0,0,0,0,0:\n";
        for (int measure = 0; measure < 400; ++measure) {
            if (measure)
                text += ",\n";
            const int rows = 32 * (1 + measure % 3);
            std::vector<std::string> lines(static_cast<size_t>(rows), "0000");
            for (int arrow = 0; arrow < 11; ++arrow) {
                const int row = static_cast<int>(random() % static_cast<unsigned>(rows / 2)) * 2;
                const size_t column = random() % 4;
                std::string& line = lines[static_cast<size_t>(row)];
                if (arrow % 5 == 0 && row + 8 < rows && line[column] == '0') {
                    line[column] = '2';
                    lines[static_cast<size_t>(row + 8)][column] = '3';
                } else if (line[column] == '0') {
                    line[column] = arrow % 7 == 0 ? 'M' : '1';
                }
            }
            for (const std::string& line : lines)
                text += line + "\r\n";
        }
        text += ";\n";
    }
    return text;
}

// "#TAG:" and `count` items made by `item` (from 0), separated by ",".
inline std::string listOf(const std::string& start, size_t count, const std::function<std::string(size_t)>& item)
{
    std::string text = start;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += item(i);
    }
    return text + ";\n";
}

struct Shape {
    const char* name;
    bool withMusic; // names the music file given to text, else a file that is not there
    std::function<std::string(const std::string& music)> text;
};

// Every shape the reader's memory is measured on.
inline std::vector<Shape> shapes()
{
    constexpr size_t MB = 1 << 20;
    const std::string tempo = head("absent.ogg") + "#BPMS:0=120;\n";
    const std::string notes = "#NOTES:dance-single::Easy:1::";
    return {
        {"colons in #NOTES (20 MB)", false, [=](const std::string&) { return repeated(tempo + "#NOTES:", ':', 20 * MB, ";\n"); }},
        {"commas in #NOTES (20 MB)", false, [=](const std::string&) { return repeated(tempo + notes, ',', 20 * MB, ";\n"); }},
        {"commas in #BPMS (20 MB)", false,
         [](const std::string&) { return repeated(head("absent.ogg") + "#BPMS:0=120", ',', 20 * MB, ";\n"); }},
        {"commas in #STOPS (20 MB)", false,
         [=](const std::string&) { return repeated(tempo + "#STOPS:0=1", ',', 20 * MB, ";\n"); }},
        {"one long line (20 MB)", false, [=](const std::string&) { return repeated(tempo + "#TITLE:", 'x', 20 * MB, ";\n"); }},
        {"one long line kept as read (20 MB)", false,
         [=](const std::string&) { return repeated(tempo + "#BGCHANGES:", 'x', 20 * MB, ";\n"); }},
        {"tiny #NOTES sections (8 MB)", false, [](const std::string&) { return tinySections(8 * MB); }},
        {"a million measures (6 MB)", false,
         [=](const std::string&) { return listOf(tempo + notes, 1'000'000, [](size_t) { return "0000\n"; }); }},
        {"100,000 measures of arrows", false,
         [=](const std::string&) { return listOf(tempo + notes, 100'000, [](size_t) { return "1000\n0100\n0010\n0001\n"; }); }},
        {"100,000 tempo entries", false,
         [](const std::string&) {
             return listOf(head("absent.ogg") + "#BPMS:", 100'000,
                           [](size_t i) { return std::to_string(i) + ".000=" + std::to_string(120 + i % 7) + ".000"; });
         }},
        {"100,000 stops", false,
         [=](const std::string&) {
             return listOf(tempo + "#STOPS:", 100'000, [](size_t i) { return std::to_string(i) + ".000=0.010"; });
         }},
        {"dense chart without its music", false, [](const std::string&) { return denseChart("absent.ogg"); }},
        {"dense chart with its music", true, [](const std::string& music) { return denseChart(music); }},
    };
}

}  // namespace memoryshapes
