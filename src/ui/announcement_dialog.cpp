/*
 * Shows a text file whose name doubles as the saved setting: the constructor sets the tick box by
 * which file exists, and accept() stores the box by renaming.
 */
#include "ui/announcement_dialog.h"

#include "ui_announcement_dialog.h"

#include "data/names.h"
#include "data/safe_write.h"
#include "ui/artwork.h"
#include "ui/data_text.h"
#include "ui/text_file_view.h"

#include <QFileInfo>

namespace hiltmark::ui {

AnnouncementDialog::AnnouncementDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::AnnouncementDialog>()) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    setWindowTitle(QStringLiteral("Notes for Version ") + fromDataText(programVersion));

    const QString shown = fromPathText(announcementFileName());
    // The shown name wins when both files exist; when neither does, the box still starts ticked.
    if (QFileInfo::exists(shown)) {
        showTextFile(this, m_ui->announcementText, shown);
        m_ui->dontShowAgain->setChecked(false);
    } else {
        showTextFile(this, m_ui->announcementText, fromPathText(hiddenAnnouncementFileName()));
        m_ui->dontShowAgain->setChecked(true);
    }
    m_ui->okButton->setFocus();
}

AnnouncementDialog::~AnnouncementDialog() = default;

bool AnnouncementDialog::showAtStartup(QWidget* parent) {
    // Checked before construction, because the constructor would fall back to the hidden file and
    // show notes already dismissed.
    if (!QFileInfo::exists(fromPathText(announcementFileName()))) {
        return false;
    }
    AnnouncementDialog dialog(parent);
    dialog.exec();
    return true;
}

void AnnouncementDialog::accept() {
    // The state lives only in the file names. A taken target or a missing
    // source leaves both files where they are, and neither is worth a word.
    if (m_ui->dontShowAgain->isChecked()) {
        // A box ticked from the start means this source was missing, so OK without a change
        // renames nothing.
        renameWithoutReplacing(announcementFileName(), hiddenAnnouncementFileName());
    } else {
        renameWithoutReplacing(hiddenAnnouncementFileName(), announcementFileName());
    }
    QDialog::accept();
}

} // namespace hiltmark::ui
