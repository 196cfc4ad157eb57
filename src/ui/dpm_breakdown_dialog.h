#pragma once

#include "engine/explanation.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class DpmBreakdownDialog;
}

namespace hiltmark::ui {

// "Why this DPM": one hand's rating, first as the one product that makes its
// DPM (label 1308), then term by term, as the rating forms it (table 1304),
// and what one more point of haste, STR, level, skill or damage
// would add to the hand and to the total (table 1305). It only shows; Close
// (1) ends it.
class DpmBreakdownDialog : public QDialog {
    Q_OBJECT
public:
    DpmBreakdownDialog(const HandExplanation& hand, const std::vector<NextPointWorth>& next,
                       const std::string& hasteItemName, QWidget* parent = nullptr);
    ~DpmBreakdownDialog() override;

private:
    void showTerms(const HandExplanation& hand, const std::string& hasteItemName);
    void showNextPoints(const HandExplanation& hand, const std::vector<NextPointWorth>& next);
    void fitTermsOnScreen();

    std::unique_ptr<::Ui::DpmBreakdownDialog> m_ui;
};

} // namespace hiltmark::ui
