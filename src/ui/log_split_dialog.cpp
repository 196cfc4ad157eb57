/*
 * Splits a combat log chosen by the user and settles what becomes of the output files.
 * runLogSplitter() owns the splitter, lends it to the dialog and, once the dialog has closed,
 * either commits the files or discards them. In between, each go() runs the splitter on this same
 * thread, with showProgress() as its callback. That callback handles window events in the middle
 * of the run, so a press of Cancel, a second go() or a close can arrive while go() is still on the
 * stack; running() and m_closeAfterRun deal with these.
 */
#include "ui/log_split_dialog.h"

#include "ui_log_split_dialog.h"

#include "tools/log_split.h"
#include "ui/artwork.h"
#include "ui/control_id.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"
#include "ui/platform/wait_cursor.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

namespace hiltmark::ui {

namespace {

// The bar counts in an int, while log positions have 64 bits, so positions are scaled to this
// range.
constexpr int progressSteps = 1000;
// The window repaints and Cancel is looked at this often during a Go.
constexpr qint64 progressIntervalMs = 40;

} // namespace

QString whereTheFilesAre(const LogSplitter& splitter) {
    return QStringLiteral("The files are in %1, among the program's own files; they stay "
                          "when this window closes.")
        .arg(QDir::toNativeSeparators(fromPathText(splitter.outputFolder())));
}

void runLogSplitter(QWidget* parent, const LogComparison& compare) {
    // The wait cursor stays from the file chooser until the splitting dialog
    // has closed and its files are cleaned up.
    const WaitCursor wait;
    FileRequest request;
    request.title = QStringLiteral("Split a combat log: choose the game's log file");
    request.filter = QStringLiteral("Game logs (eqlog*.txt)|eqlog*.txt|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("txt");
    request.initialName = QStringLiteral("eqlog.txt");
    const std::optional<QString> chosen = prompter().openFile(parent, request);
    if (!chosen) {
        return;
    }
    LogSplitter::Options options;
    options.threads = 0; // one per core
    auto splitter = std::make_unique<LogSplitter>(toPathText(*chosen), options);
    // Shown before ready() is asked, so the notes reach the user even when the log is then
    // refused.
    for (const std::string& note : splitter->recoveryNotes()) {
        showMessage(parent, fromPathText(note), MessageIcon::Information);
    }
    if (!splitter->ready()) {
        showMessage(parent, fromPathText(splitter->error()), MessageIcon::Warning);
        return;
    }
    {
        // The dialog only refers to the splitter, and the block destroys it before the files are
        // committed or discarded.
        LogSplitDialog dialog(*splitter, parent);
        if (compare) {
            dialog.offerComparison(compare, *chosen);
        }
        dialog.exec();
    }
    // The dialog's Go presses are one run: its files replace the earlier
    // ones only when it has closed after a Go that was neither cancelled nor
    // short of a file.
    if (splitter->complete()) {
        const std::vector<std::string> errors = splitter->commit();
        if (!errors.empty()) {
            QStringList lines;
            for (const std::string& error : errors) {
                lines << fromPathText(error);
            }
            showMessage(parent, lines.join(QLatin1Char('\n')), MessageIcon::Warning);
        }
    } else {
        // Asked before discard(), so the answer does not depend on what that leaves behind. A
        // dialog closed without a Go gives no message.
        const bool started = splitter->started();
        splitter->discard();
        if (started) {
            showMessage(parent,
                        QStringLiteral("The splitting did not finish; the files in the folder "
                                       "were left as they were."),
                        MessageIcon::Warning);
        }
    }
}

LogSplitDialog::LogSplitDialog(LogSplitter& splitter, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::LogSplitDialog>()), m_splitter(splitter) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    // Equal character widths keep the report's columns in line.
    m_ui->reportView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui->reportView->setMinimumSize(540, 200);
    connect(m_ui->goButton, &QPushButton::clicked, this, &LogSplitDialog::go);

    // Once a Go has written them: where the files are, and a way there.
    m_whereLabel = new QLabel(this);
    m_whereLabel->setWordWrap(true);
    m_whereLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_whereLabel->hide();
    m_folderButton = new QPushButton(QStringLiteral("Open the &folder"), this);
    setControlId(m_folderButton, 1412);
    // Otherwise Enter could open the folder when the button has the focus.
    m_folderButton->setAutoDefault(false);
    m_folderButton->hide();
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(fromPathText(m_splitter.outputFolder())));
    });
    auto* whereRow = new QHBoxLayout;
    whereRow->addWidget(m_whereLabel, 1);
    whereRow->addWidget(m_folderButton);
    m_ui->outerLayout->addLayout(whereRow);
}

LogSplitDialog::~LogSplitDialog() = default;

