#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <memory>

class QProgressDialog;

namespace Ui {
class LogSplitDialog;
}

namespace hiltmark {
class LogSplitter;
}

namespace hiltmark::ui {

// The hidden mode's command "Split EQ Log".
inline constexpr int splitLogCommand = 16;

// The whole command: the user picks the log, the splitting dialog runs over
// it, and when it closes the files of every skill and kind without statistics
// are removed. A log that cannot be opened, or output files that cannot be
// created, are reported and no dialog opens.
void runLogSplitter(QWidget* parent);

// Template 143: the character's name (1193), the note for the statistics
// files (1195), "&Go" (1070) and "Close" (2). Each Go reads on in the log the
// splitter holds; a big log shows its progress and can be cancelled.
class LogSplitDialog : public QDialog {
    Q_OBJECT

public:
    LogSplitDialog(LogSplitter& splitter, QWidget* parent = nullptr);
    ~LogSplitDialog() override;

    void go();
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
    bool m_closeAfterRun = false;
    int m_closeResult = 0;
};

} // namespace hiltmark::ui
