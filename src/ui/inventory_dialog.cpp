#include "ui/inventory_dialog.h"

#include "data/names.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "import/inventory_choices.h"
#include "tools/finder_candidates.h"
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
const QString fileKey = QStringLiteral("file");

} // namespace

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
    Inventory inventory = readInventoryFile(toPathText(path));
    if (!inventory.ok) {
        error = fromPathText(inventory.error);
        return false;
    }
    state.path = path;
    state.writtenAt = QFileInfo(path).lastModified();
    state.readAt = QDateTime::currentDateTime();
    state.inventory = std::move(inventory);
    QSettings settings = programSettings();
    settings.beginGroup(settingsGroup);
    settings.setValue(fileKey, path);
    settings.endGroup();
    return true;
}

QString rememberedInventoryPath() {
    QSettings settings = programSettings();
    settings.beginGroup(settingsGroup);
    return settings.value(fileKey).toString();
}

InventoryDialog::InventoryDialog(LoadedInventory& state, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::InventoryDialog>()), m_state(state) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    m_ui->ownedList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_ui->openButton, &QPushButton::clicked, this, &InventoryDialog::openFile);
    connect(m_ui->rereadButton, &QPushButton::clicked, this, &InventoryDialog::readAgain);
    m_ui->handsButton->setToolTip(
        QStringLiteral("Chooses the weapons worn in Primary and Secondary, and in the haste list "
                       "the best haste item worn or carried"));
    connect(m_ui->handsButton, &QPushButton::clicked, this, [this] {
        m_handsRequested = true;
        accept();
    });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &InventoryDialog::accept);
    showState();
}

InventoryDialog::~InventoryDialog() = default;

void InventoryDialog::openFile() {
    FileRequest request;
    request.title = QStringLiteral("Open inventory file");
    request.filter =
        QStringLiteral("Inventory files (*-Inventory*.txt)|*-Inventory*.txt|All Files (*.*)|*.*||");
    request.initialName = m_state.path;
    const std::optional<QString> chosen = prompter().openFile(this, request);
    if (chosen) {
        read(*chosen);
    }
}

void InventoryDialog::readAgain() {
    const QString path = m_state.path.isEmpty() ? rememberedInventoryPath() : m_state.path;
    if (!path.isEmpty()) {
        read(path);
    }
}

void InventoryDialog::read(const QString& path) {
    QString error;
    if (!readInventoryInto(m_state, path, error)) {
        showMessage(this, error, MessageIcon::Warning);
    }
    showState();
}

void InventoryDialog::showState() {
    const QString remembered = rememberedInventoryPath();
    m_ui->rereadButton->setEnabled(!m_state.path.isEmpty() || !remembered.isEmpty());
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
    for (const OwnedWeapon& o : match.owned) {
        auto* row = new QTreeWidgetItem(m_ui->ownedList);
        row->setText(0, fromDataText(placeName(o.place)));
        row->setText(1, fromDataText(o.location));
        row->setText(2, fromDataText(o.weapon->name));
        // A weapon sold or dropped in many zones runs past the column: the
        // whole text is its tooltip.
        const QString origin = fromDataText(originText(*o.weapon, weaponSources()));
        row->setText(3, origin);
        row->setToolTip(3, origin);
    }
    QStringList lines;
    for (const std::string& sentence : inventoryProblemSentences(m_state.inventory, match)) {
        lines.append(fromDataText(sentence));
    }
    m_ui->problemsText->setPlainText(lines.join(QLatin1Char('\n')));
    const std::vector<HasteItem> hasteItems = loadHasteItems(hasteFileName());
    m_ui->handsButton->setEnabled(
        wornIn(match, "Primary") != nullptr || wornIn(match, "Secondary") != nullptr ||
        bestHasteItemAtHand(matchHasteItems(m_state.inventory, hasteItems), hasteItems));
}

} // namespace hiltmark::ui
