#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>

#include "app/EditView.h"
#include "app/core/StatusBar.h"

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Varnock Studio"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/varnock.png")));
    editView_ = new EditView(this);
    setCentralWidget(editView_);

    // Parts end at x = 500, 600, 700 and the window's right edge.
    int left = 0;
    for (int part = 0; part < 4; ++part) {
        statusParts_[part] = new QLabel(this);
        statusParts_[part]->setObjectName(QStringLiteral("statusPart%1").arg(part));
        const int right = StatusBar::PartRightEdges[part];
        if (right > 0) {
            statusParts_[part]->setFixedWidth(right - left);
            left = right;
            statusBar()->addWidget(statusParts_[part]);
        } else {
            statusBar()->addWidget(statusParts_[part], 1);
        }
    }
    statusBar()->setSizeGripEnabled(false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QAction* MainWindow::action(int commandId) const
{
    auto it = actions_.find(commandId);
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
