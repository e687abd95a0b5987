#pragma once
// Small value types shared by every subsystem.
#include <cstdint>

// A position in the music, in samples (frames) at 44100 per second.
using SamplePos = int32_t;
inline constexpr int SampleRate = 44100;

// The 16-bit number of a menu item or accelerator key.
using CommandId = uint16_t;

// Difficulty slots 0..15; the editor uses 0 Easy, 1 Medium, 2 Hard, 3 Challenge.
using DifficultySlot = int32_t;
inline constexpr int DifficultySlotCount = 16;

enum class TimeFormat : int32_t { Samples = 23, Normal = 24, Beats = 25 };
enum class PlayState : int32_t { Stopped = 20, Playing = 21, Paused = 22 };
