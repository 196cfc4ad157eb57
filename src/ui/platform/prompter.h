#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace hiltmark::ui {

enum class MessageIcon { None, Warning, Information, Question, Stop };
enum class MessageButtons { Ok, YesNo }; // YesNo has No as the default button
enum class MessageAnswer { Ok, Yes, No };

// A file chooser's request. The filter is written "Description|pattern|..."
// (pairs separated by "|"); the default extension has no leading dot and is
// appended only when the chosen name has no extension of its own.
struct FileRequest {
    QString title;
    QString filter;
    QString defaultExtension;
    QString initialName;
    bool confirmOverwrite = false; // save only
};

// The desktop facilities the windows use: message boxes and the common file
// dialogs. No window shows a QMessageBox or QFileDialog itself; tests install
// a scripted prompter that records every text and answers every question.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer message(QWidget* parent, const QString& text, MessageIcon icon,
                                  MessageButtons buttons) = 0;
    // The full path chosen, or nothing when the user cancels.
    virtual std::optional<QString> openFile(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FileRequest& request) = 0;
};

// The prompter in force: the desktop one unless a test installed another.
Prompter& prompter();
// Installs a prompter (nullptr restores the desktop one); returns the old one.
Prompter* installPrompter(Prompter* replacement);

// Shorthands for the common cases.
void showMessage(QWidget* parent, const QString& text, MessageIcon icon);
bool askYesNo(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Question);

// The Qt form of a "Description|pattern|..." filter: "Description (pattern);;...".
QString qtFileFilter(const QString& filter);

// The chosen name with the default extension appended when the name's last
// path component has no extension of its own.
QString withDefaultExtension(const QString& path, const QString& defaultExtension);

} // namespace hiltmark::ui
