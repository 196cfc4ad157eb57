/*
 * Finds which server's tables the data folder should hold and puts them there, at the window's
 * start or on the player's request, and words what the folder records. Both paths begin with the
 * servers whose bundled folder is present, let the dialog pick one where there is a choice, and
 * hand the file work to functions whose result carries an error text to show. Servers travel as
 * plain pointers that nothing here owns and are compared by address, so recordedServer() and
 * gameServers() must name a server by the same object.
 */
#include "ui/server_command.h"

#include "data/names.h"
#include "data/weapon_origin.h"
#include "import/servers.h"
#include "import/summary.h"
#include "ui/data_text.h"
#include "ui/platform/prompter.h"
#include "ui/platform/wait_cursor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace hiltmark::ui {

namespace {

// The data files are in the working directory.
const std::string dataFolder;

QString fullName(const GameServer& server) {
    return fromDataText(server.fullName);
}

QString counted(std::size_t n, const char* one, const char* many) {
    return fromDataText(countText(n, one, many));
}

// The servers whose bundled files are there.
std::vector<const GameServer*> availableServers(const std::string& bundled) {
    std::vector<const GameServer*> found;
    // The addresses of the elements are kept beyond this loop, so gameServers() must give a list
    // that outlives it, not a temporary copy.
    for (const GameServer& server : gameServers()) {
        if (!bundledServerFolder(server, bundled).empty()) {
            found.push_back(&server);
        }
    }
    return found;
}

QLabel* summaryLabel(const QString& text, QRadioButton* button, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Under the button's text, past its indicator.
    label->setContentsMargins(button->sizeHint().height() + 4, 0, 0, 6);
    label->setBuddy(button);
    // The label is a widget of its own, so the button carries the same text as its description for
    // a screen reader that stops on the button.
    button->setAccessibleDescription(text);
    return label;
}

} // namespace

// The dialog keeps only the servers' addresses, so they must outlive it. A button stays checked
// after Cancel too: the caller has to look at the result of exec() before it uses chosen().
ServerChoiceDialog::ServerChoiceDialog(const std::vector<const GameServer*>& servers,
                                       bool offerAnother, QWidget* parent)
    : QDialog(parent), m_servers(servers) {
    setWindowTitle(QStringLiteral("Which server do you play on?"));
    // Wide enough for each server's line to take two lines at most.
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        QStringLiteral("Hiltmark starts with the weapons, eras and drop zones of your server.  "
                       "I play on:"),
        this);
    question->setWordWrap(true);
    layout->addWidget(question);
    for (const GameServer* server : m_servers) {
        auto* button = new QRadioButton(fullName(*server), this);
        layout->addWidget(button);
        layout->addWidget(summaryLabel(fromDataText(server->summary), button, this));
        // One button for each server, in the same order: chosen() uses one index for both lists.
        m_buttons.push_back(button);
    }
    // This extra button stays out of m_buttons, so that checking it matches no index in chosen().
    // Its text names the first server, hence the test for an empty list.
    if (offerAnother && !m_servers.empty()) {
        m_another = new QRadioButton(QStringLiteral("another classic-rules server"), this);
        layout->addWidget(m_another);
        layout->addWidget(summaryLabel(
            QStringLiteral("Starts with the files of ") + fullName(*m_servers.front()) +
                QStringLiteral(": its weapons may differ from your server's.  Import your "
                               "server's tables later (File, Import weapons from a server "
                               "table) to replace them."),
            m_another, this));
    }
    if (!m_buttons.empty()) {
        // Radio buttons of one parent exclude each other, so once the first is checked there is
        // always exactly one choice when OK is pressed.
        m_buttons.front()->setChecked(true);
        m_buttons.front()->setFocus();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// With two servers and the extra button checked, neither index 0 nor 1 is found checked and the
// result is m_servers[0], the server that button's text names. Null comes back only for an empty
// list.
const GameServer* ServerChoiceDialog::chosen() const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i]->isChecked()) {
            return m_servers[i];
        }
    }
    return m_servers.empty() ? nullptr : m_servers.front();
}

// False as well when the dialog was built without the extra button, since m_another is then null.
bool ServerChoiceDialog::anotherChosen() const {
    return m_another != nullptr && m_another->isChecked();
}

void prepareServerData(QWidget* parent) {
    const std::string bundled = bundledFilesFolder();
    const std::vector<const GameServer*> servers = availableServers(bundled);
    if (servers.empty()) {
        return;
    }
    const GameServer* server = nullptr;
    if (needsServerChoice(dataFolder)) {
        ServerChoiceDialog dialog(servers, true, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return; // asked again at the next start
        }
        server = dialog.chosen();
    } else {
        server = recordedServer(dataFolder);
    }
    // Null here means that no choice is needed although no server is recorded: the folder is left
    // as it is.
    if (server == nullptr) {
        return;
    }
    // The list above only shows that some server's files are bundled. The recorded server may be
    // another one: with only A bundled and B recorded, the folder is empty here and nothing is
    // added.
    const std::string folder = bundledServerFolder(*server, bundled);
    if (folder.empty()) {
        return;
    }
    const WriteResult written = addServerFiles(dataFolder, *server, folder);
    if (!written) {
        // The text is decoded as path text, not as data text, because the two may use different
        // encodings and a path in it could come out garbled. A failure is only reported; the start
        // goes on.
        showMessage(parent, fromPathText(written.error), MessageIcon::Warning);
    }
}

