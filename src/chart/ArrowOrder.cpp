// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ArrowOrder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

double keyOf(const ChartObject& arrow) { return arrow.beat * 10 + arrow.column; }

bool strictlyInKeyOrder(const std::vector<ChartObject>& arrows)
{
    return std::adjacent_find(arrows.begin(), arrows.end(), [](const ChartObject& x, const ChartObject& y) {
               return !arrowKeyBefore(x, y);
           }) == arrows.end();
}

// An insertion sort of the keys, for lists that are nearly in order: a chart read in row order
// has each arrow only a few places from where the key puts it. Fills `from` with the index each
// place of the sorted list takes its arrow from. False when two keys are equal (their order is
// the full sort's to choose) or when the list is too far from its order for this to pay.
bool sortNearlyOrdered(const std::vector<ChartObject>& arrows, std::vector<std::pair<double, uint32_t>>& from)
{
    const size_t count = arrows.size();
    from.resize(count);
    for (size_t i = 0; i < count; ++i)
        from[i] = {keyOf(arrows[i]), static_cast<uint32_t>(i)};
    size_t movesLeft = 8 * count + 64;
    for (size_t i = 1; i < count; ++i) {
        const std::pair<double, uint32_t> item = from[i];
        size_t at = i;
        for (; at > 0 && item.first < from[at - 1].first; --at) {
            if (--movesLeft == 0)
                return false;
            from[at] = from[at - 1];
        }
        // Equal keys (or a NaN, which compares false with everything) take the full sort.
        if (at > 0 && !(from[at - 1].first < item.first))
            return false;
        from[at] = item;
    }
    return true;
}

// Puts arrows[from[i]] at place i, following each cycle of the permutation once; a place done
// is marked by pointing at itself.
void permute(std::vector<ChartObject>& arrows, std::vector<std::pair<double, uint32_t>>& from)
{
    for (size_t start = 0; start < arrows.size(); ++start) {
        if (from[start].second == start)
            continue;
        const ChartObject first = arrows[start];
        size_t at = start;
        while (from[at].second != start) {
            const size_t source = from[at].second;
            arrows[at] = arrows[source];
            from[at].second = static_cast<uint32_t>(at);
            at = source;
        }
        arrows[at] = first;
        from[at].second = static_cast<uint32_t>(at);
    }
}

}  // namespace

void sortArrowsByKey(std::vector<ChartObject>& arrows)
{
    if (strictlyInKeyOrder(arrows))
        return;
    if (arrows.size() < std::numeric_limits<uint32_t>::max()) {
        std::vector<std::pair<double, uint32_t>> from;
        if (sortNearlyOrdered(arrows, from)) {
            permute(arrows, from);
            return;
        }
    }
    std::sort(arrows.begin(), arrows.end(), arrowKeyBefore);
}
