// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/TextMemo.h"

#include <algorithm>
#include <cstring>

// The stride counts pixels, not bytes. The copy is packed without gaps, so its rows are one patch
// width apart whatever the buffer's stride.
std::vector<uint32_t> TextMemo::capture(const QRect& patch, const uint32_t* pixels, ptrdiff_t stride)
{
    std::vector<uint32_t> copy(static_cast<size_t>(patch.width()) * static_cast<size_t>(patch.height()));
    for (int y = 0; y < patch.height(); ++y)
        std::memcpy(copy.data() + static_cast<size_t>(y) * static_cast<size_t>(patch.width()),
                    pixels + static_cast<ptrdiff_t>(patch.top() + y) * stride + patch.left(),
                    static_cast<size_t>(patch.width()) * 4);
    return copy;
}

bool TextMemo::paste(const Key& key, uint32_t* pixels, ptrdiff_t stride) const
{
    // There is at most one entry per key, because remember() overwrites an equal one, so the first
    // match is the only candidate.
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
    if (found == entries_.end())
        return false;
    const size_t width = static_cast<size_t>(key.patch.width());
    // All rows are compared before any is written, so a mismatch in the last row still leaves the
    // buffer untouched.
    for (int y = 0; y < key.patch.height(); ++y)
        if (std::memcmp(found->before.data() + static_cast<size_t>(y) * width,
                        pixels + static_cast<ptrdiff_t>(key.patch.top() + y) * stride + key.patch.left(),
                        width * 4) != 0)
            return false;
    for (int y = 0; y < key.patch.height(); ++y)
        std::memcpy(pixels + static_cast<ptrdiff_t>(key.patch.top() + y) * stride + key.patch.left(),
                    found->after.data() + static_cast<size_t>(y) * width, width * 4);
    return true;
}

// `before` must come from capture() with the key's own patch, as paste() reads that many pixels
// from it.
void TextMemo::remember(Key key, std::vector<uint32_t> before, const uint32_t* pixels, ptrdiff_t stride)
{
    Entry entry{std::move(key), std::move(before), {}};
    // The patch is read through the entry because `key` has been moved from by now.
    entry.after = capture(entry.key.patch, pixels, stride);
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& kept) { return kept.key == entry.key; });
    // The same text over a changed background replaces its entry, so only the latest background is
    // kept for a key.
    if (found != entries_.end()) {
        *found = std::move(entry);
    } else if (entries_.size() < MostEntries) {
        entries_.push_back(std::move(entry));
    } else {
        // The slots are reused in turn, slot 15 being followed by slot 0.
        entries_[nextToReplace_] = std::move(entry);
        nextToReplace_ = (nextToReplace_ + 1) % MostEntries;
    }
}
