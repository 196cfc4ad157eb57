#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QProgressDialog;
class QPushButton;

namespace Ui {
class LogSplitDialog;
}

namespace hiltmark {
class LogSplitter;
struct LogCounts;
} // namespace hiltmark

namespace hiltmark::ui {

// The hidden mode's command "Split EQ Log".
inline constexpr int splitLogCommand = 16;

// The whole command: the user picks the log, the splitting dialog runs over
// it, and when it closes the files of every skill and kind without statistics
// are removed. A log that cannot be opened, or output files that cannot be
// created, are reported and no dialog opens.
// With compare, the dialog offers to set the model beside what a Go counted.
using LogComparison =
    std::function<void(const LogCounts& counts, const QString& logPath, const QString& name)>;
void runLogSplitter(QWidget* parent, const LogComparison& compare = {});

// Where a split's files are, as the dialog says after a Go.
QString whereTheFilesAre(const LogSplitter& splitter);

// Template 143: the character's name (1193), the note for the statistics
// files (1195), "&Go" (1070) and "Close" (2); after a Go, where the files are
// and "Open the &folder" (1412), which opens it in the desktop's file manager. Each Go reads on in
// the log the splitter holds; a big log shows its progress and can be cancelled.
class LogSplitDialog : public QDialog {
    Q_OBJECT

public:
    LogSplitDialog(LogSplitter& splitter, QWidget* parent = nullptr);
    ~LogSplitDialog() override;

    void go();
    // Adds "Compare with the &model..." (1411), enabled once a Go has
    // counted the log: it hands the counts, the log and the name to compare.
    void offerComparison(LogComparison compare, const QString& logPath);
    // Closing while a Go runs cancels it first.
    void done(int result) override;

private:
    bool showProgress(std::uint64_t position, std::uint64_t size);
    // A Go runs while its progress window is there.
    bool running() const { return m_progress != nullptr; }
    void enableControls(bool enabled);

    std::unique_ptr<::Ui::LogSplitDialog> m_ui;
    LogSplitter& m_splitter;
    QProgressDialog* m_progress = nullptr;
    QElapsedTimer m_sinceProgress;
    LogComparison m_compare;
    QString m_logPath;
    QPushButton* m_compareButton = nullptr;
    QLabel* m_whereLabel = nullptr;
    QPushButton* m_folderButton = nullptr;
    bool m_closeAfterRun = false;
    int m_closeResult = 0;
};

} // namespace hiltmark::ui
