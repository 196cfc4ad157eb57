#include "ui/announcement_dialog.h"

#include "ui_announcement_dialog.h"

#include "data/names.h"
#include "data/safe_write.h"
#include "ui/artwork.h"
#include "ui/text_file_view.h"

#include <QFileInfo>

namespace hiltmark::ui {

namespace {

QString qtName(const std::string& name) {
    return QString::fromStdString(name);
}

} // namespace

AnnouncementDialog::AnnouncementDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<::Ui::AnnouncementDialog>()) {
    m_ui->setupUi(this);
    setWindowIcon(programIcon());
    setWindowTitle(
        QStringLiteral("Notes for Version ") +
        QString::fromLatin1(programVersion.data(), static_cast<qsizetype>(programVersion.size())));

    const QString shown = qtName(announcementFileName());
    if (QFileInfo::exists(shown)) {
        showTextFile(this, m_ui->announcementText, shown);
        m_ui->dontShowAgain->setChecked(false);
    } else {
        showTextFile(this, m_ui->announcementText, qtName(hiddenAnnouncementFileName()));
        m_ui->dontShowAgain->setChecked(true);
    }
    m_ui->okButton->setFocus();
}

AnnouncementDialog::~AnnouncementDialog() = default;

bool AnnouncementDialog::showAtStartup(QWidget* parent) {
    if (!QFileInfo::exists(qtName(announcementFileName()))) {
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
        renameWithoutReplacing(announcementFileName(), hiddenAnnouncementFileName());
    } else {
        renameWithoutReplacing(hiddenAnnouncementFileName(), announcementFileName());
    }
    QDialog::accept();
}

} // namespace hiltmark::ui
