// The program's objects exist in a fixed order (each may rely on those before it) and go in
// the reverse order.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "app/core/AppObjects.h"

TEST(AppObjects, MembersAreDeclaredInConstructionOrder)
{
    // Members are built in declaration order and destroyed in reverse; this pins that order.
    const std::size_t order[] = {
        offsetof(AppObjects, windowServices), offsetof(AppObjects, shellState),
        offsetof(AppObjects, songInfo),       offsetof(AppObjects, renderer),
        offsetof(AppObjects, musicPlayer),    offsetof(AppObjects, frameTimer),
        offsetof(AppObjects, statusBar),      offsetof(AppObjects, positionBar),
        offsetof(AppObjects, smFile),         offsetof(AppObjects, zoomView),
        offsetof(AppObjects, beatChart),      offsetof(AppObjects, arrowLayer),
        offsetof(AppObjects, beatLayer),      offsetof(AppObjects, stopLayer),
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1], order[i]) << "member " << i;
}

TEST(AppObjects, EachInstanceIsReachableForTheObjectsLifetime)
{
    auto objects = std::make_unique<AppObjects>();
    EXPECT_EQ(WindowServices::instance(), &objects->windowServices);
    EXPECT_EQ(SongInfo::instance(), &objects->songInfo);
    EXPECT_EQ(Renderer::instance(), &objects->renderer);
    EXPECT_EQ(MusicPlayer::instance(), &objects->musicPlayer);
    EXPECT_EQ(FrameTimer::instance(), &objects->frameTimer);
    EXPECT_EQ(StatusBar::instance(), &objects->statusBar);
    EXPECT_EQ(PositionBar::instance(), &objects->positionBar);
    EXPECT_EQ(SmFile::instance(), &objects->smFile);
    EXPECT_EQ(ZoomView::instance(), &objects->zoomView);
    EXPECT_EQ(BeatChart::instance(), &objects->beatChart);
    EXPECT_EQ(ArrowLayer::instance(), &objects->arrowLayer);
    EXPECT_EQ(BeatLayer::instance(), &objects->beatLayer);
    EXPECT_EQ(StopLayer::instance(), &objects->stopLayer);
    objects.reset();
    EXPECT_EQ(BeatChart::instance(), nullptr);
    EXPECT_EQ(MusicPlayer::instance(), nullptr);
    EXPECT_EQ(WindowServices::instance(), nullptr);
}

TEST(AppObjects, StartUpSetsTheStartValuesAndTheirMarks)
{
    // Built headless as the shell builds them; the marks are what the menu would show.
    auto objects = std::make_unique<AppObjects>();
    startUpView(Renderer::ViewHeight - 2);
    startUpChart();
    const WindowServices& services = objects->windowServices;
    EXPECT_EQ(services.statusText(0), VARNOCK_VERSION_TEXT);
    for (int checked : {40017, 40201, 40257, 40340})
        EXPECT_TRUE(services.menuCheck(checked)) << checked;
    for (int unchecked : {40016, 40191, 40174, 40173, 40344, 40348, 40012, 40341, 40342, 40343, 40210})
        EXPECT_FALSE(services.menuCheck(unchecked)) << unchecked;
    // The four screen elements, in creation order, the position bar from its own rectangle.
    const BeatChart& chart = objects->beatChart;
    ASSERT_EQ(chart.overlays.size(), 4u);
    EXPECT_EQ(chart.overlays[0].kind, static_cast<int32_t>(ObjectKind::PositionBarArea));
    EXPECT_EQ(chart.overlays[0].left, 773);
    EXPECT_EQ(chart.overlays[0].right, 793);
    EXPECT_EQ(chart.overlays[0].bottom, 522);
    EXPECT_EQ(chart.overlays[1].kind, static_cast<int32_t>(ObjectKind::CursorLine));
    EXPECT_FALSE(chart.overlays[1].visible); // the waveform starts hidden
    EXPECT_EQ(chart.overlays[2].kind, static_cast<int32_t>(ObjectKind::WaveformArea));
    EXPECT_EQ(chart.overlays[3].kind, static_cast<int32_t>(ObjectKind::TargetRow));
    EXPECT_EQ(chart.overlays[3].top, 100 - 32);
}
