#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class RevisionsDialog;
}

namespace hiltmark::ui {

// The revision notes (template 147): revisionsFileName() shown in field 1226.
class RevisionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit RevisionsDialog(QWidget* parent = nullptr);
    ~RevisionsDialog() override;

private:
    std::unique_ptr<::Ui::RevisionsDialog> m_ui;
};

} // namespace hiltmark::ui
