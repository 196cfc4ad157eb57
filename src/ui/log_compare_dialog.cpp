/*
 * Sets the engine's predictions for the chosen hands beside what was counted in the player's log,
 * one skill at a time. Counts come in through compareLog(), which reads a log, or showCounts(),
 * which is handed them; both end in compare(). That method predicts anew, refills the skill
 * selector and has showSkill() fill the table, the notes and the histogram. The selector's index
 * is also the index into m_comparisons, so the two are rebuilt together. An accepted hit rate is
 * written through m_settings into the caller's object, and settingsChanged() tells the caller so.
 */
#include "ui/log_compare_dialog.h"

#include "ui_log_compare_dialog.h"

#include "engine/text.h"
#include "tools/hit_histogram.h"
#include "ui/artwork.h"
#include "ui/control_id.h"
#include "ui/data_text.h"
#include "ui/graph_painter.h"
#include "ui/platform/prompter.h"
#include "ui/platform/wait_cursor.h"
#include "ui/screen_fit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidgetItem>

#include <algorithm>
#include <bit>

namespace hiltmark::ui {

// The landed hits' histogram of the skill shown.
class HitHistogramView : public QWidget {
public:
    explicit HitHistogramView(QWidget* parent) : QWidget(parent) {
        const GraphRect area = histogramArea();
        // The widget reaches from its origin to the area's right and bottom edges, so a margin
        // left of or above the area belongs to it too.
        setFixedSize(area.right, area.bottom);
        setControlId(this, 1408);
    }

    // The repaint is only scheduled: several calls before the event loop runs again give one
    // drawing.
    void setData(HitHistogramData data) {
        m_data = std::move(data);
        update();
    }

    // Kept apart from paintEvent() so that histogramImage() can draw the same picture with another
    // painter. The font is set before the metrics are asked for, since they describe the painter's
    // current font on its own device.
    void paint(QPainter& painter) const {
        painter.setFont(font());
        const QFontMetrics metrics = painter.fontMetrics();
        paintGraphItems(painter, hitHistogramItems(m_data, {0, 0, width(), height()},
                                                   metrics.height(), [&](const std::string& s) {
                                                       return metrics.horizontalAdvance(
                                                           QString::fromStdString(s));
                                                   }));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint(painter);
    }

private:
    HitHistogramData m_data;
};

namespace {

// The figures table is at least this wide, and wider where the font needs it.
constexpr int minimumTableWidth = 600;

QString skillText(int skill) {
    const std::string_view name = splitSkillName(skill);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The share is a fraction of one: 0.4567 becomes "45.7%".
QString percentText(double share) {
    return QString::fromStdString(formatText("%.1f%%", share * 100.0));
}

// A hit chance as the calculation options' field holds it: in whole percent.
QString hitChanceText(double chance) {
    return QString::fromStdString(formatText("%.0f%%", chance * 100.0));
}

} // namespace

// The choices are copied, but the settings stay the caller's object and have to outlive the
// dialog. The closing compare() runs without counts, so the window opens with what the predictions
// alone give.
LogCompareDialog::LogCompareDialog(const CompareChoices& choices, CalcSettings& settings,
                                   QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::LogCompareDialog>()), m_choices(choices),
      m_settings(settings) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    m_histogram = new HitHistogramView(this);
    m_ui->histogramLayout->addWidget(m_histogram);
    m_ui->histogramLayout->addStretch();
    m_ui->figuresTable->setMinimumWidth(minimumTableWidth);
    // The figures and the histogram scroll on a small screen; the log's row
    // above and the buttons below stay in view.
    scrollWhenLargerThanTheScreen(this, 2);

