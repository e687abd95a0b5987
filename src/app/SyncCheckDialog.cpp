// SPDX-License-Identifier: GPL-3.0-or-later
// Sync Check: the music's onsets are found on a thread of their own; then every beat marker's
// distance from the nearest onset is plotted across the song (above the line: late, below:
// early), with the median and the spread for the song and for each stretch of one tempo.
// Clicking a point moves the cursor to its marker.
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Dialogs.h"
#include "document/SyncCheck.h"
#include "document/TempoDetectionJob.h"
#include "document/Workspace.h"

namespace {

// Measures how far the beat markers lie from the music's onsets and shows the result as a plot and
// a text. A job analyses the music while a timer in the dialog polls it; once it has finished, the
// markers and onsets become one report. The plot gets a copy of that report and the dialog keeps
// its own, so a point's index means the same marker in both. A click travels back as such an
// index, moves the cursor and redraws the frame.
constexpr int StatusText = 1211;
constexpr int Progress = 1212;
constexpr int Plot = 1213;
constexpr int ReadOut = 1214;
// Limits the stretches written out in the text; the plot draws them all.
constexpr int MostListed = 12;

std::string signedMs(double ms)
{
    char text[32];
    // The sign is printed for positive values too: 3.14 gives "+3.1 ms".
    std::snprintf(text, sizeof text, "%+.1f ms", ms);
    return text;
}

std::string summaryText(const SyncSummary& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "%d of %d markers near an onset; median %s, spread %.1f ms", s.matched, s.markers,
                  signedMs(s.medianMs).c_str(), s.spreadMs);
    return text;
}

// Offsets across the song: time to the right, milliseconds up (late) and down (early).
class SyncPlot : public QWidget {
public:
    SyncPlot(QWidget* parent, std::function<void(size_t)> onPick)
        : QWidget(parent)
        , onPick_(std::move(onPick))
    {
        setObjectName(QString::number(Plot));
        setMinimumSize(560, 220);
    }

    // Takes the name of QWidget::show() but does not make the widget visible: it stores a report
    // and asks for a repaint.
    void show(SyncReport report, SamplePos length)
    {
        report_ = std::move(report);
        // At least 1, because placeOf() divides by it.
        length_ = std::max<SamplePos>(length, 1);
        // The scale starts at 10 ms, so small offsets are not blown up to full height; a larger
        // matched offset widens it. Unmatched points have no say, as they are not drawn.
        range_ = 10;
        for (const SyncPoint& p : report_.points)
            if (p.matched)
                range_ = std::max(range_, std::abs(p.offsetMs));
        update();
    }

    // Where a point is drawn, and the point nearest a place (within a few pixels), if any.
    QPointF placeOf(const SyncPoint& p) const
    {
        // The left side is already a double, so the division keeps its fraction. In a width of
        // 560, a marker halfway through the song lands at 14 + 532 / 2 = 280.
        const double x = Margin + (width() - 2.0 * Margin) * p.marker / length_;
        // Widget y grows downwards, hence the minus. With height 220 and range 10, +10 ms gives
        // 110 - 96 = 14 and -5 ms gives 110 + 48 = 158.
        const double y = height() / 2.0 - (height() / 2.0 - Margin) * p.offsetMs / range_;
        return {x, y};
    }
    std::optional<size_t> pointNear(QPointF at) const
    {
        std::optional<size_t> best;
        // The reach of a click in pixels, shrinking to the best distance found so far. On a tie
        // the later point wins, which is also the one painted on top.
        double bestDistance = 8;
        for (size_t i = 0; i < report_.points.size(); ++i) {
            if (!report_.points[i].matched)
                continue;
            const QPointF d = placeOf(report_.points[i]) - at;
            const double distance = std::hypot(d.x(), d.y());
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(16, 16, 24));
        const double middle = height() / 2.0;
        painter.setPen(QColor(90, 90, 110));
        painter.drawLine(QPointF(Margin, middle), QPointF(width() - Margin, middle));
        painter.drawText(4, Margin + 10, QString::fromStdString("late " + signedMs(range_)));
        painter.drawText(4, height() - 6, QString::fromStdString("early " + signedMs(-range_)));
        // Where the tempo changes, and each stretch's median.
        for (const SyncInterval& interval : report_.intervals) {
            const QPointF start = placeOf(report_.points[interval.firstPoint]);
            const QPointF end = placeOf(report_.points[interval.lastPoint]);
            painter.setPen(QColor(60, 60, 80));
            painter.drawLine(QPointF(start.x(), Margin), QPointF(start.x(), height() - Margin));
            // Only the height is wanted from this stand-alone point, so just its offset is set and
            // its x is ignored.
            SyncPoint medianPoint;
            medianPoint.offsetMs = interval.summary.medianMs;
            const double y = placeOf(medianPoint).y();
            painter.setPen(QColor(80, 160, 255));
            painter.drawLine(QPointF(start.x(), y), QPointF(end.x(), y));
        }
        // The points come after the lines so that they stay visible on top of them.
        painter.setPen(Qt::NoPen);
        for (const SyncPoint& p : report_.points) {
            if (!p.matched)
                continue;
            const double off = std::abs(p.offsetMs);
            // The colour depends on the size of the offset alone: up to 5 ms green, up to 15
            // yellow, beyond that red. Both -12 and +12 are yellow.
            painter.setBrush(off <= 5 ? QColor(80, 220, 120) : off <= 15 ? QColor(240, 200, 60) : QColor(240, 80, 70));
            painter.drawEllipse(placeOf(p), 2.5, 2.5);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (const std::optional<size_t> i = pointNear(event->position()))
            onPick_(*i);
    }

private:
    static constexpr double Margin = 14;
    std::function<void(size_t)> onPick_;
    SyncReport report_;
    SamplePos length_ = 1;
    double range_ = 10;
};

class SyncCheckDialog : public ProgramDialog {
public:
    SyncCheckDialog(Workspace& workspace, std::function<void()> redraw, QWidget* parent)
        : ProgramDialog(static_cast<int>(DialogId::SyncCheck), QStringLiteral("Sync Check"), parent)
        , workspace_(workspace)
        , redraw_(std::move(redraw))
        , job_(workspace.musicPlayer.music())
    {
        // The widgets must exist before the timer runs, since update() looks up the progress bar
        // and uses plot_.
        build();
        // This is the dialog's own update(), which hides QWidget::update().
        connect(&poll_, &QTimer::timeout, this, [this] { update(); });
        poll_.start(30);
    }

