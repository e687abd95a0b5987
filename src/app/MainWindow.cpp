// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QStatusBar>

#include "app/EditView.h"
#include "app/ProgramIcon.h"
#include "document/StatusBar.h"

// Builds the edit view and the status bar labels, then turns window events into calls on two
// optional callbacks. A dropped local file reaches fileDropped as a path, and a request to close
// is put to closeRequested first; with no callback set, the drop does nothing more and the window
// closes. Menu actions are not made here: the map that registerAction fills is only searched by
// command.
MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Varnock Studio"));
    setWindowIcon(programIcon());
    editView_ = new EditView(this);
    setCentralWidget(editView_);

    // Parts end at x = 500, 600, 700 and the window's right edge; the zoom's part takes the
    // end of part 0.
    for (int part = 0; part <= StatusBar::ZoomPart; ++part) {
        statusParts_[part] = new QLabel(this);
        statusParts_[part]->setObjectName(QStringLiteral("statusPart%1").arg(part));
        // Status texts hold song titles and file names: never read as markup.
        statusParts_[part]->setTextFormat(Qt::PlainText);
    }
    statusParts_[StatusBar::ZoomPart]->setToolTip(QStringLiteral("Zoom: one row of the view is this many samples"));
    int left = 0;
    for (int part = 0; part < 4; ++part) {
        const int right = StatusBar::PartRightEdges[part];
        // The zoom label has no edge of its own, so it is placed in the same pass as part 0, out
        // of its index order, and its width comes off part 0.
        if (part == 0) {
            statusParts_[0]->setFixedWidth(right - StatusBar::ZoomPartWidth);
            statusBar()->addWidget(statusParts_[0]);
            statusParts_[StatusBar::ZoomPart]->setFixedWidth(StatusBar::ZoomPartWidth);
            statusBar()->addWidget(statusParts_[StatusBar::ZoomPart]);
            left = right;
        } else if (right > 0) {
            // With right edges 500, 600 and 700, parts 1 and 2 each come out 100 wide.
            statusParts_[part]->setFixedWidth(right - left);
            left = right;
            statusBar()->addWidget(statusParts_[part]);
        } else {
            // An edge of zero or less means no fixed width: the stretch factor lets this part fill
            // what is left.
            statusBar()->addWidget(statusParts_[part], 1);
        }
    }
    statusBar()->setSizeGripEnabled(false);
    setAcceptDrops(true);
}

// Gives the first local file among the dropped URLs and ignores the rest. Both drag handlers read
// an empty result as nothing to take.
static QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the later drop only if the drag was accepted on entering.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    if (fileDropped)
        fileDropped(path.toStdString());
}

QAction* MainWindow::action(CommandId command) const
{
    // Searched with find(), as operator[] would add a null entry for an unknown command.
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (closeRequested && !closeRequested()) {
        event->ignore();
        return;
    }
    event->accept();
}