    QTableWidget* table = m_ui->figuresTable;
    table->setHorizontalHeaderLabels({QStringLiteral("Measured"), QStringLiteral("95 % interval"),
                                      QStringLiteral("Predicted"), QStringLiteral("Ratio"),
                                      QStringLiteral("Verdict")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    // Each figure on one line: the table is made wide enough below.
    table->setWordWrap(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // showSkill() fixes the table's height to its rows, so there is nothing to scroll to.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const CharacterProfile& p = m_choices.profile;
    const QString none = QStringLiteral("no choice");
    // The main window's haste selector shows nothing until an item is chosen.
    const QString haste =
        m_choices.hasteName.isEmpty() ? QStringLiteral("none") : m_choices.hasteName;
    // classBit has one bit set, and the bit's position is the class index: a mask of 8 has three
    // trailing zeros, so className(3) is asked. The last three names go in with a single arg()
    // call, which replaces its markers in one pass; a "%5" inside the haste item's name is not
    // taken for a marker.
    m_ui->choicesLabel->setText(
        QStringLiteral("%1, level %2, base STR %3, haste: %4; primary hand: %5; off hand: %6")
            .arg(fromDataText(className(std::countr_zero(static_cast<unsigned>(p.classBit)))))
            .arg(p.level)
            .arg(p.str)
            .arg(haste, m_choices.primary.hasEntry() ? m_choices.primaryName : none,
                 m_choices.offHand.hasEntry() ? m_choices.offHandName : none));

    connect(m_ui->browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(m_ui->compareButton, &QPushButton::clicked, this, [this] { compareLog(); });
    // This signal comes from the user's choice alone. compare() sets the index in code and so has
    // to call showSkill() itself.
    connect(m_ui->skillCombo, &QComboBox::activated, this, [this](int i) { showSkill(i); });
    connect(m_ui->hitRateButton, &QPushButton::clicked, this, [this] { useMeasuredHitRate(); });
    connect(m_ui->saveImageButton, &QPushButton::clicked, this, [this] { saveImage(); });
    compare();
}

LogCompareDialog::~LogCompareDialog() = default;

void LogCompareDialog::browse() {
    FileRequest request;
    request.title = QStringLiteral("Open");
    request.defaultExtension = QStringLiteral("txt");
    request.initialName = QStringLiteral("eqlog.txt");
    if (const std::optional<QString> chosen = prompter().openFile(this, request)) {
        m_ui->logEdit->setText(*chosen);
    }
}

// The fields are filled along with the counts, so a later press of Compare reads the same log
// under the same name. m_counts has to be set before compare(), which takes its samples from it.
void LogCompareDialog::showCounts(const LogCounts& counts, const QString& logPath,
                                  const QString& name) {
    m_ui->logEdit->setText(logPath);
    m_ui->nameEdit->setText(name);
    m_counts = counts;
    compare();
}

// Each refusal returns before showCounts(), so a comparison already on the screen, and the counts
// behind it, stay until a new log has passed the checks.
void LogCompareDialog::compareLog() {
    const QString path = m_ui->logEdit->text();
    const QString name = m_ui->nameEdit->text();
    if (path.isEmpty()) {
        showMessage(this, QStringLiteral("Choose the log to compare with."), MessageIcon::Warning);
        return;
    }
    if (name.isEmpty()) {
        showMessage(this,
                    QStringLiteral("You must enter a name so that critical hits can be detected."),
                    MessageIcon::Warning);
        return;
    }
    std::optional<LogCounts> counts;
    std::string error;
    {
        const WaitCursor wait;
        counts = countLog(toPathText(path), toDataText(name), error);
    }
    if (!counts) {
        showMessage(this, fromPathText(error), MessageIcon::Warning);
        return;
    }
    if (const std::optional<std::string> problem = meleeLineProblem(*counts, toPathText(path))) {
        showMessage(this, fromPathText(*problem), MessageIcon::Warning);
        return;
    }
    showCounts(*counts, path, name);
}

void LogCompareDialog::compare() {
    // Predicted anew on each run, because the hit chance in m_settings may have changed since the
    // last one.
    const std::vector<SkillPrediction> predictions =
        predictSkills(m_choices.primary, m_choices.offHand, m_choices.profile, m_settings);
    m_comparisons =
        compareSkills(m_counts ? skillSamples(*m_counts) : std::vector<SkillSample>{}, predictions);
    // Read before clear() drops the index; an empty selector gives -1, which becomes 0. Further
    // down the index is held within the new list: with index 2 shown before and two comparisons
    // now, min(2, 1) picks index 1.
    const int shown = std::max(0, m_ui->skillCombo->currentIndex());
    m_ui->skillCombo->clear();
    for (const SkillComparison& c : m_comparisons) {
        m_ui->skillCombo->addItem(QString::fromStdString(comparisonHeading(c)));
    }
    m_ui->skillCombo->setEnabled(!m_comparisons.empty());
    if (m_comparisons.empty()) {
        m_ui->figuresTable->clearContents();
        m_ui->notesLabel->setText(QStringLiteral(
            "The chosen hands swing no weapon whose hits the log writes as slash, crush, pierce "
            "or bash (hand to hand is not read from a log)."));
        m_histogram->setData({});
        m_histogram->setVisible(false);
        m_ui->saveImageButton->setEnabled(false);
    } else {
        const int index = std::min(shown, static_cast<int>(m_comparisons.size()) - 1);
        m_ui->skillCombo->setCurrentIndex(index);
        showSkill(index);
    }
    // The empty case needs this call, so that the button is disabled when there is no skill to
    // take a rate from; showSkill() has made it already in the other.
    updateHitRateButton();
}

void LogCompareDialog::showSkill(int index) {
    if (index < 0 || index >= static_cast<int>(m_comparisons.size())) {
        return;
    }
    const SkillComparison& c = m_comparisons[static_cast<std::size_t>(index)];
    const std::vector<FigureRow> rows = comparisonRows(c);
    QTableWidget* table = m_ui->figuresTable;
    // Old cells go first: without counts the loop below sets none, and the figures of the skill
    // shown before would remain.
    table->clearContents();
    table->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const FigureRow& row = rows[static_cast<std::size_t>(r)];
        labels << QString::fromStdString(row.label);
        // Until a log is read the table names the figures and holds none.
        if (!m_counts) {
            continue;
        }
        // The order is that of the header labels set in the constructor.
        const std::string cells[] = {row.measured, row.interval, row.predicted, row.ratio,
                                     row.verdict};
        for (int col = 0; col < 5; ++col) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[col]));
            item->setTextAlignment(col == 4 ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, col, item);
        }
    }
    table->setVerticalHeaderLabels(labels);
    // Every row and column shown whole, in whatever font: no scroll bar.
    int width = table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth();
    const QAbstractItemView* view = table; // sizeHintForColumn is public there
    for (int col = 0; col < table->columnCount(); ++col) {
        width +=
            std::max(table->horizontalHeader()->sectionSizeHint(col), view->sizeHintForColumn(col));
    }
    // Columns that add up to 540 still give 600; a sum of 720 gives 720.
    table->setMinimumWidth(std::max(minimumTableWidth, width));
    // Has to follow the cells and labels, because the header's length is the sum of the row
    // heights they lead to.
    table->setFixedHeight(table->horizontalHeader()->height() + table->verticalHeader()->length() +
                          2 * table->frameWidth());

