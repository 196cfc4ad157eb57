/*
 * Runs the weapon search on a worker thread and shows its lines. search() reads the controls on
 * the window's thread, starts the worker and waits one frame; the worker stores finished lines in
 * m_results under m_mutex, and takeResults moves them into the list, called directly or through a
 * queued call. Each search has a number, so a late call for an older one is ignored. Any changed
 * criterion stops the worker and empties the list, so lines and m_shownWeapons match row for row.
 */
#include "ui/finder_dialog.h"

#include "data/safe_write.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "tools/finder_lines.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"
#include "ui/weapon_editor_dialog.h"
#include "ui_finder_dialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

namespace hiltmark::ui {

namespace {

std::int32_t numberIn(const QLineEdit* field) {
    return readNumberField(toDataText(field->text()));
}

// A bound counts only while its box is ticked.
std::int32_t boundIn(const QCheckBox* box, const QLineEdit* field) {
    // An unticked box gives 0 whatever its field still holds, so a bound can be switched off
    // without erasing its number.
    return box->isChecked() ? numberIn(field) : 0;
}

constexpr int resultLinesShown = 6;

} // namespace

FinderDialog::FinderDialog(const QString& primaryDpm, const QString& offHandDpm,
                           const QString& totalDpm, const CharacterProfile& profile,
                           const Weapon* primaryWeapon, const Weapon* offHandWeapon,
                           const CalcSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::FinderDialog>()), m_profile(profile),
      m_primaryWeapon(primaryWeapon), m_offHandWeapon(offHandWeapon), m_settings(settings) {
    ::Ui::FinderDialog& ui = *m_ui;
    ui.setupUi(this);
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    const QList<QLineEdit*> fields{ui.primaryEdit,  ui.offEdit,      ui.bothEdit,
                                   ui.maxDelayEdit, ui.minDelayEdit, ui.minDamageEdit};
    for (QLineEdit* field : fields) {
        // The field owns its validator. The pattern accepts an empty field and restricts typing,
        // not setText, so the opening thresholds below go in as they are given.
        field->setValidator(new QRegularExpressionValidator(digits, field));
        // Room for five digits in any font, however narrow the window.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) +
                               2 * field->fontMetrics().averageCharWidth());
    }
    ui.primaryEdit->setText(primaryDpm);
    ui.offEdit->setText(offHandDpm);
    ui.bothEdit->setText(totalDpm);
    // Every line is one line of text in one font: the list need not measure
    // each of tens of thousands before it can paint.
    ui.resultList->setUniformItemSizes(true);
    // However large the desktop font, the finder opens with room for several
    // results below its rows of criteria.
    ui.resultList->setMinimumHeight(
        std::max(ui.resultList->minimumSizeHint().height(),
                 ui.resultList->fontMetrics().lineSpacing() * resultLinesShown +
                     2 * ui.resultList->frameWidth()));

    // "any" takes index 0 and each era the index equal to its Era value; readLimits casts the
    // index straight back, so the order of the entries must not change.
    ui.eraCombo->addItem(QStringLiteral("any"));
    for (int era = 1; era <= eraCount; ++era) {
        ui.eraCombo->addItem(fromDataText(eraName(static_cast<Era>(era))));
    }
    // Puts the dialog in its state without an inventory. It runs before the connections, so
    // nothing else reacts to it.
    setInventory({}, QString());
    // activated, like clicked below, is sent for the user's actions and not for changes made in
    // code, whereas textChanged is sent for both.
    connect(ui.eraCombo, &QComboBox::activated, this, &FinderDialog::onCriterionChanged);

    const QList<QAbstractButton*> criteria{
        ui.oneSlashCheck,  ui.twoSlashCheck, ui.oneBluntCheck, ui.twoBluntCheck,  ui.onePierceCheck,
        ui.twoPierceCheck, ui.noDropCheck,   ui.nonMagicCheck, ui.primaryRadio,   ui.offRadio,
        ui.bothRadio,      ui.maxDelayCheck, ui.minDelayCheck, ui.minDamageCheck, ui.ratingRadio,
        ui.alphaRadio,     ui.ownedCheck,    ui.atHandRadio,   ui.bankRadio};
    for (QAbstractButton* box : criteria) {
        connect(box, &QAbstractButton::clicked, this, &FinderDialog::onCriterionChanged);
    }
    for (QLineEdit* field : fields) {
        connect(field, &QLineEdit::textChanged, this, &FinderDialog::onCriterionChanged);
    }
    connect(ui.goButton, &QPushButton::clicked, this, &FinderDialog::search);
    connect(ui.saveButton, &QPushButton::clicked, this, &FinderDialog::save);
    connect(ui.closeButton, &QPushButton::clicked, this, &FinderDialog::accept);
    connect(ui.resultList, &QListWidget::itemDoubleClicked, this,
            &FinderDialog::openSelectedResult);
}

