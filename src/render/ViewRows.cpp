#include "render/ViewRows.h"

#include <algorithm>
#include <cmath>

#include "render/Renderer.h"
#include "timeline/MusicPlayer.h"

namespace viewrows {

bool reachesView(int64_t first, int64_t last)
{
    return std::max(first, last) > 0 && std::min(first, last) < Renderer::ViewHeight;
}

std::optional<double> arrowPosition(const std::vector<ChartObject>& beats, double beat)
{
    if (!std::isfinite(beat))
        return std::nullopt;
    const double markers = static_cast<double>(beats.size());
    if (beat <= markers)
        return MusicPlayer::instance()->beatToSample(beat);
    for (size_t k = beats.size(); k-- > 1;) {
        const double interval = double(beats[k].samplePos) - double(beats[k - 1].samplePos);
        if (interval > 0)
            return beats.back().samplePos + std::trunc((beat - markers) * interval);
    }
    return std::nullopt;
}

}  // namespace viewrows
