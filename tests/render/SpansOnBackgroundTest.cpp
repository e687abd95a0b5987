// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform's spans are written with the background around them in one pass over their area
// (Renderer::drawSpansOnBackground): the frame must be the one drawSpans draws over the
// background put back, whatever the frame before left in the area.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "render/PaintedSession.h"
#include "RenderProbe.h"

namespace {

using Spans = std::vector<Renderer::RowSpan>;

// The wallpaper and two translucent panels, as the waveform lays them first.
void panels(Renderer& renderer)
{
    renderer.drawWallpaper(255);
    renderer.drawRect(100, 0, 356, 524, 128, 128, 245, 66, true);
    renderer.drawRect(400, 0, 656, 524, 128, 128, 245, 66, true);
}

// What the last frame left over the area: lines, a sprite and a fill.
void clutter(Renderer& renderer)
{
    panels(renderer);
    for (int row = 5; row < 524; row += 37)
        renderer.drawLine(0, row, 794, row, 255, 90, 200, 255, true);
    renderer.drawArrow(300, 200, 1, 2, 255);
    renderer.drawRect(80, 300, 700, 340, 200, 10, 250, 30, true);
}

struct Case {
    const char* name;
    Spans first, second;
    uint32_t firstColour, secondColour;
};

}  // namespace

TEST(SpansOnBackground, EqualDrawSpansOverTheBackgroundPutBack)
{
    Spans peaks, cores;
    for (int row = 0; row < 524; ++row) {
        const int reach = 20 + row % 90;
        peaks.push_back({row, 228 - reach, 228 - reach / 2});
        cores.push_back({row, 228 - reach / 2, 228 + reach / 3});
        peaks.push_back({row, 528 - reach / 4, 528 + reach});
    }
    // Rows past the view, spans reaching out of the area and past the view's edges, and a
    // second colour over the first.
    const Spans edges = {{-3, 0, 50}, {10, 60, 300}, {11, -40, 120}, {12, 640, 900}, {600, 0, 794}};
    const Spans over = {{10, 200, 260}, {11, 90, 110}, {300, 150, 500}};
    Spans unsorted = peaks;
    std::swap(unsorted[3], unsorted[400]);
    const std::vector<Case> cases = {
        {"waveform rows", peaks, cores, 0xFFAA8C28u, 0xFFFFF06Eu},
        {"spans out of the area", edges, over, 0xFFAA8C28u, 0xFF102030u},
        {"translucent", peaks, over, 0x80FF0000u, 0x4000FF00u},
        {"out of row order", unsorted, cores, 0xFFAA8C28u, 0xFFFFF06Eu},
    };
    for (const double ratio : {1.0, 2.0})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            const auto split = [](uint32_t colour, const std::function<void(int, int, int, int)>& use) {
                use(static_cast<int>(colour >> 24), colour >> 16 & 0xff, colour >> 8 & 0xff, colour & 0xff);
            };
            // The same spans a few rows and pixels on, as the next frame of playing music draws them.
            const auto moved = [](const Spans& spans) {
                Spans out;
                for (const Renderer::RowSpan& span : spans)
                    out.push_back({span.row + 7, span.from + 5, span.to + 3});
                return out;
            };
            const Spans firstMoved = moved(c.first), secondMoved = moved(c.second);
            const auto plain = [&](bool on) {
                return [&, on](Renderer& r) {
                    panels(r);
                    split(c.firstColour, [&](int a, int red, int g, int b) { r.drawSpans(on ? firstMoved : c.first, a, red, g, b); });
                    split(c.secondColour,
                          [&](int a, int red, int g, int b) { r.drawSpans(on ? secondMoved : c.second, a, red, g, b); });
                };
            };
            const auto inOnePass = [&](bool on) {
                return [&, on](Renderer& r) {
                    panels(r);
                    r.drawSpansOnBackground(90, 0, 660, 520, {on ? firstMoved : c.first, c.firstColour},
                                            {on ? secondMoved : c.second, c.secondColour});
                };
            };
            PaintedSession fresh, redrawn;
            for (Renderer* r : {&fresh.renderer(), &redrawn.renderer()})
                r->resize(794, 524, ratio);
            const QImage expected = renderprobe::frameOf(fresh.renderer(), plain(false));
            const QImage expectedMoved = renderprobe::frameOf(fresh.renderer(), plain(true));
            renderprobe::frameOf(redrawn.renderer(), clutter);
            EXPECT_EQ(renderprobe::frameOf(redrawn.renderer(), inOnePass(false)), expected);
            // Frame after frame, each puts back what the spans before it covered and these do not.
            EXPECT_EQ(renderprobe::frameOf(redrawn.renderer(), inOnePass(true)), expectedMoved);
            EXPECT_EQ(renderprobe::frameOf(redrawn.renderer(), inOnePass(false)), expected);
            // A frame without them puts back all they covered.
            EXPECT_EQ(renderprobe::frameOf(redrawn.renderer(), clutter), renderprobe::frameOf(fresh.renderer(), clutter));
        }
}