// A second call replaces the callback and the path but keeps the one button. The counts and the
// name are read when the button is clicked, not here.
void LogSplitDialog::offerComparison(LogComparison compare, const QString& logPath) {
    m_compare = std::move(compare);
    m_logPath = logPath;
    if (!m_compareButton) {
        m_compareButton = new QPushButton(QStringLiteral("Compare with the &model..."), this);
        setControlId(m_compareButton, 1411);
        m_compareButton->setAutoDefault(false);
        m_compareButton->setEnabled(m_splitter.started());
        m_ui->buttonLayout->insertWidget(2, m_compareButton);
        connect(m_compareButton, &QPushButton::clicked, this,
                [this] { m_compare(m_splitter.counts(), m_logPath, m_ui->nameEdit->text()); });
    }
}

void LogSplitDialog::go() {
    // Events are handled during a run, so a second call can arrive from within the first.
    if (running()) {
        return;
    }
    const std::string name = toDataText(m_ui->nameEdit->text());
    if (name.empty()) {
        showMessage(this,
                    QStringLiteral("You must enter a name so that critical hits can be detected."),
                    MessageIcon::None);
        return;
    }
    const std::string note = toDataText(m_ui->noteEdit->text());

    SplitReport report;
    {
        const WaitCursor wait;
        QProgressDialog progress(QStringLiteral("Splitting the log file..."),
                                 QStringLiteral("Cancel"), 0, progressSteps, this);
        progress.setWindowTitle(windowTitle());
        progress.setWindowModality(Qt::WindowModal);
        // A split that is over within half a second shows no progress window.
        progress.setMinimumDuration(500);
        // Left on, these two would close and reset the window as soon as the bar reached its end,
        // though the splitter may still be at work.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        // From here running() is true. The pointer is cleared again before the window it points to
        // goes out of scope at the end of the block.
        m_progress = &progress;
        enableControls(false);
        // An invalid timer makes the first showProgress() call act at once instead of waiting out
        // an interval.
        m_sinceProgress.invalidate();
        report = m_splitter.go(name, note, [this](std::uint64_t position, std::uint64_t size) {
            return showProgress(position, size);
        });
        enableControls(true);
        m_progress = nullptr;
    }

    if (!report.errors.empty()) {
        QStringList lines;
        for (const std::string& error : report.errors) {
            lines << fromPathText(error);
        }
        showMessage(this, lines.join(QLatin1Char('\n')), MessageIcon::Warning);
    } else if (!m_closeAfterRun) {
        showMessage(this, QStringLiteral("Done separating log file."), MessageIcon::None);
    }
    if (report.stop != SplitStop::NothingToRead) {
        m_ui->reportView->setPlainText(fromDataText(countsReport(m_splitter.counts())));
        m_ui->reportView->setVisible(true);
    }
    // The files stay only after a Go that went to its end.
    m_whereLabel->setText(whereTheFilesAre(m_splitter));
    m_whereLabel->setVisible(m_splitter.complete());
    m_folderButton->setVisible(m_splitter.complete());
    if (report.stop != SplitStop::NothingToRead) {
        if (m_compareButton) {
            m_compareButton->setEnabled(true);
        }
    }
    // The close that done() put off takes place now, after the messages, with the result it was
    // given.
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        QDialog::done(m_closeResult);
    }
}

bool LogSplitDialog::showProgress(std::uint64_t position, std::uint64_t size) {
    if (!m_sinceProgress.isValid() || m_sinceProgress.elapsed() >= progressIntervalMs) {
        m_sinceProgress.start();
        if (size > 0) {
            // The position is capped at the size, so the share never exceeds 1000: position 300 of
            // 1200 gives 300 * 1000 / 1200 = 250. A size of zero is kept out by the test above, as
            // it would be a division by zero.
            const std::uint64_t share =
                std::min<std::uint64_t>(position, size) * progressSteps / size;
            m_progress->setValue(static_cast<int>(share));
        }
        // Lets Cancel, a close or a repaint through while the splitter keeps this thread busy.
        QCoreApplication::processEvents();
    }
    // Looked at on every call, also between two repaints; false asks the splitter to stop.
    return !m_progress->wasCanceled() && !m_closeAfterRun;
}

void LogSplitDialog::enableControls(bool enabled) {
    m_ui->nameEdit->setEnabled(enabled);
    m_ui->noteEdit->setEnabled(enabled);
    m_ui->goButton->setEnabled(enabled);
    m_ui->closeButton->setEnabled(enabled);
    if (m_compareButton) {
        m_compareButton->setEnabled(enabled && m_splitter.started());
    }
}

// QDialog's accept(), reject() and window close all arrive here. During a run go() still uses this
// dialog, so the request is only noted; showProgress() then stops the run and go() closes the
// window.
void LogSplitDialog::done(int result) {
    if (running()) {
        m_closeAfterRun = true;
        m_closeResult = result;
        return;
    }
    QDialog::done(result);
}

} // namespace hiltmark::ui
