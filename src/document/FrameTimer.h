// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A high-resolution interval clock, plus the window-timer operations of the shell. The shell
// keeps one for its view timer; the renderer keeps another for the frame rate.
#include <chrono>
#include <cstdint>

class WindowServices;

class FrameTimer {
public:
    FrameTimer();
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    void tick();
    double elapsedSeconds() const;
    // A periodic window timer of `ticksPerSecond` (its period in whole milliseconds).
    static void startTimer(WindowServices& ui, int ticksPerSecond, int timerId);
    static bool stopTimer(WindowServices& ui, int timerId);

    int64_t frequency = 0;
    int64_t lastCount = 0;
    int64_t elapsedCounts = 0;

private:
    static int64_t now();
};
