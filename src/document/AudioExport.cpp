// SPDX-License-Identifier: GPL-3.0-or-later
// Export Audio: the decoded music with the clicks mixed in, as a WAV file.
#include "document/AudioExport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/TextUtils.h"
#include "document/Workspace.h"
#include "timeline/AudioDecoder.h"
#include "timeline/RateStretcher.h"
#include "timeline/WavStream.h"
#include "timeline/WavWriter.h"

// Turns a chart's arrows and markers into a sorted click list, mixes it with the decoded music and
// writes a stereo WAV. At normal rate exportAudio mixes into a copy of the samples; at another
// rate it hands the list to writeStretchedMix, which stretches each block before mixing.
// exportSongAudio is the command-line way in: it reads the arguments, loads the song into a
// workspace of its own and then calls exportAudio. Failures come back as text, and an empty string
// means success.
std::vector<Click> clicksOf(const BeatChart& chart, const ExportChoices& choices)
{
    std::vector<Click> list;
    // The slot is used as an index into the chart's arrow lists, so one out of range gives no
    // ticks.
    if (choices.ticks && choices.slot >= 0 && choices.slot < DifficultySlotCount) {
        std::vector<SamplePos> starts;
        for (const ChartObject& arrow : chart.arrows[static_cast<size_t>(choices.slot)])
            starts.push_back(chart.beatToSample(arrow.beat));
        // std::unique drops only equal neighbours, so the sort has to come first. Without both,
        // two arrows on one sample would tick twice at once.
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (SamplePos start : starts)
            list.push_back({start, ClickSound::Tick});
    }
    if (choices.metronome)
        for (size_t i = 0; i < chart.beats.size(); ++i)
            list.push_back({chart.beats[i].samplePos, i % 4 == 0 ? ClickSound::Measure : ClickSound::Beat});
    // Ticks and marker clicks were added as two separate runs, so the joined list needs sorting
    // even though the ticks are in order.
    clicks::sortByStart(list);
    return list;
}

std::string writeStretchedMix(const std::string& path, const DecodedAudio& music, const std::vector<Click>& sorted,
                              double rate)
{
    // The same stretcher as playback, so the file sounds as the editor plays. Written a block at
    // a time: slowed down, a long song would otherwise need several copies of itself in memory.
    RateStretcher stretcher(rate);
    WavStream file;
    if (std::string failure = file.open(path, SampleRate); !failure.empty())
        return failure;
    // Counts frames of the output, not of the music: at half rate there are about twice as many.
    const int64_t frames = streamFramesTo(music.frames(), 0, stretcher.rate());
    constexpr int64_t Block = 4096;
    std::vector<int16_t> block(static_cast<size_t>(Block) * 2);
    for (int64_t at = 0; at < frames; at += Block) {
        // The last block may be short: 10000 frames are written as 4096, 4096 and 1808.
        const int64_t count = std::min(Block, frames - at);
        stretcher.render(music, block.data(), static_cast<int>(count));
        // Mixed after the stretch, so the clicks themselves are not stretched. `at` places this
        // block within the whole output.
        clicks::mixIntoStream(block.data(), at, count, sorted, 0, stretcher.rate());
        if (!file.write(block.data(), count))
            break;
    }
    // A failed write only ends the loop; the caller's answer is the one from close() either way.
    return file.close();
}

std::string exportAudio(const Workspace& workspace, const std::string& path, const ExportChoices& choices)
{
    const std::shared_ptr<const DecodedAudio>& music = workspace.transport.music();
    if (!music)
        return "There is no music to export.";
    // The music and the song stay as they are: an export never writes over either.
    std::error_code error;
    // Compares the files themselves, so another spelling of the path or a link to the same file is
    // caught too. With the error argument, an output that does not exist yet gives false instead
    // of throwing.
    for (const std::string& own : {workspace.musicPlayer.musicPath, workspace.shellState.songPath})
        if (!own.empty() && std::filesystem::equivalent(path, own, error))
            return "it is the song's own file";
    const std::vector<Click> list = clicksOf(workspace.beatChart, choices);
    if (choices.rate != 1.0)
        return writeStretchedMix(path, *music, list, choices.rate);
    // The decoded music is shared and const, so the clicks go into a copy. Left and right samples
    // alternate, which makes the frame count half the size.
    std::vector<int16_t> mixed = music->samples;
    clicks::mixInto(mixed.data(), 0, static_cast<int64_t>(mixed.size() / 2), list);
    return writeStereoWav16(path, mixed, SampleRate);
}

namespace {

// A rate as typed: a plain decimal number from 0.25 to 1.5, read without the locale.
std::optional<double> rateOf(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Text left over after the number, as in "1.0x", is refused. The range test is negated so that
    // a parsed "nan" fails it as well.
    if (error != std::errc() || stop != end || !(value >= MinPlaybackRate && value <= MaxPlaybackRate))
        return std::nullopt;
    return value;
}

int usageError(const std::string& text)
{
    std::fprintf(stderr, "varnock-studio: %s\n", text.c_str());
    return 2;
}

} // namespace

int exportSongAudio(int argc, const char* const* argv)
{
    if (argc < 2)
        return usageError("--export-audio needs IN.sm and OUT.wav");
    ExportChoices choices;
    static const char* const SlotNames[4] = {"easy", "medium", "hard", "challenge"};
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--tick") {
            choices.ticks = true;
        } else if (option == "--metronome") {
            choices.metronome = true;
        } else if (option == "--rate" && i + 1 < argc) {
            const std::optional<double> rate = rateOf(argv[++i]);
            if (!rate)
                return usageError("rate " + std::string(argv[i]) + " is not one from 0.25 to 1.5");
            choices.rate = *rate;
        } else if (option == "--difficulty" && i + 1 < argc) {
            const std::string name = toLower(argv[++i]);
            const auto found = std::find(std::begin(SlotNames), std::end(SlotNames), name);
            if (found == std::end(SlotNames))
                return usageError("unknown difficulty " + std::string(argv[i]) + " (easy, medium, hard or challenge)");
            choices.slot = static_cast<DifficultySlot>(found - std::begin(SlotNames));
        } else {
            return usageError("unknown option " + option + " for --export-audio");
        }
    }

    // Nothing here plays, so no audio device is ever opened.
    auto workspace = std::make_unique<Workspace>();
    // Nor is anything drawn, so no waveform tables are built.
    workspace->musicPlayer.buildsWaveform = false;
    ScriptedAnswers script;
    workspace->windowServices.setScript(&script);
    workspace->statusBar.create();
    workspace->startUpChart();
    const bool read = workspace->readSong(argv[0]);
    for (const MessageRecord& message : workspace->windowServices.messages())
        std::fprintf(stderr, "%s: %s\n", message.caption.empty() ? "Error" : message.caption.c_str(), message.text.c_str());
    if (!read)
        return 1;
    // As an open does: the song's path is what the export must not write over, like its music.
    workspace->shellState.songPath = argv[0];
    const std::string failure = exportAudio(*workspace, argv[1], choices);
    if (!failure.empty()) {
        std::fprintf(stderr, "Error: cannot export %s: %s\n", argv[1], failure.c_str());
        return 1;
    }
    return 0;
}
