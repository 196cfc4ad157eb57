#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutDialog;
}

namespace hiltmark::ui {

// The About box (template 100): banner, "Version 1.85" in label 1051, the
// notices, OK and button 1227 "Revisions", which runs the revision notes over it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

private slots:
    void showRevisions();

private:
    std::unique_ptr<::Ui::AboutDialog> m_ui;
};

} // namespace hiltmark::ui
