// SPDX-License-Identifier: GPL-3.0-or-later
#include "songfile/SmTimingProfile.h"

#include <cmath>

#include "base/Numbers.h"
#include "base/Types.h"

namespace smtiming {
namespace {

// A stretch of the profile that takes no time: the games skip it.
constexpr double Timeless = 1e-9;

// The knots of a profile with its ends; a knot inside a skip is left out, so that each skip is
// written once.
std::vector<ProfileKnot> allKnots(const TempoProfile& profile)
{
    std::vector<ProfileKnot> knots{{0, 0}};
    for (const ProfileKnot& knot : profile.knots)
        knots.push_back(knot);
    knots.push_back({1, 1});
    for (size_t k = 1; k + 1 < knots.size();) {
        const bool skipBefore = knots[k].timeShare - knots[k - 1].timeShare <= Timeless;
        const bool skipAfter = knots[k + 1].timeShare - knots[k].timeShare <= Timeless;
        if (skipBefore && skipAfter)
            knots.erase(knots.begin() + static_cast<std::ptrdiff_t>(k));
        else
            ++k;
    }
    return knots;
}

// The negative stop that makes `beats` at `spb` play in no time: the time it takes back is
// played again at that tempo, over exactly those beats. Fewest decimals that keep it to a
// hundredth of a sample.
std::string skipSecondsText(double beats, double spb)
{
    const double samples = beats * spb;
    for (int decimals = 3; decimals <= 12; ++decimals) {
        const std::string text = fixedText(-samples / SamplesPerSecond, decimals);
        if (std::abs(readBack(text) * SamplesPerSecond + samples) < 0.01)
            return text;
    }
    return generalText(-samples / SamplesPerSecond, 17);
}

// A beat with the fewest decimals (3 at least) that keeps it to a billionth of a beat and does
// not read as another written beat.
std::string knotBeatText(double beat, const std::string& before, const std::string& after)
{
    for (int decimals = 3; decimals <= 12; ++decimals) {
        const std::string text = fixedText(beat, decimals);
        if (std::abs(readBack(text) - beat) < 1e-9 && text != before && text != after)
            return text;
    }
    return generalText(beat, 17);
}

}  // namespace

ProfiledRun chooseProfiledRun(const std::vector<int64_t>& markers, const std::vector<double>& stopTime,
                              const std::vector<int64_t>& moving, size_t j, double startAt, int64_t firstBeat,
                              const TempoProfile& profile)
{
    ProfiledRun run;
    const double whole = static_cast<double>(firstBeat + static_cast<int64_t>(j));
    const std::vector<ProfileKnot> knots = allKnots(profile);
    auto skipped = [&](size_t k) { return knots[k + 1].timeShare - knots[k].timeShare <= Timeless; };
    bool anyTime = false;
    for (size_t k = 0; k + 1 < knots.size(); ++k)
        anyTime = anyTime || !skipped(k);
    if (!anyTime)
        return run;
    // The beats of the entries, as the reader will read them back.
    const std::string wholeText = formatFixed3(whole);
    const std::string nextText = formatFixed3(whole + 1.0);
    std::vector<std::string> beatTexts{wholeText};
    std::vector<double> beats{whole};
    for (size_t k = 1; k + 1 < knots.size(); ++k) {
        beatTexts.push_back(knotBeatText(whole + knots[k].beatShare, beatTexts.back(), nextText));
        beats.push_back(readBack(beatTexts.back()));
    }
    beats.push_back(whole + 1.0);

    double at = startAt;
    std::string leadItem;
    if (startAt < 0) {
        // Beats before the first marker go at the interval's mean tempo.
        RunChoice lead;
        lead.bpmText = generalText(tempoOf(moving[0]), 6);
        lead.spb = SamplesPerMinute / readBack(lead.bpmText);
        chooseOffset(lead, markers[0], firstBeat);
        run.offsetPos = lead.offsetPos;
        run.offsetText = lead.offsetText;
        at = lead.offsetPos + static_cast<double>(firstBeat) * lead.spb;
        if (firstBeat > 0)
            leadItem = "0.000=" + lead.bpmText;
        else
            beatTexts[0] = "0.000";
    }
    for (int attempt = 0; attempt < 24; ++attempt) {
        // The moving time aimed at: the middle of what lands, then other points of it.
        const double aimInside = landing.low + (landing.high - landing.low) * (attempt % 2 == 0 ? 0.5 : 0.25);
        const double target = static_cast<double>(markers[j + 1]) + aimInside - at - stopTime[j];
        if (!(target > 0))
            return run;
        const int digits = 6 + attempt / 2;
        std::vector<std::string> bpmTexts(knots.size() - 1);
        bool written = true;
        for (size_t k = 0; k + 1 < knots.size(); ++k) {
            if (skipped(k))
                continue;
            const double share = knots[k + 1].timeShare - knots[k].timeShare;
            const double spb = target * share / (beats[k + 1] - beats[k]);
            bpmTexts[k] = generalText(SamplesPerMinute / spb, digits);
            const double bpm = readBack(bpmTexts[k]);
            written = written && bpm > 0 && std::isfinite(bpm);
        }
        if (!written)
            continue;
        // A skipped stretch plays at the tempo after it (before it, at the interval's end).
        for (size_t k = knots.size() - 1; k-- > 0;)
            if (skipped(k) && k + 2 < knots.size())
                bpmTexts[k] = bpmTexts[k + 1];
        for (size_t k = 0; k + 1 < knots.size(); ++k)
            if (skipped(k) && bpmTexts[k].empty() && k > 0)
                bpmTexts[k] = bpmTexts[k - 1];
        std::vector<std::string> items;
        std::vector<WrittenPiece> pieces;
        std::vector<std::pair<double, std::string>> skipStops;
        for (size_t k = 0; k + 1 < knots.size(); ++k) {
            items.push_back(beatTexts[k] + "=" + bpmTexts[k]);
            pieces.push_back({beats[k], SamplesPerMinute / readBack(bpmTexts[k]), skipped(k)});
            if (skipped(k))
                skipStops.push_back({beats[k], beatTexts[k] + "=" + skipSecondsText(beats[k + 1] - beats[k], pieces.back().spb)});
        }
        // Each fractional beat keeps its share of the interval to a hundredth of a sample, so the
        // song reads back with its arrows on the same samples.
        bool sharesKept = true;
        for (size_t k = 1; k + 1 < knots.size(); ++k)
            sharesKept = sharesKept && std::abs(movingTo(pieces, beats[k]) - target * knots[k].timeShare) < 0.01;
        const double endAt = at + movingTo(pieces, whole + 1.0) + stopTime[j];
        if (sharesKept && landsOn(at, markers[j]) && landsOn(endAt, markers[j + 1])) {
            run.ok = true;
            if (!leadItem.empty())
                items.insert(items.begin(), leadItem);
            run.items = std::move(items);
            run.pieces = std::move(pieces);
            run.skipStops = std::move(skipStops);
            run.startAt = at;
            run.endAt = endAt;
            return run;
        }
    }
    return run;
}

}  // namespace smtiming
