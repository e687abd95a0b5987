#pragma once
// A high-resolution interval clock, plus the window-timer operations of the shell.
#include <chrono>
#include <cstdint>

class FrameTimer {
public:
    // Only the shell's timer (isShellTimer) is reached through instance().
    explicit FrameTimer(bool isShellTimer = false);
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;
    // The shell's own timer; the renderer keeps another for the frame rate.
    static FrameTimer* instance();

    void tick();
    double elapsedSeconds() const;
    void startTimer(int ticksPerSecond, int timerId);
    bool stopTimer(int timerId);

    int64_t frequency = 0;
    int64_t lastCount = 0;
    int64_t elapsedCounts = 0;

private:
    static int64_t now();
    static inline FrameTimer* instance_ = nullptr;
};
