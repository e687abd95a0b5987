// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtWindowBackend.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTimer>

#include "app/EditView.h"
#include "app/MainWindow.h"
#include "document/StatusBar.h"

// Carries out window requests with Qt widgets: texts come in as bytes through toQString, and
// chosen paths go back through fromQString. The busy flag links several calls, as it decides
// whether a status text is painted at once and whether a message has to lift the wait cursor.
// Timers and the progress bar are made on first use and then kept. Messages, questions and file
// dialogs return only after the user has answered.
QString toQString(const std::string& bytes)
{
    // Texts are UTF-8; bytes that are not valid UTF-8 are shown as Latin-1.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so the type is spelled out here:
    // the error state asked for next is not known before that.
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // One bad sequence sends the whole text to Latin-1. The bytes of "caf" followed by 0xE9 end in
    // an unfinished UTF-8 sequence, which counts as an error in stateless decoding, and come out
    // as "café".
    if (decoder.hasError())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}

std::string fromQString(const QString& text) { return text.toStdString(); }

QtWindowBackend::QtWindowBackend(MainWindow* window)
    : window_(window)
{
}

QtWindowBackend::~QtWindowBackend() = default;

void QtWindowBackend::setMenuCheck(int commandId, bool checked)
{
    // Commands without a registered action are skipped.
    if (QAction* action = window_->action(static_cast<CommandId>(commandId))) {
        // An item becomes checkable with the first mark sent for it, on or off; until then the
        // handler in buildMenus leaves its mark alone. setChecked() does not emit triggered(), so
        // no command runs from here.
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

void QtWindowBackend::showMessage(const std::string& text, const std::string& caption)
{
    // The busy cursor is lifted while the user reads a message.
    const bool wasBusy = busy_;
    if (wasBusy)
        setBusyCursor(false);
    QMessageBox box(QMessageBox::NoIcon, toQString(caption), toQString(text), QMessageBox::Ok, window_);
    // Texts come from song files and paths: never read as markup.
    box.setTextFormat(Qt::PlainText);
    // exec() runs its own event loop, so timers go on ticking and their slots can run before this
    // call returns.
    box.exec();
    if (wasBusy)
        setBusyCursor(true);
}

// A percentage from 0 to 100 shows the bar and a negative one hides it. Hiding before any load
// makes no bar, and a hidden bar is kept for the next load.
void QtWindowBackend::setLoadProgress(int percent)
{
    if (loadProgress_ == nullptr) {
        if (percent < 0)
            return;
        loadProgress_ = new QProgressBar(window_->statusBar());
        loadProgress_->setObjectName(QStringLiteral("loadProgress"));
        loadProgress_->setRange(0, 100);
        loadProgress_->setFixedWidth(120);
        window_->statusBar()->addPermanentWidget(loadProgress_);
    }
    if (percent >= 0)
        loadProgress_->setValue(percent);
    loadProgress_->setVisible(percent >= 0);
}

void QtWindowBackend::setStatusText(int part, const std::string& text)
{
    // statusPart() indexes its array unchecked, so the range is tested here.
    if (part < 0 || part > StatusBar::ZoomPart)
        return;
    QLabel* label = window_->statusPart(part);
    label->setTextFormat(Qt::PlainText);
    label->setText(toQString(text));
    // During blocking work no event loop runs to show it.
    if (busy_)
        label->repaint();
}

// Qt shows its modified mark where "[*]" stands; a "[*]" of the song's own title is doubled so it
// stays as it is.
void QtWindowBackend::setTitle(const std::string& title)
{
    // The title's own marks are doubled before the real one is added, or that one would be doubled
    // too: "A[*]B" becomes "A[*][*]B[*]".
    window_->setWindowTitle(toQString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) +
                            QStringLiteral("[*]"));
}

void QtWindowBackend::setModified(bool modified) { window_->setWindowModified(modified); }

void QtWindowBackend::setBusyCursor(bool busy)
{
    // Qt stacks override cursors, so repeated calls must not push a second one. Busy calls are not
    // counted: the first false ends the busy state however many times true was asked for.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtWindowBackend::paintNow()
{
    window_->editView()->presentNow();
    // repaint() paints before it returns, so the labels are up to date even while no event loop
    // runs.
    for (int part = 0; part <= StatusBar::ZoomPart; ++part)
        window_->statusPart(part)->repaint();
}

void QtWindowBackend::startTimer(int timerId, int periodMs)
{
    // A reference into the map: a new id gets a null entry, which is filled below. The signal is
    // thus connected once per id, and starting a running timer only restarts it with the new
    // period.
    QTimer*& timer = timers_[timerId];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timerId] { emit timerTicked(timerId); });
    }
    timer->start(periodMs);
}