FinderDialog::~FinderDialog() {
    // The worker uses this dialog's members, so it must end before they go. Members are destroyed
    // in reverse order: the mutex, the condition and the results would be gone before m_worker's
    // own destructor joined the thread.
    stopSearch();
}

void FinderDialog::setInventory(std::vector<OwnedWeapon> owned, const QString& label) {
    // A search still running is not disturbed, because it works on its own copy of the list.
    m_owned = std::move(owned);
    const bool given = !label.isEmpty();
    m_ui->inventoryLabel->setText(given ? label : QStringLiteral("(no inventory file read)"));
    m_ui->ownedCheck->setEnabled(given);
    if (!given) {
        // A box that is disabled but still ticked would keep readLimits asking for owned weapons.
        m_ui->ownedCheck->setChecked(false);
    }
    // Called by hand, since setChecked sends no clicked signal; results found with the old
    // inventory must go.
    onCriterionChanged();
}

CandidateLimits FinderDialog::readLimits() const {
    CandidateLimits limits;
    limits.eraUpTo = static_cast<Era>(m_ui->eraCombo->currentIndex());
    if (m_ui->ownedCheck->isChecked()) {
        limits.owned = m_ui->bankRadio->isChecked() ? OwnedScope::AlsoBank : OwnedScope::AtHand;
    }
    return limits;
}

FinderQuery FinderDialog::readQuery() const {
    const ::Ui::FinderDialog& ui = *m_ui;
    FinderQuery query;
    // Indexed by weapon type: 1H Slash, 2H Slash, 1H Blunt, 2H Blunt, 1H and 2H Piercing.
    query.types = {ui.oneSlashCheck->isChecked(),  ui.twoSlashCheck->isChecked(),
                   ui.oneBluntCheck->isChecked(),  ui.twoBluntCheck->isChecked(),
                   ui.onePierceCheck->isChecked(), ui.twoPierceCheck->isChecked()};
    query.eliminateNoDrop = ui.noDropCheck->isChecked();
    query.eliminateNonMagic = ui.nonMagicCheck->isChecked();
    query.maxDelay = boundIn(ui.maxDelayCheck, ui.maxDelayEdit);
    query.minDelay = boundIn(ui.minDelayCheck, ui.minDelayEdit);
    query.minDamage = boundIn(ui.minDamageCheck, ui.minDamageEdit);
    if (ui.primaryRadio->isChecked()) {
        query.search = FinderSearch::PrimaryHand;
        query.threshold = numberIn(ui.primaryEdit);
    } else if (ui.offRadio->isChecked()) {
        query.search = FinderSearch::OffHand;
        query.threshold = numberIn(ui.offEdit);
    } else {
        query.search = FinderSearch::BothHands;
        query.threshold = numberIn(ui.bothEdit);
    }
    query.order = ui.ratingRadio->isChecked() ? FinderOrder::Rating : FinderOrder::Alpha;
    return query;
}

void FinderDialog::onCriterionChanged() {
    stopSearch();
    clearResults();
    // Disabling leaves the ticks alone, so the user's choice of two-handed types is back when
    // another search is chosen.
    const bool twoHandersAllowed = !m_ui->offRadio->isChecked();
    m_ui->twoSlashCheck->setEnabled(twoHandersAllowed);
    m_ui->twoBluntCheck->setEnabled(twoHandersAllowed);
    m_ui->twoPierceCheck->setEnabled(twoHandersAllowed);
    const bool owned = m_ui->ownedCheck->isChecked();
    m_ui->atHandRadio->setEnabled(owned);
    m_ui->bankRadio->setEnabled(owned);
}

void FinderDialog::search() {
    stopSearch();
    clearResults();
    const FinderQuery query = readQuery();
    // Starts a new number after stopSearch has joined the old worker, so at most one worker exists
    // at a time.
    const std::uint64_t generation = ++m_generation;
    // The weapon list, the profile copy, the settings and the hands' weapons
    // stay as they are while the dialog is open.
    m_worker = std::jthread([this, query, generation, limits = readLimits(),
                             owned = m_owned](std::stop_token stop) {
        WorkThreads threads;
        // Passing the token on lets the search end early; without it stopSearch would block the
        // window until the full search was done.
        threads.stop = stop;
        // The lines are made here too, so the window's thread only shows them.
        ShownResults results;
        try {
            for (const FinderResult& result :
                 runLimitedFinder(weaponList(), weaponSources(), owned, limits, m_profile,
                                  m_primaryWeapon, m_offHandWeapon, m_settings, query, threads)) {
                results.lines.append(fromDataText(finderLine(result, query.search)));
                results.weapons.push_back(result.weapon);
                results.toolTips.append(
                    fromDataText(finderLineReadOut(result, query.search) + '\n' +
                                 whereText(*result.weapon, weaponSources(), owned)));
            }
        } catch (const std::exception&) {
            // A failure may strike between the appends and leave the three lists unequal, so all
            // are dropped. The empty set is still stored below, which wakes a waiting caller.
            results = {}; // out of memory: an empty list
        }
        {
            const std::lock_guard lock(m_mutex);
            // Tested under the lock. A stopped worker stores nothing, and no one waits for it,
            // since stopSearch joins it on the window's thread.
            if (stop.stop_requested()) {
                return;
            }
            m_results = std::move(results);
        }
        m_ended.notify_all();
        // Queued, so takeResults runs on the window's thread, where controls may be touched. If
        // search() or waitForSearch() took the results first, this call finds none and returns.
        QMetaObject::invokeMethod(
            this, [this, generation] { takeResults(generation); }, Qt::QueuedConnection);
    });
    // Within a frame the results show at once, as if the search had run here.
    constexpr std::chrono::milliseconds frame(16);
    bool ended = false;
    {
        const WaitCursor wait;
        std::unique_lock lock(m_mutex);
        // The predicate covers a worker that finished before the wait began as well as false
        // wake-ups. A 5 ms search is shown directly below; a 200 ms one lets search() return after
        // 16 ms and arrives by the queued call.
        ended = m_ended.wait_for(lock, frame, [this] { return m_results.has_value(); });
    }
    if (ended) {
        takeResults(generation);
    } else {
        m_waitCursor.emplace();
    }
}

