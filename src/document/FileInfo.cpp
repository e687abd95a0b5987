// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/FileInfo.h"

#include <cstdio>
#include <string>

#include "document/SongFileTools.h"
#include "timeline/MusicLength.h"
#include "timeline/SourceFormat.h"

namespace {

// Measures a music file as loading it would decode it, and reports what the editor would see of it.
int printMusicInfo(const std::string& path)
{
    std::string error;
    const std::optional<MusicLength> audio = measureAudioFile(path, &error, DecodeOptions{});
    // The format is probed only after a successful measure, and a probe that finds nothing falls
    // back to a default SourceFormat, so the report below prints the same five keys whatever
    // happened.
    const SourceFormat source = audio ? probeSourceFormat(path).value_or(SourceFormat{}) : SourceFormat{};
    const long long length = audio ? static_cast<long long>(audio->frames) : 0;
    std::printf("{\"decoded\": %s, \"length\": %lld, \"sourceRate\": %d, \"channels\": %d, \"endsEarly\": %s}\n",
                audio ? "true" : "false", length, source.rate, source.channels,
                audio && audio->endsEarly ? "true" : "false");
    // Flushed before the error text, so the JSON comes out first when stdout and stderr go to the
    // same place.
    std::fflush(stdout);
    if (!audio) {
        std::fprintf(stderr, "varnock-studio: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int printFileInfo(const char* path)
{
    // Any path that is not a song file is tried as music, so an unknown kind of file ends as a
    // failed decode with status 1.
    if (isSongFilePath(path))
        return printSongFileInfo(path);
    return printMusicInfo(path);
}
