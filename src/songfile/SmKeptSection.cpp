// SPDX-License-Identifier: GPL-3.0-or-later
// A kept "#NOTES" section read again from the file's bytes of its statement.
#include "songfile/SmKeep.h"
#include "songfile/SmText.h"

NotesSection SongKeep::sectionOf(const KeptStatement& statement, SmText& text) const
{
    // The statement's bytes join to the statement the reader cut (its lines, comments and
    // all), so the value after the first ":" is the value the reader parsed.
    text.join(rawOf(statement));
    const std::string_view joined = text.joined();
    const size_t colon = joined.find(':');
    NotesSection section;
    parseNotesSection(colon == std::string_view::npos ? std::string_view() : joined.substr(colon + 1), section);
    return section;
}
