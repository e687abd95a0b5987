// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a song file as the reader sees it: lines joined with nothing between them, "//"
// comments cut to the end of their line, and the statements cut at ";"; a backslash keeps the
// character after it from these rules (songfile/SmEscapes.h). Each statement also
// knows the bytes of the file it came from, so a save can write untouched statements back with
// their own line breaks and comments.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Tag and value are views into the joined text: valid until the next join.
struct SmStatement {
    std::string_view tag;   // the text before the first ":" ("#TITLE"), empty without one
    std::string_view value; // the text after it, exactly as joined
    size_t rawBegin = 0; // the statement's bytes in the file, without its ";"
    size_t rawEnd = 0;
};

class SmText {
public:
    // Joins the lines of a file's bytes. A line ends at a line feed (a carriage return just
    // before it is not part of it) and its text ends at its first NUL byte; a UTF-8 byte-order
    // mark at the start is skipped.
    void join(std::string_view fileBytes);
    std::string_view joined() const { return {joined_.get(), joinedSize_}; }
    // The ";" of the joined text, escaped ones too: a bound on its statements. Counted by the join.
    size_t semicolonCount() const { return semicolons_; }
    // The statements of the joined text, cut as the tokenizer cuts them.
    std::vector<SmStatement> statements() const;
    // The same statements one at a time, with no list of them: visit returns false to stop.
    // True when every statement was visited.
    bool forEachStatement(const std::function<bool(const SmStatement&)>& visit) const;
    // The file offset of a joined index on a line that holds a ";", starts just after one, or
    // is the first or last line of text: the places where statements begin and end. Other lines
    // are not recorded, so that a chart's thousands of short lines cost nothing here.
    size_t rawOffset(size_t joinedIndex) const;

private:
    // Offsets fit 32 bits: the reader refuses files larger than smlimits::MaxFileBytes.
    struct Segment {
        uint32_t joinedStart;
        uint32_t fileStart;
    };
    // Room for the whole file, left uninitialised: the join writes every byte it keeps, and
    // clearing megabytes first would cost more than a fast join.
    std::unique_ptr<char[]> joined_;
    size_t joinedSize_ = 0;
    size_t semicolons_ = 0;
    std::vector<Segment> segments_;
};
