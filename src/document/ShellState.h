#pragma once
// The shell's document state: the song file that Save writes to.
#include <string>

class ShellState {
public:
    static constexpr const char* VersionText = "Varnock Studio 0.24";
    static constexpr int ViewTimerId = 60;

    ShellState() = default;
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

    std::string songPath;
    bool songPathKnown = false;
};
