// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the file flows ask of the edit history kept by the shell: whether the song is as it was
// last opened or saved, to forget the history when another song replaces the chart, and to keep
// it aside while a song being loaded is shown in its place.
class EditHistoryPort {
public:
    virtual ~EditHistoryPort() = default;
    virtual bool atSavedState() const = 0;
    // The song as it is now counts as saved.
    virtual void markSavedState() = 0;
    // Drops every step: the chart they were taken on is gone.
    virtual void forget() = 0;
    // Puts the history aside and starts an empty one at its saved state; giveBack() drops that
    // one and brings back the history kept, its saved state and all. One aside at a time.
    virtual void keepAside() = 0;
    virtual void giveBack() = 0;
};
