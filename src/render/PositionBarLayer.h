// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song position bar: its frame, and a red marker on the row of the current position.
class MusicPlayer;
class PositionBar;
class Renderer;

class PositionBarLayer {
public:
    PositionBarLayer(Renderer& renderer, PositionBar& bar, const MusicPlayer& music);
    bool draw();

private:
    Renderer& renderer_;
    PositionBar& bar_;
    const MusicPlayer& music_;
};