void QtWindowBackend::stopTimer(int timerId)
{
    auto it = timers_.find(timerId);
    // The stopped timer stays in the map for the next start; an unknown id is ignored.
    if (it != timers_.end())
        it->second->stop();
}

// QMessageBox::question, with the text shown as plain text (it holds file names).
static QMessageBox::StandardButton plainQuestion(QWidget* parent, const QString& caption, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Without a clicked button this gives NoButton. Both callers treat any unexpected answer as
    // the cautious one: no file is replaced, and the save question counts as cancelled.
    return box.standardButton(box.clickedButton());
}

static QString filterList(const std::vector<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& filter : filters)
        parts << toQString(filter.text) + QStringLiteral(" (") + toQString(filter.patterns) + QStringLiteral(")");
    return parts.join(QStringLiteral(";;"));
}

std::optional<std::string> QtWindowBackend::openFile(const std::vector<FileFilter>& filters,
                                                     const std::string& defaultSuffix)
{
    QFileDialog dialog(window_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filterList(filters));
    // The filter texts show as written; the patterns (both cases) stay behind them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(toQString(defaultSuffix));
    // Cancelling gives no value, which callers can tell apart from a path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return fromQString(dialog.selectedFiles().front());
}

std::optional<std::string> QtWindowBackend::saveFile(const std::string& proposedName,
                                                     const std::vector<FileFilter>& filters,
                                                     const std::string& defaultSuffix)
{
    QFileDialog dialog(window_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filterList(filters));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The suffix is added below to any name that does not end in it, and the question before
    // replacing a file concerns that final name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(toQString(proposedName));
    // The dot belongs to the comparison: with the suffix "sm", a file named "songsm" still becomes
    // "songsm.sm".
    const QString suffix = QLatin1Char('.') + toQString(defaultSuffix);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        QString path = dialog.selectedFiles().front();
        // Case is ignored, so "SONG.SM" stays as it is while "song.txt" becomes "song.txt.sm". An
        // empty default suffix is left out, or a bare dot would be added.
        if (!defaultSuffix.empty() && !path.endsWith(suffix, Qt::CaseInsensitive))
            path += suffix;
        if (!QFileInfo::exists(path))
            return fromQString(path);
        const auto answer = plainQuestion(
            window_, QStringLiteral("Confirm Save As"),
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            return fromQString(path);
        // After a refusal the dialog opens again with the final name, suffix included, until a
        // name is accepted or the user cancels.
        dialog.selectFile(path);
    }
}

SaveChangesAnswer QtWindowBackend::askSaveChanges(const std::string& question)
{
    const auto answer = plainQuestion(window_, QStringLiteral("Varnock Studio"), toQString(question),
                                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveChangesAnswer::Save;
    if (answer == QMessageBox::Discard)
        return SaveChangesAnswer::Discard;
    // Closing the box without choosing lands here too, so nothing is saved or discarded by
    // accident.
    return SaveChangesAnswer::Cancel;
}

bool QtWindowBackend::askYesNo(const std::string& question)
{
    // No is the default button, so pressing Enter at once does not agree.
    return QMessageBox::question(window_, QStringLiteral("Varnock Studio"), toQString(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
