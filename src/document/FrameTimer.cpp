// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/FrameTimer.h"

#include "document/WindowServices.h"

// Measures the time between successive ticks on the steady clock, and starts and stops window
// timers through WindowServices. elapsedSeconds gives the span between the last two ticks, or 0
// before the first one.
FrameTimer::FrameTimer()
    : frequency(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)
    , lastCount(now())
{
}

FrameTimer::~FrameTimer()
{
    frequency = 0;
    lastCount = 0;
}

int64_t FrameTimer::now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

void FrameTimer::tick()
{
    const int64_t count = now();
    elapsedCounts = count - lastCount;
    lastCount = count;
}

double FrameTimer::elapsedSeconds() const
{
    return frequency ? static_cast<double>(elapsedCounts) / static_cast<double>(frequency) : 0.0;
}

void FrameTimer::startTimer(WindowServices& ui, int ticksPerSecond, int timerId)
{
    // Whole division: 60 ticks per second give 16 ms, slightly less than the exact period.
    // ticksPerSecond must not be zero.
    const unsigned period = 1000u / static_cast<unsigned>(ticksPerSecond);
    ui.startTimer(timerId, static_cast<int>(period));
}

bool FrameTimer::stopTimer(WindowServices& ui, int timerId)
{
    ui.stopTimer(timerId);
    return true;
}
