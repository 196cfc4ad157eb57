#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AnnouncementDialog;
}

namespace hiltmark::ui {

// The notes of this version (template 141). Shows the announcement file with
// box 1187 unticked, or, when only the hidden file is left, that one with the
// box ticked. OK moves the announcement between its two names as the box says;
// closing any other way moves nothing.
class AnnouncementDialog : public QDialog {
    Q_OBJECT

public:
    explicit AnnouncementDialog(QWidget* parent = nullptr);
    ~AnnouncementDialog() override;

    // Runs the dialog modally only when announcementFileName() exists in the
    // working directory; returns whether it was shown.
    static bool showAtStartup(QWidget* parent);

public slots:
    void accept() override;

private:
    std::unique_ptr<::Ui::AnnouncementDialog> m_ui;
};

} // namespace hiltmark::ui