    // Covers a dialog destroyed without passing through onCommand(), so the job is told to stop in
    // that case too.
    ~SyncCheckDialog() override { job_.cancel(); }

protected:
    void onCommand(int id) override
    {
        if (id == 1 || id == 2) {
            job_.cancel();
            done(id);
        }
    }

private:
    void build()
    {
        auto* layout = new QVBoxLayout(this);
        QLabel* status = label(StatusText, QStringLiteral("Finding the onsets of the music..."));
        status->setWordWrap(true);
        layout->addWidget(status);
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QString::number(Progress));
        bar->setRange(0, 100);
        layout->addWidget(bar);
        plot_ = new SyncPlot(this, [this](size_t i) { pick(i); });
        // The stretch factor gives the plot the spare height when the dialog grows.
        layout->addWidget(plot_, 1);
        QLabel* readOut = label(ReadOut, QString());
        readOut->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(readOut);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(button(1, QStringLiteral("Close"), true));
        buttons->addStretch();
        layout->addLayout(buttons);
    }

    // Runs on each timer tick: it shows the progress, and on the first tick after the job has
    // finished it builds the report.
    void update()
    {
        findChild<QProgressBar*>(QString::number(Progress))->setValue(static_cast<int>(job_.progress() * 100));
        if (!job_.finished())
            return;
        // Polling stops first, so the report is built once; wait() comes before the result is
        // read.
        poll_.stop();
        job_.wait();
        const TempoDetection& found = job_.result();
        if (found.outcome == TempoDetection::Outcome::Cancelled) {
            setText(StatusText, "The analysis was stopped.");
            return;
        }
        std::vector<SamplePos> markers;
        for (const ChartObject& beat : workspace_.beatChart.beats)
            markers.push_back(beat.samplePos);
        report_ = checkSync(markers, found.onsets);
        // The plot receives a copy, because pick() still needs report_ here.
        plot_->show(report_, workspace_.musicPlayer.length());
        std::string text = "Whole song: " + summaryText(report_.song);
        // Short stretches (a marker placed off the grid makes two) are in the plot, not listed.
        int listed = 0, shorter = 0;
        for (const SyncInterval& interval : report_.intervals) {
            // A stretch is left out for having fewer than 4 markers or for coming after the
            // twelfth listed one. With 13 long and 2 short stretches, 12 are listed and 3 counted.
            if (interval.summary.markers < 4 || listed == MostListed) {
                ++shorter;
                continue;
            }
            ++listed;
            char head[96];
            std::snprintf(head, sizeof head, "\nFrom %.3f s, %.3f BPM: ",
                          report_.points[interval.firstPoint].marker * SecondsPerSample, interval.bpm);
            text += head + summaryText(interval.summary);
        }
        // The word "more" appears only if at least one stretch was listed above.
        if (shorter > 0)
            text += "\n" + std::to_string(shorter) + (listed ? " more stretches" : " stretches") + " of one tempo are not listed.";
        setText(ReadOut, text);
        setText(StatusText, "Each point is a beat marker: above the line it is later than the music, below it "
                            "earlier. Click a point to move the cursor to its marker.");
    }

    void pick(size_t point)
    {
        if (point >= report_.points.size())
            return;
        // The cursor moves before the redraw, so the new frame shows it at the marker. The redraw
        // callback may be empty.
        workspace_.musicPlayer.seek(static_cast<uint32_t>(report_.points[point].marker));
        if (redraw_)
            redraw_();
    }

    Workspace& workspace_;
    std::function<void()> redraw_;
    TempoDetectionJob job_;
    QTimer poll_;
    SyncPlot* plot_ = nullptr;
    SyncReport report_;
};

}  // namespace

std::unique_ptr<ProgramDialog> makeSyncCheckDialog(Workspace& workspace, std::function<void()> redraw, QWidget* parent)
{
    return std::make_unique<SyncCheckDialog>(workspace, std::move(redraw), parent);
}