// Blocks the window's thread. The wait ends because a worker that has not been asked to stop
// stores a result even when the search fails, and stopSearch leaves no joinable worker behind.
void FinderDialog::waitForSearch() {
    if (!m_worker.joinable()) {
        return;
    }
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_results.has_value(); });
    }
    takeResults(m_generation);
}

void FinderDialog::takeResults(std::uint64_t generation) {
    std::optional<ShownResults> results;
    {
        const std::lock_guard lock(m_mutex);
        // Drops the queued call of a search that was stopped, replaced or already shown: search
        // 3's call arriving while 4 is the latest does nothing.
        if (generation != m_generation || !m_results) {
            return;
        }
        results = std::move(m_results);
        // Moving from an optional leaves it holding a value, so without the reset a second call
        // would pass the test above.
        m_results.reset();
    }
    // The worker's remaining steps need neither the lock nor the window's thread, so this join is
    // short and cannot deadlock.
    m_worker.join(); // it has ended but for its last call
    m_waitCursor.reset();
    showResults(std::move(*results));
}

void FinderDialog::clearResults() {
    m_ui->resultList->clear();
    m_shownWeapons.clear();
}

void FinderDialog::stopSearch() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        // The lock must not be held here: the worker takes it before it looks at the stop request,
        // and the join would never return.
        m_worker.join();
    }
    const std::lock_guard lock(m_mutex);
    // The worker may have stored its results just before the request, so they are cleared after
    // the join. A queued call still on its way then finds nothing.
    m_results.reset();
    m_waitCursor.reset();
}

void FinderDialog::showResults(ShownResults&& results) {
    // One insertion of every line.
    QListWidget* list = m_ui->resultList;
    // The list is empty at this point, cleared by search(), so line i lands in row i and matches
    // tooltip i and weapon i. Sorting the list would break that match.
    list->addItems(results.lines);
    // The line in words, and where the weapon lies and comes from.
    for (int i = 0; i < results.toolTips.size(); ++i) {
        list->item(i)->setToolTip(results.toolTips[i]);
    }
    m_shownWeapons = std::move(results.weapons);
    m_ui->resultsLabel->setText(fromDataText(finderCountLabel(m_shownWeapons.size())));
}

void FinderDialog::save() {
    FileRequest request;
    request.title = QStringLiteral("Save As");
    request.filter = fromDataText(finderFileFilter);
    request.defaultExtension = fromDataText(finderFileExtension);
    request.confirmOverwrite = true;
    const std::optional<QString> chosen = prompter().saveFile(this, request);
    if (!chosen) {
        return;
    }
    std::vector<std::string> lines;
    for (int row = 0; row < m_ui->resultList->count(); ++row) {
        // The lines are read back from the list, so the file holds what is on screen, in the order
        // shown.
        lines.push_back(toDataText(m_ui->resultList->item(row)->text()));
    }
    const WriteResult written = writeFileAtomically(toPathText(*chosen), finderFileText(lines));
    if (!written) {
        showMessage(this, fromPathText(written.error), MessageIcon::Warning);
    }
}

void FinderDialog::openSelectedResult() {
    const QList<QListWidgetItem*> selected = m_ui->resultList->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    const auto row = static_cast<std::size_t>(m_ui->resultList->row(selected.constFirst()));
    // A row of -1 would become a huge number in the cast above and fail this bound, as would a row
    // without a weapon.
    if (row < m_shownWeapons.size() && m_shownWeapons[row] != nullptr) {
        showInformation(*m_shownWeapons[row]);
    }
}

void FinderDialog::showInformation(const Weapon& weapon) {
    showWeaponInformation(weapon, m_settings, this);
}

} // namespace hiltmark::ui
