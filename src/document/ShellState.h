// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's document state: the song file that Save writes to.
#include <string>

#include "VarnockVersion.h"

class ShellState {
public:
    static constexpr const char* VersionText = VARNOCK_VERSION_TEXT;
    static constexpr int ViewTimerId = 60;

    ShellState() = default;
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;

    std::string songPath;
    bool songPathKnown = false;
};
