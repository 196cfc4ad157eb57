#pragma once

#include "data/haste_file.h"
#include "engine/settings.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QListWidgetItem;

namespace Ui {
class HasteFileDialog;
}

namespace hiltmark::ui {

// The haste item file's maintenance (template 140): the items sorted by name
// with letter case ignored, New, Edit and Delete, and a count. The dialog owns
// its items; OK writes the entries of the list, in list order, when anything
// was changed, and Cancel writes nothing. The main window's haste list is not
// touched: saved items reach it at the next start.
class HasteFileDialog : public QDialog {
    Q_OBJECT

public:
    // Reads and writes hasteFileName() in the working directory.
    explicit HasteFileDialog(const CalcSettings& settings, QWidget* parent = nullptr);
    // Reads and writes the file at path instead.
    HasteFileDialog(const CalcSettings& settings, std::string path, QWidget* parent = nullptr);
    ~HasteFileDialog() override;

    void accept() override;

    // The editor hands over the item that New made; it joins the end of the
    // items, and New then gives it an entry in the list.
    void addItem(std::unique_ptr<HasteItem> item);

    bool isModified() const { return m_modified; }

protected:
    // Runs the editor on item (nullptr for New); true when it closed with OK.
    // Tests replace it to drive the editor without a modal loop.
    virtual bool runEditor(HasteItem* item);

    const CalcSettings& settings() const { return m_settings; }

private:
    void onSelectionChanged();
    void onNew();
    void onEdit();
    void onDelete();
    // Inserts an entry for the item after every entry whose name sorts before
    // it or equal to it, letter case ignored.
    void insertEntry(HasteItem* item);
    QListWidgetItem* selectedEntry() const;
    void clearSelection();
    void showCount(int count);

    std::unique_ptr<::Ui::HasteFileDialog> m_ui;
    const CalcSettings& m_settings;
    std::string m_path;
    // In file order, then the items made with New. An item whose entry was
    // deleted stays here but is not written.
    std::vector<std::unique_ptr<HasteItem>> m_items;
    bool m_modified = false;
};

} // namespace hiltmark::ui
