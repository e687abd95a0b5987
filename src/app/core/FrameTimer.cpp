/*
 * Measures the time between two tick() calls on the steady clock, and hands window timers to
 * WindowServices.
 */
#include "app/core/FrameTimer.h"

#include "chart/WindowServices.h"

// Counts per second: a clock period of 1/1000000000 s gives 1000000000.
FrameTimer::FrameTimer(bool isShellTimer)
    : frequency(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)
    , lastCount(now())
{
    if (isShellTimer)
        instance_ = this;
}

FrameTimer::~FrameTimer()
{
    frequency = 0;
    lastCount = 0;
    // Another timer's end must not unregister the shell's.
    if (instance_ == this)
        instance_ = nullptr;
}

FrameTimer* FrameTimer::instance() { return instance_; }

int64_t FrameTimer::now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

void FrameTimer::tick()
{
    const int64_t count = now();
    elapsedCounts = count - lastCount;
    lastCount = count;
}

double FrameTimer::elapsedSeconds() const
{
    // A zero frequency gives 0.0 instead of a division by zero.
    return frequency ? static_cast<double>(elapsedCounts) / static_cast<double>(frequency) : 0.0;
}

void FrameTimer::startTimer(int ticksPerSecond, int timerId)
{
    // Whole-number division: 60 ticks give 16, more than 1000 give 0. ticksPerSecond must not be
    // 0.
    const unsigned period = 1000u / static_cast<unsigned>(ticksPerSecond);
    WindowServices::instance()->startTimer(timerId, static_cast<int>(period));
}

bool FrameTimer::stopTimer(int timerId)
{
    WindowServices::instance()->stopTimer(timerId);
    return true;
}
