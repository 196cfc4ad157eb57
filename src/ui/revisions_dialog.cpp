/*
 * Builds the form and loads the revision notes into its text field; a file that cannot be opened
 * is reported during construction, before the dialog appears.
 */
#include "ui/revisions_dialog.h"

#include "ui_revisions_dialog.h"

#include "data/names.h"
#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/text_file_view.h"

namespace hiltmark::ui {

RevisionsDialog::RevisionsDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::RevisionsDialog>()) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    showTextFile(this, m_ui->revisionsText, fromPathText(revisionsFileName()));
    m_ui->okButton->setFocus();
}

RevisionsDialog::~RevisionsDialog() = default;

} // namespace hiltmark::ui
