#pragma once

#include "data/haste_file.h"
#include "engine/settings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class HasteEditorDialog;
}

namespace hiltmark::ui {

class HasteFileDialog;

// "Haste File Editor" (template 139): the name, the haste in percent (or as a
// delay reduction when the settings say so) and the notes of one item. With no
// item it makes a new one and hands it to the owner on OK. The item is changed
// only on OK. OK is enabled once a field changes and the name is not empty and
// the haste reads as a number other than 0.
class HasteEditorDialog : public QDialog {
    Q_OBJECT

public:
    HasteEditorDialog(HasteFileDialog& owner, HasteItem* item, const CalcSettings& settings,
                      QWidget* parent = nullptr);
    ~HasteEditorDialog() override;

    // Refuses, with a warning and the dialog left open, what the file could not
    // hold: "|" or a line break in the name or the notes, and a haste
    // entered as a delay reduction of 100 % or more, which has no finite haste.
    void accept() override;

private:
    void updateOkButton();

    std::unique_ptr<::Ui::HasteEditorDialog> m_ui;
    HasteFileDialog& m_owner;
    HasteItem* m_item;
    const CalcSettings& m_settings;
};

} // namespace hiltmark::ui
