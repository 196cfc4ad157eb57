/*
 * Fills the About box once, at construction, and opens the revision notes from its button.
 */
#include "ui/about_dialog.h"

#include "ui_about_dialog.h"

#include "data/names.h"
#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/revisions_dialog.h"
#include "ui/server_command.h"

namespace hiltmark::ui {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::AboutDialog>()) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    m_ui->banner->setPixmap(bannerPixmap());
    m_ui->versionLabel->setText(QStringLiteral("Version ") + fromDataText(programVersion));
    m_ui->serverLabel->setText(serverTablesDescription());
    connect(m_ui->revisionsButton, &QPushButton::clicked, this, &AboutDialog::showRevisions);
    m_ui->okButton->setFocus();
}

// Defined here because unique_ptr needs the complete ::Ui::AboutDialog to delete it, and the
// header only forward-declares that type.
AboutDialog::~AboutDialog() = default;

void AboutDialog::showRevisions() {
    // exec() returns only once the notes are closed, so a local dialog lives long enough.
    RevisionsDialog revisions(this);
    revisions.exec();
}

} // namespace hiltmark::ui
