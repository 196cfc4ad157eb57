/*
 * Fills the calculation options form from a CalcSettings that the caller owns, and writes it back
 * in one step when OK succeeds. The small helpers turn stored values into percent text and back.
 * loadControls pushes the settings into the form, at opening and on Reset, while accept reads the
 * form, checks the damage curve and stores. In between, what the user types lives only in the
 * controls, so Cancel has nothing to undo.
 */
#include "ui/calc_options_dialog.h"

#include "engine/text.h"
#include "ui/platform/prompter.h"
#include "ui_calc_options_dialog.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace hiltmark::ui {

namespace {

std::string fieldText(const QLineEdit* edit) {
    return edit->text().toStdString();
}

void showPercent(QLineEdit* edit, double value) {
    edit->setText(QString::fromStdString(showPercentField(value, 0)));
}

double readPercent(const QLineEdit* edit) {
    return readPercentField(fieldText(edit));
}

} // namespace

// The settings are held by reference, so they must outlive the dialog.
CalcOptionsDialog::CalcOptionsDialog(CalcSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::CalcOptionsDialog>()), m_settings(settings) {
    m_ui->setupUi(this);
    // Digits only; an empty field stays valid and reads as 0.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    for (QLineEdit* edit : {m_ui->procOneHandEdit, m_ui->procTwoHandEdit, m_ui->resistEdit,
                            m_ui->hitEdit, m_ui->minEdit, m_ui->magicEdit, m_ui->maxEdit}) {
        // Each edit is the parent of its own validator and deletes it.
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
    }
    connect(m_ui->okButton, &QPushButton::clicked, this, &CalcOptionsDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &CalcOptionsDialog::reject);
    // Reset rereads the stored settings, not built-in defaults, so it drops only what was entered
    // since the dialog opened.
    connect(m_ui->resetButton, &QPushButton::clicked, this, &CalcOptionsDialog::loadControls);
    loadControls();
}

CalcOptionsDialog::~CalcOptionsDialog() = default;

void CalcOptionsDialog::loadControls() {
    showPercent(m_ui->procOneHandEdit, m_settings.procChanceOneHand);
    showPercent(m_ui->procTwoHandEdit, m_settings.procChanceTwoHand);
    showPercent(m_ui->resistEdit, m_settings.resistChance);
    showPercent(m_ui->hitEdit, m_settings.hitChance);
    showPercent(m_ui->minEdit, m_settings.weightMin);
    showPercent(m_ui->magicEdit, m_settings.weightMagic);
    showPercent(m_ui->maxEdit, m_settings.weightMax);
    m_ui->suppressBackstabCheck->setChecked(m_settings.suppressBackstab);
    m_ui->suppressBashCheck->setChecked(m_settings.suppressBash);
    m_ui->delayReductionCheck->setChecked(m_settings.hasteAsDelayReduction);
}

void CalcOptionsDialog::accept() {
    const double weightMin = readPercent(m_ui->minEdit);
    const double weightMagic = readPercent(m_ui->magicEdit);
    const double weightMax = readPercent(m_ui->maxEdit);

    if (weightMin < 0.0 || weightMagic < 0.0 || weightMax < 0.0) {
        showMessage(this,
                    QStringLiteral("You cannot have negative weightings for the damage curve."),
                    MessageIcon::Warning);
        return;
    }

    // Changes go into a copy, so a refusal below leaves m_settings untouched, and members without
    // a control here keep their values.
    CalcSettings updated = m_settings;
    // Three zeros skip the sum check and keep the old weights, while the other options are still
    // stored. One nonzero weight brings the check in: 0, 0 and 100 pass, but 0, 0 and 50 add up to
    // 50 and are refused.
    if (weightMin != 0.0 || weightMagic != 0.0 || weightMax != 0.0) {
        // The sum is taken of the numbers as typed, not of the fractions, so
        // 8 + 6 + 86 is exactly 100 and 33 + 33 + 33 is not.
        const double sum = leadingReal(fieldText(m_ui->minEdit)) +
                           leadingReal(fieldText(m_ui->magicEdit)) +
                           leadingReal(fieldText(m_ui->maxEdit));
        if (sum != 100.0) {
            showMessage(
                this, QStringLiteral("The sum of the weightings in the damage curve must be 100."),
                MessageIcon::Warning);
            return;
        }
        updated.weightMin = weightMin;
        updated.weightMagic = weightMagic;
        updated.weightMax = weightMax;
    }

    updated.hitChance = readPercent(m_ui->hitEdit);
    updated.suppressBackstab = m_ui->suppressBackstabCheck->isChecked();
    updated.suppressBash = m_ui->suppressBashCheck->isChecked();
    updated.procChanceOneHand = readPercent(m_ui->procOneHandEdit);
    updated.procChanceTwoHand = readPercent(m_ui->procTwoHandEdit);
    updated.resistChance = readPercent(m_ui->resistEdit);
    updated.hasteAsDelayReduction = m_ui->delayReductionCheck->isChecked();
    // This is the only write to the caller's settings; the base accept then closes the dialog with
    // the Accepted result.
    m_settings = updated;
    QDialog::accept();
}

} // namespace hiltmark::ui
