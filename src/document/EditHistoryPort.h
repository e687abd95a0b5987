// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the file flows ask of the edit history kept by the shell: whether the song is as it was
// last opened or saved, and to forget the history when another song replaces the chart.
class EditHistoryPort {
public:
    virtual ~EditHistoryPort() = default;
    virtual bool atSavedState() const = 0;
    // The song as it is now counts as saved.
    virtual void markSavedState() = 0;
    // Drops every step: the chart they were taken on is gone.
    virtual void forget() = 0;
};