bool changeServerCommand(QWidget* parent) {
    const std::string bundled = bundledFilesFolder();
    const std::vector<const GameServer*> servers = availableServers(bundled);
    const GameServer* current = recordedServer(dataFolder);
    std::vector<const GameServer*> others;
    // With no record, current is null and every available server counts as another one. With A, B
    // and C available and A recorded, B and C remain.
    for (const GameServer* server : servers) {
        if (server != current) {
            others.push_back(server);
        }
    }
    if (others.empty()) {
        showMessage(parent,
                    QStringLiteral("No other server's files come with this installation (") +
                        fromPathText(bundled) + QStringLiteral(")."),
                    MessageIcon::Information);
        return false;
    }
    const GameServer* target = others.front();
    // A single other server beside a recorded one needs no dialog, as the question further down
    // names it. Without a record the dialog opens even for one server. The list is not empty here,
    // so target is never null.
    if (current == nullptr || others.size() > 1) {
        ServerChoiceDialog dialog(others, false, parent);
        dialog.setWindowTitle(QStringLiteral("Change server"));
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        target = dialog.chosen();
    }

    // Without a record, the files may be any server's as it came: a record
    // that reads as one of them is no record of the player's.
    std::vector<std::string> oldFolders;
    // Collects the folders that the present files are compared with. With A and B available, a
    // record of A gives A's folder alone and no record gives both; a recorded server whose files
    // are not bundled leaves the list empty.
    for (const GameServer* server : servers) {
        if (current == nullptr || server == current) {
            oldFolders.push_back(bundledServerFolder(*server, bundled));
        }
    }
    ServerSwitch change;
    {
        // The block ends the wait cursor before a message or question opens. The change is
        // declared outside it because the questions and the write still need it.
        const WaitCursor wait;
        change = prepareServerSwitch(dataFolder, oldFolders, bundledServerFolder(*target, bundled));
    }
    if (!change.problem.empty()) {
        showMessage(parent,
                    fromPathText(change.problem) + QStringLiteral("\n\nNothing was changed."),
                    MessageIcon::Warning);
        return false;
    }

    const QString files = fromDataText(weaponFileName()) + QStringLiteral(", ") +
                          fromDataText(hasteFileName()) + QStringLiteral(" and ") +
                          fromDataText(sourcesPathFor(weaponFileName()));
    const QString now =
        current != nullptr
            ? QStringLiteral("They now hold the tables of ") + fullName(*current) +
                  QStringLiteral(" (") + fromDataText(tablesDateText(*current)) +
                  QStringLiteral(").")
            : QStringLiteral("The data folder does not record whose tables they now hold.");
    const QString question =
        QStringLiteral("Replace ") + files + QStringLiteral(" with the files of ") +
        fullName(*target) + QStringLiteral(" (tables of ") + fromDataText(tablesDateText(*target)) +
        QStringLiteral(")?  ") + now +
        QStringLiteral("\n\nYour own records, those you added or changed (") +
        counted(change.ownWeapons.size(), "weapon", "weapons") + QStringLiteral(", ") +
        counted(change.ownHasteItems.size(), "haste item", "haste items") +
        QStringLiteral("), are kept.");
    if (!askYesNo(parent, question)) {
        return false;
    }
    // The second question comes up only when names clash, for weapons or haste items: 0 weapons
    // and 2 haste items are enough. Answering no to it does not cancel the switch, which goes on
    // with Keep; only the question before it can still stop the write.
    ExistingNames rule = ExistingNames::Keep;
    if (change.weapons.known + change.hasteItems.known > 0 &&
        askYesNo(parent, QStringLiteral("The files of ") + fullName(*target) +
                             QStringLiteral(" also hold records of the names of some of yours (") +
                             counted(change.weapons.known, "weapon", "weapons") +
                             QStringLiteral(", ") +
                             counted(change.hasteItems.known, "haste item", "haste items") +
                             QStringLiteral(").  Replace yours with them?\n\nYes replaces them; "
                                            "No keeps yours."))) {
        rule = ExistingNames::Replace;
    }
    // The write uses the change prepared before the questions, so the counts the player agreed to
    // belong to the same change.
    const WriteResult written = writeServerSwitch(change, dataFolder, *target, rule);
    if (!written) {
        showMessage(parent,
                    fromPathText(written.error) + QStringLiteral("\n\nNo file was changed."),
                    MessageIcon::Warning);
        return false;
    }
    showMessage(parent,
                QStringLiteral("The data files now hold the weapons, haste items and sources of ") +
                    fullName(*target) + QStringLiteral(", with your own records."),
                MessageIcon::Information);
    // The one path that returns true: a refusal, a cancelled dialog and a failed write have all
    // returned false by now, so the caller can take true as the sign that the files are new.
    return true;
}

QString recordedServerTitle() {
    const GameServer* server = recordedServer(dataFolder);
    return server != nullptr ? fullName(*server) : QString();
}

QString serverTablesDescription() {
    int year = 0;
    int month = 0;
    currentYearMonth(year, month);
    // It names the imported tables' files.
    return fromPathText(serverTablesText(dataFolder, year, month));
}

} // namespace hiltmark::ui