    QStringList notes;
    if (!m_counts) {
        notes << QStringLiteral("Choose a log and the character's name, then Compare.");
    } else {
        for (const std::string& note : logNotes(*m_counts)) {
            notes << QString::fromStdString(note);
        }
        for (const std::string& note : comparisonNotes(c)) {
            notes << QString::fromStdString(note);
        }
        notes << QStringLiteral(
                     "The rating's whole DPM of the hands with this skill, procs included: %1.")
                     .arg(QString::fromStdString(formatText("%.0f", c.prediction.ratingDpm)));
    }
    m_ui->notesLabel->setText(notes.join(QLatin1Char('\n')));

    HitHistogramData data;
    // The name is a view without a promised closing zero, so it is copied into a string; that
    // temporary lives until the call has returned. The cast makes the count match %llu.
    data.title =
        formatText("Landed %s hits: %llu", std::string(splitSkillName(c.prediction.skill)).c_str(),
                   static_cast<unsigned long long>(c.measure.landed));
    data.hits = c.measure.hits;
    data.smallest = c.prediction.smallest;
    data.mostFrequent = c.prediction.mostFrequent;
    data.largest = c.prediction.largest;
    data.mean = c.prediction.mean;
    m_histogram->setData(std::move(data));
    m_histogram->setVisible(true);
    m_ui->saveImageButton->setEnabled(true);
    updateHitRateButton();
}

// The pointer leads into m_comparisons and holds only until the next compare() replaces that list.
const SkillComparison* LogCompareDialog::shownComparison() const {
    const int index = m_ui->skillCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_comparisons.size())) {
        return nullptr;
    }
    return &m_comparisons[static_cast<std::size_t>(index)];
}

void LogCompareDialog::updateHitRateButton() {
    const SkillComparison* shown = shownComparison();
    const bool usable = shown && shown->hitRateUsable;
    // useMeasuredHitRate() stores the result of the same hitChanceOf() call, so after a yes the
    // two values are exactly equal and the button is disabled for that skill.
    const bool offer = usable && hitChanceOf(shown->measure.hitRate) != m_settings.hitChance;
    m_ui->hitRateButton->setEnabled(offer);
    m_ui->hitRateButton->setText(offer
                                     ? QStringLiteral("Use the log's &hit rate, %1 (%2)")
                                           .arg(hitChanceText(hitChanceOf(shown->measure.hitRate)),
                                                skillText(shown->measure.skill))
                                     : QStringLiteral("Use the log's &hit rate"));
}

void LogCompareDialog::useMeasuredHitRate() {
    const SkillComparison* shown = shownComparison();
    if (!shown || !shown->hitRateUsable) {
        return;
    }
    const double chance = hitChanceOf(shown->measure.hitRate);
    // The option holds whole percent: the log's rate is named as measured
    // and as the option will hold it.
    if (!askYesNo(this,
                  QStringLiteral("Set the hit chance of the calculation options from %1 "
                                 "to %2, the log's %3 hit rate of %4 in whole percent? "
                                 "Every rating from then on uses it, and the profile keeps "
                                 "it.")
                      .arg(hitChanceText(m_settings.hitChance), hitChanceText(chance),
                           skillText(shown->measure.skill), percentText(shown->measure.hitRate)))) {
        return;
    }
    // Set before compare(), whose predictions read it. That call replaces the list that shown
    // points into, so shown must not be used after it.
    m_settings.hitChance = chance;
    m_settingsChanged = true;
    compare();
}

QImage LogCompareDialog::histogramImage() const {
    return graphImageOf(*m_histogram, 0, [this](QPainter& p) { m_histogram->paint(p); });
}

void LogCompareDialog::saveImage() {
    saveGraphImage(this, histogramImage(), QStringLiteral("hits.png"));
}

} // namespace hiltmark::ui
