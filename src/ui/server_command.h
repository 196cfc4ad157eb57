#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QRadioButton;

namespace hiltmark {
struct GameServer;
}

namespace hiltmark::ui {

// "Which server do you play on?": one choice for each server whose files
// come with the program, by its full name with a line on what it is, and,
// when asked for, "another classic-rules server", which takes the first
// server's files. The first server is chosen to begin with.
class ServerChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ServerChoiceDialog(const std::vector<const GameServer*>& servers, bool offerAnother,
                       QWidget* parent = nullptr);

    // The server whose files the choice takes.
    const GameServer* chosen() const;
    // Whether "another classic-rules server" is the choice.
    bool anotherChosen() const;

private:
    std::vector<const GameServer*> m_servers;
    std::vector<QRadioButton*> m_buttons;
    QRadioButton* m_another = nullptr;
};

// At the window's start, before the data files are read, in the working
// directory: a new data folder asks which server the player plays on and gets
// that server's weapon, sources and haste files and the record of it; a
// folder that records its server gets back those of its files it lacks.
// Without the bundled files nothing happens.
void prepareServerData(QWidget* parent);

// "Change &server...": offers to replace the weapon, haste and sources files
// with another server's, keeping the player's own records unless the player
// lets the other server's records of the same names replace them. True when
// the files changed.
bool changeServerCommand(QWidget* parent);

// The server the data folder records, for the window's title: its full name,
// or empty when none is recorded.
QString recordedServerTitle();

// Which server's tables the data folder holds, how old they are, and that an
// import of a server's current tables replaces them (the About box, the help).
QString serverTablesDescription();

} // namespace hiltmark::ui
