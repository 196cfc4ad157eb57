/*
 * Builds the file dialog from one array of four tables and keeps its fields and OK button in step.
 * The index into that array is also the index into m_fields, and files() and updateOk() rely on
 * the same order. A file picked with a Browse button fills its own field and then, through
 * proposeBeside, the empty ones whose usual file lies in the same folder. Typed and proposed text
 * alike reach updateOk through the textChanged signal, so OK follows the fields without further
 * calls.
 */
#include "ui/import_files_dialog.h"

#include "ui/artwork.h"
#include "ui/control_id.h"
#include "ui/platform/prompter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hiltmark::ui {

namespace {

// The label serves twice: as the field's caption, and, without its "&" and its last character, as
// words in the browse texts. A label must therefore keep a closing colon, or a letter would be cut
// off.
struct Table {
    const char* label;
    const char* fileName; // as the server's dump names it
    const char* explanation;
};

// The order is fixed by files(), which returns the fields as items, spells, zones and sources.
// Moving an entry means changing that method too.
const std::array<Table, 4> tables{{
    {"&Item table:", "items.tsv",
     "The server's items: every melee weapon and haste item is taken from it. Needed."},
    {"&Spell table:", "spells_new.tsv",
     "The server's spells: the weapons' effects and the haste of worn items. Needed."},
    {"&Zone table:", "zone.tsv",
     "The server's zones, for the era each weapon comes from. Optional, with the item sources."},
    {"Item so&urces:", "item_sources.tsv",
     "Where each item drops or is sold. Optional: without it and the zone table the weapons "
     "come without sources and eras."},
}};

const QString tableFilter =
    QStringLiteral("Tab-separated tables (*.tsv;*.txt)|*.tsv;*.txt|All files (*.*)|*.*");

} // namespace

ImportFilesDialog::ImportFilesDialog(const QString& itemsProposal, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Import weapons from a server table"));
    setWindowIcon(programIcon());
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("The tables a server's database dump writes, one file each. The weapons "
                       "and haste items they hold are counted first; nothing is added before "
                       "you say so."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Each table takes two grid rows, the field above and its explanation below. The same even
        // number spaces the control ids: table 2 has row 4, so its field is 1445 and its button
        // 1446.
        const int row = static_cast<int>(i) * 2;
        auto* label = new QLabel(QString::fromLatin1(tables[i].label), this);
        auto* edit = new QLineEdit(this);
        setControlId(edit, 1441 + row);
        label->setBuddy(edit);
        auto* browseButton = new QPushButton(QStringLiteral("Browse..."), this);
        setControlId(browseButton, 1442 + row);
        // Otherwise Enter in a field could press a Browse button instead of OK.
        browseButton->setAutoDefault(false);
        // Turns "&Item table:" into "Choose the item table", so a screen reader can tell the four
        // equal "Browse..." buttons apart.
        browseButton->setAccessibleDescription(QStringLiteral("Choose the %1")
                                                   .arg(QString::fromLatin1(tables[i].label)
                                                            .remove(QLatin1Char('&'))
                                                            .chopped(1)
                                                            .toLower()));
        auto* explanation = new QLabel(QString::fromLatin1(tables[i].explanation), this);
        explanation->setWordWrap(true);
        explanation->setEnabled(false); // drawn as a note, not a control's label
        edit->setAccessibleDescription(explanation->text());
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browseButton, row, 2);
        grid->addWidget(explanation, row + 1, 1, 1, 2);
        m_fields[i] = edit;
        connect(edit, &QLineEdit::textChanged, this, &ImportFilesDialog::updateOk);
        // The index is captured by value because i belongs to the loop and is gone when the button
        // is clicked.
        connect(browseButton, &QPushButton::clicked, this,
                [this, i] { browse(static_cast<int>(i)); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 48);
    layout->addLayout(grid);

    m_pairNote = new QLabel(
        QStringLiteral("The zone table and the item sources are read together: name both, or "
                       "neither."),
        this);
    m_pairNote->setWordWrap(true);
    layout->addWidget(m_pairNote);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Filling a field emits textChanged and so runs updateOk, which uses m_pairNote and m_buttons.
    // Both must exist before this line.
    m_fields[0]->setText(itemsProposal);
    if (!itemsProposal.isEmpty()) {
        proposeBeside(itemsProposal);
    }
    // Needed for an empty proposal: setting empty text on an empty field emits no signal, and OK
    // would stay enabled and the pair note visible.
    updateOk();
}

// Trimming here makes a field that holds only spaces count as empty in updateOk as well.
ImportFiles ImportFilesDialog::files() const {
    return {m_fields[0]->text().trimmed(), m_fields[1]->text().trimmed(),
            m_fields[2]->text().trimmed(), m_fields[3]->text().trimmed()};
}

void ImportFilesDialog::browse(int table) {
    const auto i = static_cast<std::size_t>(table);
    FileRequest request;
    request.title = QStringLiteral("Import weapons: ") +
                    QString::fromLatin1(tables[i].label).remove(QLatin1Char('&')).chopped(1);
    request.filter = tableFilter;
    request.defaultExtension = QStringLiteral("tsv");
    const QString current = m_fields[i]->text().trimmed();
    // An empty field starts from the item table's folder and the table's usual name: with
    // "dump/items.tsv" named, the zone table's picker offers "dump/zone.tsv".
    request.initialName = !current.isEmpty()
                              ? current
                              : QFileInfo(m_fields[0]->text().trimmed())
                                    .dir()
                                    .filePath(QString::fromLatin1(tables[i].fileName));
    // Cancelling the picker leaves the fields as they were.
    if (const std::optional<QString> chosen = prompter().openFile(this, request)) {
        m_fields[i]->setText(*chosen);
        proposeBeside(*chosen);
    }
}

// Never overwrites a field that has text, so names the user typed survive a later choice. The
// field of the chosen file is already filled and is passed over for the same reason.
void ImportFilesDialog::proposeBeside(const QString& chosen) {
    const QDir folder = QFileInfo(chosen).dir();
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const QString candidate = folder.filePath(QString::fromLatin1(tables[i].fileName));
        if (m_fields[i]->text().trimmed().isEmpty() && QFileInfo(candidate).isFile()) {
            m_fields[i]->setText(candidate);
        }
    }
}

void ImportFilesDialog::updateOk() {
    const ImportFiles f = files();
    // True when both are empty or both are named; one without the other makes the two sides
    // differ, which shows the note and disables OK.
    const bool pairOk = f.zones.isEmpty() == f.sources.isEmpty();
    m_pairNote->setVisible(!pairOk);
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(!f.items.isEmpty() && !f.spells.isEmpty() && pairOk);
}

} // namespace hiltmark::ui
