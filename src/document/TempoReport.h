// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless "--detect-tempo MUSIC" report: the proposed tempo and first beat of a music file,
// as JSON on stdout, for running over a folder of songs.
#include <string>

struct TempoDetection;

// The proposal as one JSON object: "found"; "bpm" and "firstBeat" (seconds) of the grid the song
// starts on; "confidence" (0..1); "sections", one per tempo in time order (each "start", "bpm",
// "firstBeat", "confidence"; one alone when the tempo stays); the whole song's "candidates"; and
// the number of "onsets" heard.
std::string tempoReportJson(const TempoDetection& detection);
// Exit status 0 when a tempo was found, 1 when the music could not be read or has no beat.
int printTempoDetection(const char* path);
