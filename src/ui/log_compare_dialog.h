#pragma once

#include "engine/evaluation.h"
#include "tools/log_compare.h"
#include "tools/log_split.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class LogCompareDialog;
}

namespace hiltmark::ui {

class HitHistogramView;

// What the main window's choices are when the comparison opens; the hands
// point into the window's weapon list, which outlives the dialog.
struct CompareChoices {
    CharacterProfile profile;
    HandChoice primary;
    HandChoice offHand;
    QString primaryName;
    QString offHandName;
    QString hasteName;
};

// The model against the player's log: for each skill the chosen hands use,
// the measured and the predicted figures side by side with their ratio and
// verdict, the notes on the sample, and the landed hits' histogram with the
// model's hits marked. "Use the log's hit rate" carries the hit rate of the
// skill shown, when its sample is large enough, into the calculation options'
// hit chance.
class LogCompareDialog : public QDialog {
    Q_OBJECT
public:
    LogCompareDialog(const CompareChoices& choices, CalcSettings& settings,
                     QWidget* parent = nullptr);
    ~LogCompareDialog() override;

    // After a split: the log's counts are there already.
    void showCounts(const LogCounts& counts, const QString& logPath, const QString& name);
    // "Compare": counts the log the fields name and shows the comparison; a
    // log that cannot be read, or holds no melee line, is reported.
    void compareLog();
    // Asks, then sets the hit chance to the log's; the comparison follows.
    void useMeasuredHitRate();

    const std::vector<SkillComparison>& comparisons() const { return m_comparisons; }
    // Whether the hit chance was changed here, so the ratings must follow.
    bool settingsChanged() const { return m_settingsChanged; }

    QImage histogramImage() const;
    void saveImage();

private:
    void browse();
    void compare();
    void showSkill(int index);
    void updateHitRateButton();
    // The comparison of the skill chosen in the selector, or nullptr.
    const SkillComparison* shownComparison() const;

    std::unique_ptr<::Ui::LogCompareDialog> m_ui;
    HitHistogramView* m_histogram = nullptr;
    CompareChoices m_choices;
    CalcSettings& m_settings;
    std::optional<LogCounts> m_counts;
    std::vector<SkillComparison> m_comparisons;
    bool m_settingsChanged = false;
};

} // namespace hiltmark::ui
