#pragma once

#include "engine/character.h"
#include "engine/settings.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class WielderDialog;
}

namespace hiltmark::ui {

// "Wielder Information" (template 148): the skills that are not yet maxed and
// the Rogue's backstab readiness. An empty skill field means maxed. On OK every
// skill is stored; a value above the class's cap is refused with a message and
// stored as maxed, and the dialog still closes.
class WielderDialog : public QDialog {
    Q_OBJECT

public:
    WielderDialog(CharacterProfile& profile, CalcSettings& settings, QWidget* parent = nullptr);
    ~WielderDialog() override;

    void accept() override;

    // The eight skills in the order OK reads them.
    static constexpr int skillCount = 8;

private:
    void reset();
    QLineEdit* skillEdit(int index) const;

    std::unique_ptr<::Ui::WielderDialog> m_ui;
    CharacterProfile& m_profile;
    CalcSettings& m_settings;
    // The caps for the profile's class and level, taken when the dialog opens.
    std::array<int, skillCount> m_caps{};
};

} // namespace hiltmark::ui
