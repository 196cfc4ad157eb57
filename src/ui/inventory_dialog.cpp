/*
 * Reads an inventory file, matches it with the weapon list and shows the owned weapons with their
 * DPM in each hand, along with what could not be matched. Opening and rereading both go through
 * read(), which fills the LoadedInventory state and then has showState() rebuild the window from
 * it. The path of the last file read successfully is kept in the program settings, so a later
 * session can reread it without asking. The list sorts on keys stored beside the visible text.
 */
#include "ui/inventory_dialog.h"

#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "tools/finder_candidates.h"
#include "tools/owned_rating.h"
#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"
#include "ui/program_settings.h"
#include "ui_inventory_dialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

namespace hiltmark::ui {

namespace {

const QString settingsGroup = QStringLiteral("inventory");

enum Column { PlaceColumn, SlotColumn, WeaponColumn, PrimaryColumn, OffHandColumn, OriginColumn };
// The role under which a cell keeps its sort key, apart from the text it shows.
constexpr int sortRole = Qt::UserRole;

// Sorts on the key each cell keeps: the DPM as a number ("-" below every
// figure), the place by how close at hand it is and then by the file's order.
class OwnedRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The tree calls this when sorting. Numeric keys put 95 before 110, which a comparison of the
    // texts would reverse. The slot, weapon and origin cells have no key and fall back to their
    // text, letter case ignored. A row outside a tree compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, sortRole);
        const QVariant theirs = other.data(column, sortRole);
        if (mine.isValid() && theirs.isValid()) {
            return mine.toLongLong() < theirs.toLongLong();
        }
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

void setDpm(QTreeWidgetItem* row, int column, const std::optional<int>& dpm) {
    row->setText(column, dpm ? QString::number(*dpm) : QStringLiteral("-"));
    // The key -1 places a missing figure below a real DPM of 0.
    row->setData(column, sortRole, dpm ? qlonglong(*dpm) : qlonglong(-1));
    row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}
const QString fileKey = QStringLiteral("file");

} // namespace

// Matches afresh on each call, so the result follows the weapon list as it is now. Callers that
// need it more than once should hold on to the result, as showState does.
InventoryMatch LoadedInventory::match() const {
    return matchInventory(inventory, weaponList(), weaponSources());
}

QString LoadedInventory::label() const {
    if (!loaded()) {
        return {};
    }
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return QStringLiteral("%1, written %2, read %3")
        .arg(QFileInfo(path).fileName(), writtenAt.toString(format), readAt.toString(format));
}

bool readInventoryInto(LoadedInventory& state, const QString& path, QString& error) {
    // Read into a local first: on failure the function returns before touching state or the
    // settings, so the previously loaded inventory and the remembered path both stay.
    Inventory inventory = readInventoryFile(toPathText(path));
    if (!inventory.ok) {
        error = fromPathText(inventory.error);
        return false;
    }
    state.path = path;
    // The written time is the file's last modification, while the read time is the clock now. The
    // label shows both, which lets the user see whether the data is old.
    state.writtenAt = QFileInfo(path).lastModified();
    state.readAt = QDateTime::currentDateTime();
    state.inventory = std::move(inventory);
    QSettings settings = programSettings();
    settings.beginGroup(settingsGroup);
    settings.setValue(fileKey, path);
    settings.endGroup();
    return true;
}

// Empty when no file has been remembered. The group needs no endGroup because it belongs to the
// local settings object.
QString rememberedInventoryPath() {
    QSettings settings = programSettings();
    settings.beginGroup(settingsGroup);
    return settings.value(fileKey).toString();
}

InventoryDialog::InventoryDialog(LoadedInventory& state, const CharacterProfile& profile,
                                 const CalcSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::InventoryDialog>()), m_state(state),
      m_profile(profile), m_settings(settings) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    QHeaderView* header = m_ui->ownedList->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The sources take what is left, and their tooltip has the rest.
    header->setStretchLastSection(true);
    // Has to follow the call that sets the mode for all sections, which would otherwise put this
    // column back to fitting its longest text.
    header->setSectionResizeMode(OriginColumn, QHeaderView::Interactive);
    m_ui->ownedList->headerItem()->setToolTip(
        PrimaryColumn, QStringLiteral("DPM in the primary hand, the off hand empty"));
    m_ui->ownedList->headerItem()->setToolTip(
        OffHandColumn, QStringLiteral("DPM in the off hand, the primary hand empty"));
    // Chosen before sorting is enabled, because enabling it sorts at once by the column the header
    // indicates.
    m_ui->ownedList->sortByColumn(PlaceColumn, Qt::AscendingOrder);
    m_ui->ownedList->setSortingEnabled(true);
    connect(m_ui->openButton, &QPushButton::clicked, this, &InventoryDialog::openFile);
    connect(m_ui->rereadButton, &QPushButton::clicked, this, &InventoryDialog::readAgain);
    connect(m_ui->handsButton, &QPushButton::clicked, this, [this] {
        // Close accepts the dialog too, so this flag is what tells the two buttons apart
        // afterwards. It is set before accept() ends the dialog.
        m_handsRequested = true;
        accept();
    });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &InventoryDialog::accept);
    showState();
}

