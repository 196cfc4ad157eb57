#pragma once

#include "engine/settings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CalcOptionsDialog;
}

namespace hiltmark::ui {

// "Calculation Options" (template 132): the proc and resist chances, the hit
// chance, the three weights of the damage curve, the two suppressions and the
// delay-reduction display. The settings change only when OK succeeds; a
// refused damage curve keeps the dialog open and stores nothing at all.
class CalcOptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit CalcOptionsDialog(CalcSettings& settings, QWidget* parent = nullptr);
    ~CalcOptionsDialog() override;

    void accept() override;

private:
    // Open and Reset alike: every control from the settings as they are.
    void loadControls();

    std::unique_ptr<::Ui::CalcOptionsDialog> m_ui;
    CalcSettings& m_settings;
};

} // namespace hiltmark::ui
