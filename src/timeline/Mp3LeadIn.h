// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame an MP3 stretch's decoder is started on, so that it decodes the stretch exactly as a
// decoder that started at the file's first frame. Private to the timeline.
//
// A Layer III frame takes part of its data from the frames before it (the bit reservoir), and
// libmpg123 keeps those bytes only as a chain from frame to frame. A decoder started in the
// middle of a file has no chain: its first frames are decoded from whatever it has, and a
// frame whose data then does not fit is dropped as broken without passing the synthesis filter.
// That filter's ring buffer then stands at another place from there on, and its sums round
// samples otherwise now and then, for good. At the low rates (MPEG-2 and 2.5) the reservoir
// spans several frames, so this happens on most stretches.
//
// The lead-in frame stands where the frame before the stretch stood: the same format at the
// highest bit rate, with side information that decodes to silence, and the reservoir bytes the
// stretch's first frame asks for at the end of its data. The decoder then reads the stretch's
// frames from the right bytes, and every frame passes the filter as in the decode from the start.
#include <cstdint>
#include <string>
#include <vector>

namespace decoding {

// The frames a decoder started on a lead-in frame decodes before its samples are those of the
// decode from the start (measured: two; one more is kept for safety).
constexpr int64_t kMp3LeadInFrames = 3;

// The lead-in frame for a decode from frame `frame` (> 0) of the Layer III file open as `fd`,
// whose frames start at `starts`; empty when the frames before it do not hold the bytes it asks
// for, or a header is not that of a Layer III frame with a bit rate of its own (not free format).
std::string mp3LeadInFrame(int fd, const std::vector<int64_t>& starts, size_t frame);

}  // namespace decoding