// Defined here, where the generated form class is complete, as the unique_ptr needs that to delete
// it.
InventoryDialog::~InventoryDialog() = default;

void InventoryDialog::openFile() {
    FileRequest request;
    request.title = QStringLiteral("Open inventory file");
    request.filter =
        QStringLiteral("Inventory files (*-Inventory*.txt)|*-Inventory*.txt|All Files (*.*)|*.*||");
    request.initialName = m_state.path;
    // Cancelling the picker changes nothing, not even the display.
    const std::optional<QString> chosen = prompter().openFile(this, request);
    if (chosen) {
        read(*chosen);
    }
}

void InventoryDialog::readAgain() {
    // The file loaded now takes precedence; the remembered path serves when nothing has been
    // loaded yet.
    const QString path = m_state.path.isEmpty() ? rememberedInventoryPath() : m_state.path;
    if (!path.isEmpty()) {
        read(path);
    }
}

void InventoryDialog::read(const QString& path) {
    QString error;
    // A failed read leaves m_state as it was, so after the warning showState draws the earlier
    // inventory again.
    if (!readInventoryInto(m_state, path, error)) {
        showMessage(this, error, MessageIcon::Warning);
    }
    showState();
}

void InventoryDialog::showState() {
    const QString remembered = rememberedInventoryPath();
    // The same condition under which readAgain finds a path, so the button is enabled just when it
    // can do something.
    m_ui->rereadButton->setEnabled(!m_state.path.isEmpty() || !remembered.isEmpty());
    // Cleared before the early return below, so that a state without a file shows no rows or
    // problems.
    m_ui->ownedList->clear();
    m_ui->problemsText->clear();
    if (!m_state.loaded()) {
        m_ui->fileLabel->setText(
            remembered.isEmpty()
                ? QStringLiteral("No inventory file read. In the game, /outputfile inventory "
                                 "writes one (NAME-Inventory.txt in the game folder).")
                : QStringLiteral("Not read yet: %1").arg(remembered));
        m_ui->handsButton->setEnabled(false);
        return;
    }
    const InventoryMatch match = m_state.match();
    m_ui->fileLabel->setText(m_state.label());
    // Rows go in unsorted and are sorted once.
    m_ui->ownedList->setSortingEnabled(false);
    for (const OwnedWeapon& o : match.owned) {
        // Passing the list as parent adds the row and gives the list ownership; the clear() above
        // deletes such rows on the next rebuild.
        auto* row = new OwnedRow(m_ui->ownedList);
        row->setText(PlaceColumn, fromDataText(placeName(o.place)));
        row->setData(PlaceColumn, sortRole,
                     qlonglong(static_cast<int>(o.place)) << 32 | qlonglong(o.line));
        row->setText(SlotColumn, fromDataText(o.location));
        row->setText(WeaponColumn, fromDataText(o.weapon->name));
        // The flag picks the hand: true for the primary, false for the off hand. A weapon without
        // a figure for that hand gets "-".
        setDpm(row, PrimaryColumn, handAloneDpm(*o.weapon, true, m_profile, m_settings));
        setDpm(row, OffHandColumn, handAloneDpm(*o.weapon, false, m_profile, m_settings));
        // A weapon sold or dropped in many zones runs past the column: the
        // whole text is its tooltip.
        const QString origin = fromDataText(originText(*o.weapon, weaponSources()));
        row->setText(OriginColumn, origin);
        row->setToolTip(OriginColumn, origin);
    }
    // Sorts by the column the header still indicates, so a column the user clicked keeps its order
    // through a reread.
    m_ui->ownedList->setSortingEnabled(true);
    // Problems are gathered from the specific to the general: lines that could not be read, names
    // that fit several weapons, and weapons the file lacks get a line each, while the unknown
    // items share one text at the end.
    QStringList lines;
    for (const InventoryProblem& problem : m_state.inventory.problems) {
        lines.append(fromDataText(problemText(problem) + "; the line is left out."));
    }
    for (const std::string& name : match.ambiguousNames) {
        lines.append(fromDataText("\"" + name +
                                  "\": several weapons of the weapon file have this "
                                  "name and none a server item number."));
    }
    for (const InventoryItem& item : match.missing) {
        lines.append(fromDataText("\"" + item.name + "\" (server item " +
                                  std::to_string(item.number) + ", " + item.location +
                                  ") is a weapon the weapon file does not hold."));
    }
    if (!match.unknown.empty()) {
        lines.append(fromDataText(unknownItemsText(match.unknown)));
    }
    m_ui->problemsText->setPlainText(lines.join(QLatin1Char('\n')));
    // One worn weapon in either hand is enough; weapons found only in other places leave the
    // button off.
    m_ui->handsButton->setEnabled(wornIn(match, "Primary") != nullptr ||
                                  wornIn(match, "Secondary") != nullptr);
}

} // namespace hiltmark::ui
