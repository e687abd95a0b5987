// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TempoReport.h"

#include <cstdio>
#include <optional>

#include "timeline/AudioDecoder.h"
#include "timeline/TempoDetection.h"

namespace {

// Fixed decimals so every line compares as text, whatever the locale: snprintf under the C
// numeric locale the command-line modes run in.
std::string number(double value, int decimals)
{
    // Room for 63 characters; snprintf cuts off anything longer rather than writing past the end.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string grid(const char* extraName, double extra, double bpm, double firstBeat, double confidence)
{
    std::string out = "{";
    // Without a name the leading field is left out and its value ignored, as for the candidates,
    // which have no start.
    if (extraName)
        out += std::string("\"") + extraName + "\": " + number(extra, 6) + ", ";
    out += "\"bpm\": " + number(bpm, 4) + ", \"firstBeat\": " + number(firstBeat, 6) + ", \"confidence\": " + number(confidence, 3) + "}";
    return out;
}

}  // namespace

std::string tempoReportJson(const TempoDetection& detection)
{
    // Every outcome but Found, a cancelled run included, gets this short form, so a script has to
    // look at "found" before it reads a tempo.
    if (detection.outcome != TempoDetection::Outcome::Found)
        return "{\"found\": false, \"onsets\": " + std::to_string(detection.onsets.size()) + "}";
    const TempoProposal& p = detection.proposal;
    std::string out = "{\"found\": true, \"bpm\": " + number(p.bpm, 4) + ", \"firstBeat\": " + number(p.firstBeat, 6)
        + ", \"confidence\": " + number(p.confidence, 3) + ", \"sections\": [";
    // The separator goes before each entry but the first, so an empty list comes out as a plain
    // [].
    for (size_t i = 0; i < p.sections.size(); ++i)
        out += (i ? ", " : "") + grid("start", p.sections[i].start, p.sections[i].bpm, p.sections[i].firstBeat, p.sections[i].confidence);
    out += "], \"candidates\": [";
    for (size_t i = 0; i < p.candidates.size(); ++i)
        out += (i ? ", " : "") + grid(nullptr, 0, p.candidates[i].bpm, p.candidates[i].firstBeat, p.candidates[i].confidence);
    out += "], \"onsets\": " + std::to_string(detection.onsets.size()) + "}";
    return out;
}

// Standard output carries just the one line of JSON, whatever the outcome, and the explanations go
// to stderr. The exit status is 0 only when a beat was found.
int printTempoDetection(const char* path)
{
    std::string error;
    const std::optional<DecodedAudio> audio = decodeAudioFile(path, &error);
    if (!audio) {
        // The "decoded" field marks a file that could not be decoded; one that was decoded but has
        // no steady beat reports its onset count instead.
        std::printf("{\"found\": false, \"decoded\": false}\n");
        // Flushed before stderr is written, so the report comes ahead of the message when both
        // streams end up in the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "varnock-studio: %s\n", error.c_str());
        return 1;
    }
    const TempoDetection detection = detectTempo(*audio);
    std::printf("%s\n", tempoReportJson(detection).c_str());
    std::fflush(stdout);
    if (detection.outcome != TempoDetection::Outcome::Found) {
        std::fprintf(stderr, "varnock-studio: no steady beat found in %s\n", path);
        return 1;
    }
    return 0;
}
