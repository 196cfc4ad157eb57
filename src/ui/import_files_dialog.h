#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace hiltmark::ui {

// The four tables an import reads; the zone table and the item sources are
// empty when the import goes without them.
struct ImportFiles {
    QString items;
    QString spells;
    QString zones;
    QString sources;
};

// "Import weapons": the four files of a server asked for at once, each with
// its label (1441, 1443, 1445, 1447 are the fields, the "Browse..." beside each
// one more), a line saying what it is for, and OK once the two needed ones
// are named. The zone table and the item sources go together: one without
// the other keeps OK off. A table chosen proposes the others of the same
// folder, under the names the server's dump gives them, where they exist.
class ImportFilesDialog : public QDialog {
    Q_OBJECT
public:
    // The item table's field starts with the proposal (the item table of the
    // last import, or a name in the working folder).
    explicit ImportFilesDialog(const QString& itemsProposal, QWidget* parent = nullptr);

    ImportFiles files() const;
    // The field of a table, 0 to 3 in the order above.
    QLineEdit* field(int table) const { return m_fields[static_cast<std::size_t>(table)]; }

private:
    void browse(int table);
    void proposeBeside(const QString& chosen);
    void updateOk();

    std::array<QLineEdit*, 4> m_fields{};
    QLabel* m_pairNote = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace hiltmark::ui
