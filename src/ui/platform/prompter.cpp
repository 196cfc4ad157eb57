/*
 * Puts modal message boxes and file choosers behind one replaceable object. Callers reach it
 * through prompter(), which looks up the installed replacement at each call and falls back to the
 * desktop implementation, so a swap takes effect from the next message or dialog on. The file
 * choosers translate the request's filter on the way in and complete the chosen name on the way
 * out, using the two text helpers at the end.
 */
#include "ui/platform/prompter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace hiltmark::ui {

namespace {

class DesktopPrompter : public Prompter {
public:
    MessageAnswer message(QWidget* parent, const QString& text, MessageIcon icon,
                          MessageButtons buttons) override {
        QMessageBox box(parent);
        box.setWindowTitle(QStringLiteral("Veldor's Hiltmark"));
        box.setText(text);
        switch (icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        }
        if (buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            // Escape or closing the box counts as No, so Yes needs a deliberate choice.
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }

    std::optional<QString> openFile(QWidget* parent, const FileRequest& request) override {
        QFileDialog dialog(parent, request.title, QString(), qtFileFilter(request.filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // The named file need not exist: opening a new name makes it the
        // profile the program writes to on closing.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.setDefaultSuffix(request.defaultExtension);
        dialog.selectFile(request.initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return withDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExtension);
    }

    std::optional<QString> saveFile(QWidget* parent, const FileRequest& request) override {
        QFileDialog dialog(parent, request.title, QString(), qtFileFilter(request.filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The option is a negative, hence the inversion: a request that leaves confirmOverwrite at
        // false gets no question before an existing file is chosen.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog.setDefaultSuffix(request.defaultExtension);
        dialog.selectFile(request.initialName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return withDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExtension);
    }
};

DesktopPrompter& desktopPrompter() {
    static DesktopPrompter instance;
    return instance;
}

// Not owned: whoever installs a prompter keeps it alive until another one or nullptr takes its
// place.
Prompter* g_installed = nullptr;

} // namespace

Prompter& prompter() {
    return g_installed != nullptr ? *g_installed : desktopPrompter();
}

// Passing the returned pointer back in later restores the earlier state, so installations can be
// nested.
Prompter* installPrompter(Prompter* replacement) {
    Prompter* old = g_installed;
    g_installed = replacement;
    return old;
}

void showMessage(QWidget* parent, const QString& text, MessageIcon icon) {
    prompter().message(parent, text, icon, MessageButtons::Ok);
}

bool askYesNo(QWidget* parent, const QString& text, MessageIcon icon) {
    return prompter().message(parent, text, icon, MessageButtons::YesNo) == MessageAnswer::Yes;
}

// Takes the parts two at a time: "Profiles|*.a;*.b" becomes "Profiles (*.a *.b)". Empty parts are
// dropped before pairing, so a trailing "|" does no harm, but an empty description or pattern in
// the middle would shift every later pair. A last description without a pattern is left out.
QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // Qt reads the patterns from the parentheses of the description and
        // separates them by blanks, where the "|" form separates them by ";".
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!description.contains(QLatin1Char('('))) {
            // A description that already shows its patterns in another form is cut at its first
            // parenthesis and given the Qt form: "Text (*.a;*.b)" becomes "Text (*.a *.b)". One
            // that already matches stays as it is.
            description += QStringLiteral(" (") + pattern + QLatin1Char(')');
        } else if (!description.contains(QStringLiteral("(") + pattern + QStringLiteral(")"))) {
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed() +
                          QStringLiteral(" (") + pattern + QLatin1Char(')');
        }
        out << description;
    }
    return out.join(QStringLiteral(";;"));
}

QString withDefaultExtension(const QString& path, const QString& defaultExtension) {
    if (defaultExtension.isEmpty() || path.isEmpty()) {
        return path;
    }
    // Only the last component is searched, so a dot in a folder name does not count: with "txt",
    // "a.b/run" becomes "a.b/run.txt". Any dot in the name itself, even a leading or final one,
    // leaves the path unchanged.
    const QString name = QFileInfo(path).fileName();
    if (name.contains(QLatin1Char('.'))) {
        return path;
    }
    return path + QLatin1Char('.') + defaultExtension;
}

} // namespace hiltmark::ui