TEST(SpansOnBackground, WithoutTheWallpaperWaitingTheSpansAreDrawnOverWhatIsThere)
{
    PaintedSession fresh, drawn;
    const Spans spans = {{10, 0, 400}, {11, 100, 120}};
    const QImage expected = renderprobe::frameOf(fresh.renderer(), [&](Renderer& r) {
        r.drawLine(0, 10, 794, 10, 255, 255, 0, 0, false);
        r.drawSpans(spans, 200, 1, 2, 3);
        r.drawSpans(spans, 255, 4, 5, 6);
    });
    EXPECT_EQ(renderprobe::frameOf(drawn.renderer(),
                                   [&](Renderer& r) {
                                       r.drawLine(0, 10, 794, 10, 255, 255, 0, 0, false);
                                       r.drawSpansOnBackground(0, 0, 794, 524, {spans, 0xC8010203u}, {spans, 0xFF040506u});
                                   }),
              expected);
}

// While the view stands still the spans are the same frame after frame, and only what is drawn
// over them changes: each frame must still be the one drawn fresh, whatever covered the spans the
// frame before, and whatever changed under them (the panels' colour, the stage's origin).
TEST(SpansOnBackground, TheSameSpansUnderOtherDrawingEqualAFreshFrame)
{
    Spans peaks, cores;
    for (int row = 0; row < 524; ++row) {
        const int reach = 30 + row % 70;
        peaks.push_back({row, 228 - reach, 228 + reach});
        cores.push_back({row, 228 - reach / 3, 228 + reach / 3});
        peaks.push_back({row, 528 - reach, 528 + reach / 2});
    }
    struct Step {
        const char* name;
        uint32_t panelAlpha;
        int originX;
        std::function<void(Renderer&)> over;
    };
    const std::vector<Step> steps = {
        {"an arrow and lines over them", 128, 0, clutter},
        {"the same again", 128, 0, clutter},
        {"an arrow elsewhere", 128, 0, [](Renderer& r) { r.drawArrow(500, 80, 2, 1, 255); }},
        {"nothing over them", 128, 0, [](Renderer&) {}},
        {"a fill over them", 128, 0, [](Renderer& r) { r.drawRect(0, 100, 794, 140, 255, 9, 9, 9, true); }},
        {"panels of another colour", 60, 0, [](Renderer& r) { r.drawArrow(300, 300, 0, 0, 255); }},
        {"the same again", 60, 0, [](Renderer& r) { r.drawArrow(300, 300, 0, 0, 255); }},
        {"the stage further right", 60, 20, [](Renderer& r) { r.drawArrow(300, 300, 0, 0, 255); }},
        {"the same again", 60, 20, [](Renderer&) {}},
    };
    for (const double ratio : {1.0, 2.0}) {
        PaintedSession onward;
        onward.renderer().resize(794, 524, ratio);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.name) + " at ratio " + std::to_string(ratio));
            const auto frame = [&](Renderer& r, bool onePass) {
                r.setOriginX(0);
                r.drawWallpaper(255);
                r.setOriginX(step.originX);
                r.drawRect(100, 0, 356, 524, static_cast<int>(step.panelAlpha), 128, 245, 66, true);
                r.drawRect(400, 0, 656, 524, static_cast<int>(step.panelAlpha), 128, 245, 66, true);
                if (onePass) {
                    r.drawSpansOnBackground(90, 0, 660, 524, {peaks, 0xFFAA8C28u}, {cores, 0xFFFFF06Eu});
                } else {
                    r.drawSpans(peaks, 255, 0xAA, 0x8C, 0x28);
                    r.drawSpans(cores, 255, 0xFF, 0xF0, 0x6E);
                }
                step.over(r);
            };
            PaintedSession fresh;
            fresh.renderer().resize(794, 524, ratio);
            const QImage expected = renderprobe::frameOf(fresh.renderer(), [&](Renderer& r) { frame(r, false); });
            EXPECT_EQ(renderprobe::frameOf(onward.renderer(), [&](Renderer& r) { frame(r, true); }), expected);
        }
    }
}
