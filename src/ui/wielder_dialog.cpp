/*
 * Edits the wielder's eight weapon skills and the backstab readiness, working directly on the
 * caller's profile and settings, which must outlive the dialog. The constructor takes each skill's
 * cap and fills the fields; accept checks the entries against those same caps and stores them.
 * skillFields ties it together: index i means the same skill in skillEdit, m_caps and each loop.
 * Until OK is pressed nothing is written back.
 */
#include "ui/wielder_dialog.h"

#include "engine/text.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"
#include "ui_wielder_dialog.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace hiltmark::ui {

namespace {

// The order in which OK reads the fields and shows its messages.
constexpr std::array<WeaponSkill, WielderDialog::skillCount> skillFields = {{
    WeaponSkill::SkillBackstab,
    WeaponSkill::SkillDoubleAttack,
    WeaponSkill::SkillDualWield,
    WeaponSkill::SkillOneHandSlash,
    WeaponSkill::SkillTwoHandSlash,
    WeaponSkill::SkillOneHandBlunt,
    WeaponSkill::SkillTwoHandBlunt,
    WeaponSkill::SkillPiercing,
}};

} // namespace

WielderDialog::WielderDialog(CharacterProfile& profile, CalcSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::WielderDialog>()), m_profile(profile),
      m_settings(settings) {
    m_ui->setupUi(this);
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (int i = 0; i < skillCount; ++i) {
        // The pattern admits digits or an empty field, so no sign can be typed, but it sets no
        // limit on length; accept has to deal with large numbers. The field is the validator's
        // parent and deletes it.
        skillEdit(i)->setValidator(new QRegularExpressionValidator(digits, skillEdit(i)));
    }
    m_ui->readinessEdit->setValidator(new QRegularExpressionValidator(digits, m_ui->readinessEdit));
    connect(m_ui->okButton, &QPushButton::clicked, this, &WielderDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &WielderDialog::reject);
    connect(m_ui->resetButton, &QPushButton::clicked, this, &WielderDialog::reset);

    for (int i = 0; i < skillCount; ++i) {
        const WeaponSkill skill = skillFields[i];
        // With false the call gives the cap, with true the value in force; the profile's own
        // setting shows up as a difference between the two.
        m_caps[i] = effectiveSkill(m_profile, skill, false);
        // An empty field means the skill is at its cap; the cap shows there.
        skillEdit(i)->setPlaceholderText(QString::fromStdString(formatText("%d", m_caps[i])));
        const int inForce = effectiveSkill(m_profile, skill, true);
        // A skill at its cap leaves the field empty, so the placeholder shows through.
        if (inForce < m_caps[i]) {
            skillEdit(i)->setText(QString::fromStdString(formatText("%d", inForce)));
        }
    }
    m_ui->readinessEdit->setText(
        QString::fromStdString(showPercentField(m_settings.backstabReadiness, 0)));
}

WielderDialog::~WielderDialog() = default;

QLineEdit* WielderDialog::skillEdit(int index) const {
    switch (skillFields[index]) {
    case WeaponSkill::SkillBackstab:
        return m_ui->backstabEdit;
    case WeaponSkill::SkillDoubleAttack:
        return m_ui->doubleAttackEdit;
    case WeaponSkill::SkillDualWield:
        return m_ui->dualWieldEdit;
    case WeaponSkill::SkillOneHandSlash:
        return m_ui->oneHandSlashEdit;
    case WeaponSkill::SkillTwoHandSlash:
        return m_ui->twoHandSlashEdit;
    case WeaponSkill::SkillOneHandBlunt:
        return m_ui->oneHandBluntEdit;
    case WeaponSkill::SkillTwoHandBlunt:
        return m_ui->twoHandBluntEdit;
    // Piercing, the one skill in skillFields without a case of its own, ends here. A skill added
    // to that table needs its own case, or it would share this field.
    default:
        return m_ui->pierceEdit;
    }
}

void WielderDialog::reset() {
    for (int i = 0; i < skillCount; ++i) {
        // Clearing brings the caps back into view as placeholders; the profile is untouched until
        // OK.
        skillEdit(i)->clear();
    }
    // The readiness returns to the stored setting, not to a fixed default: 0.75 shows as 75.
    m_ui->readinessEdit->setText(QString::fromStdString(
        formatText("%d", truncateToInt(m_settings.backstabReadiness * 100.0))));
}

void WielderDialog::accept() {
    for (int i = 0; i < skillCount; ++i) {
        const std::string text = skillEdit(i)->text().toStdString();
        // Compared before it is cut to 16 bits, so 70000 is refused rather
        // than stored as 4464.
        const long long value = leadingInteger(text);
        // With a cap of 200, an entry of 201 brings up the message and stores 0, which stands for
        // maxed, while 200 is stored as 200. The loop then goes on to the next skill.
        if (value > m_caps[i]) {
            showMessage(this,
                        QStringLiteral("A maxed skill for the specified level is less than the "
                                       "value you have entered for %1.  The former will be "
                                       "retained.")
                            .arg(fromDataText(skillName(skillFields[i]))),
                        MessageIcon::Information);
            m_profile.setUnmaxedSkill(skillFields[i], 0);
        } else {
            m_profile.setUnmaxedSkill(skillFields[i], leadingInt16(text));
        }
    }
    m_settings.backstabReadiness = readPercentField(m_ui->readinessEdit->text().toStdString());
    QDialog::accept();
}

} // namespace hiltmark::ui
