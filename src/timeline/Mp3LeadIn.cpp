// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeline/Mp3LeadIn.h"

#include <unistd.h>

#include <algorithm>

namespace decoding {
namespace {

// What a Layer III frame header says about the frame's layout.
struct LayerThreeFrame {
    bool mpeg1 = false;
    bool mono = false;
    int64_t bytes = 0;       // the whole frame
    int64_t sideStart = 0;   // after the header and its checksum, if any
    int64_t sideBytes = 0;
    int64_t leadInBytes = 0; // a frame of this format at the highest bit rate, unpadded
};

bool parseHeader(const unsigned char* h, LayerThreeFrame* frame)
{
    static constexpr int kKbpsMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int kKbpsMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static constexpr long kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const int version = (h[1] >> 3) & 3;
    const int rateIndex = (h[2] >> 2) & 3;
    const int bitrateIndex = h[2] >> 4;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || version == 1 || ((h[1] >> 1) & 3) != 1 || rateIndex == 3 ||
        bitrateIndex == 0 || bitrateIndex == 15)
        return false;
    frame->mpeg1 = version == 3;
    frame->mono = ((h[3] >> 6) & 3) == 3;
    const long rate = kRates[version][rateIndex];
    const int64_t perKbps = frame->mpeg1 ? 144000 : 72000;
    const int* kbps = frame->mpeg1 ? kKbpsMpeg1 : kKbpsMpeg2;
    frame->bytes = perKbps * kbps[bitrateIndex] / rate + ((h[2] >> 1) & 1);
    frame->leadInBytes = perKbps * kbps[14] / rate;
    frame->sideStart = (h[1] & 1) != 0 ? 4 : 6;
    frame->sideBytes = frame->mpeg1 ? (frame->mono ? 17 : 32) : (frame->mono ? 9 : 17);
    return frame->sideStart + frame->sideBytes <= frame->bytes;
}

bool readAt(int fd, int64_t offset, void* to, size_t bytes)
{
    return offset >= 0 && pread(fd, to, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
}

// The most frames the reservoir is looked for in: it is at most 511 bytes, and even the
// smallest frames hold more than 20 bytes of data.
constexpr size_t kMostReservoirFrames = 64;

}  // namespace

std::string mp3LeadInFrame(int fd, const std::vector<int64_t>& starts, size_t frame)
{
    if (frame == 0 || frame >= starts.size())
        return {};
    unsigned char head[8] = {};
    LayerThreeFrame layout;
    if (!readAt(fd, starts[frame], head, sizeof head) || !parseHeader(head, &layout))
        return {};
    // main_data_begin: how far back in the data of the frames before this one its own begins.
    const unsigned char* side = head + layout.sideStart;
    const int64_t reservoirBytes = layout.mpeg1 ? (side[0] << 1) | (side[1] >> 7) : side[0];

    // The reservoir: the last data bytes of the frames before, headers and side information left out.
    std::string reservoir;
    for (size_t j = frame; j-- > 0 && static_cast<int64_t>(reservoir.size()) < reservoirBytes;) {
        unsigned char before[4];
        LayerThreeFrame earlier;
        if (frame - j > kMostReservoirFrames || !readAt(fd, starts[j], before, sizeof before) ||
            !parseHeader(before, &earlier))
            return {};
        const int64_t data = earlier.bytes - earlier.sideStart - earlier.sideBytes;
        const int64_t take = std::min(data, reservoirBytes - static_cast<int64_t>(reservoir.size()));
        std::string bytes(static_cast<size_t>(take), '\0');
        if (!readAt(fd, starts[j] + earlier.bytes - take, bytes.data(), bytes.size()))
            return {};
        reservoir.insert(0, bytes);
    }
    const int64_t leadInData = layout.leadInBytes - 4 - layout.sideBytes;
    if (static_cast<int64_t>(reservoir.size()) < reservoirBytes || leadInData < reservoirBytes)
        return {};

    // The frame's own format at the highest bit rate, unpadded and without a checksum; side
    // information all zero (no reservoir of its own, no coded bits: silence).
    std::string leadIn(static_cast<size_t>(layout.leadInBytes), '\0');
    leadIn[0] = static_cast<char>(head[0]);
    leadIn[1] = static_cast<char>(head[1] | 1);
    leadIn[2] = static_cast<char>((14 << 4) | (head[2] & 0x0D));
    leadIn[3] = static_cast<char>(head[3]);
    std::copy(reservoir.begin(), reservoir.end(), leadIn.end() - static_cast<std::ptrdiff_t>(reservoir.size()));
    return leadIn;
}

}  // namespace decoding
