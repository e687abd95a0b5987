// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small value types and facts shared by every layer.
#include <cstdint>

// A position in the music, in samples (frames) at SampleRate per second.
using SamplePos = int32_t;

// The song's sample rate: every position, length and time inside the program counts these.
inline constexpr int SampleRate = 44100;
inline constexpr double SamplesPerSecond = SampleRate;
inline constexpr double SamplesPerMillisecond = SampleRate / 1000.0;
inline constexpr int SamplesPerMinute = SampleRate * 60;
// The factors that turn a sample count into seconds and milliseconds (1 / 44100, 1000 / 44100).
inline constexpr double SecondsPerSample = 1.0 / SampleRate;
inline constexpr double MillisecondsPerSample = 1000.0 / SampleRate;

// Difficulty slots: 0 Easy, 1 Medium, 2 Hard, 3 Challenge, then the song's other dance-single
// charts (Beginner, Edits...) in file order. Real songs hold a handful of Edit charts, the largest
// packs a few dozen; a song with more than the slots after the four keeps the rest as read.
using DifficultySlot = int32_t;
inline constexpr int DifficultySlotCount = 256;

enum class TimeFormat : int32_t { Samples = 23, Normal = 24, Beats = 25 };
enum class PlayState : int32_t { Stopped = 20, Playing = 21, Paused = 22 };
