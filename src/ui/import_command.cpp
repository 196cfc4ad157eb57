/*
 * Carries one import from the file dialog to the final message as a straight run of steps: choose
 * the tables, read them, count their names against the records already held, ask, write, report. A
 * step that fails or is declined returns a default ImportOutcome, which tells the caller that
 * neither file changed. The merge is first run only to get the counts for the questions; the files
 * are written in the single writeImport call after the user has agreed. The rule chosen in the
 * questions then drives the write, the record of the import and the closing message.
 */
#include "ui/import_command.h"

#include "data/file_path.h"
#include "data/haste_file.h"
#include "data/weapon_list.h"
#include "engine/text.h"
#include "import/merge.h"
#include "import/server_tables.h"
#include "import/servers.h"
#include "import/summary.h"
#include "ui/data_text.h"
#include "ui/import_files_dialog.h"
#include "ui/platform/prompter.h"
#include "ui/platform/wait_cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include <filesystem>
#include <optional>
#include <vector>

namespace hiltmark::ui {

namespace {

// How many of the reports the summary lists before it only counts the rest.
constexpr std::size_t shownReports = 8;

// Blocks until both tables are read. The callback feeds the progress dialog, and because that
// dialog is modal, setValue also lets Qt process events, which keeps the window painted during the
// read.
ServerImport readTables(QWidget* parent, const std::string& items, const std::string& spells) {
    const WaitCursor wait;
    // The null button text leaves the dialog without a Cancel button, and the callback has no way
    // to stop the read. The range is a fixed 1000 steps because the real totals are 64-bit and
    // setValue takes an int.
    QProgressDialog progress(QStringLiteral("Reading the server's tables..."), QString(), 0, 1000,
                             parent);
    progress.setWindowTitle(QStringLiteral("Import weapons"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // With the automatic close and reset left on, the dialog would vanish as soon as the value
    // reached 1000, even if the reader still had work to do. It goes away when this function
    // returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    return importServerTables(items, spells, [&progress](std::uint64_t done, std::uint64_t total) {
        // Multiplies before dividing to keep the fraction in whole numbers: 512 of 2048 gives
        // 512000 / 2048 = 250. A total of 0 shows as finished instead of dividing by zero.
        progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    });
}

QString countString(std::size_t n, const char* one, const char* many) {
    return QString::fromLatin1(countText(n, one, many));
}

// The folder of the data file: the working directory for a bare name.
std::string dataFolderOf(const std::string& path) {
    return utf8FromPath(pathFromUtf8(path).parent_path());
}

// Drops the folder for use in the questions: "data/weapons.txt" becomes "weapons.txt".
QString fileName(const std::string& path) {
    return QFileInfo(fromPathText(path)).fileName();
}

// The summary of what the tables bring and, when some of its names are
// already in the files, whether those records are replaced. False when the
// user does not want the import.
bool askAboutNewNames(QWidget* parent, const ServerImport& imported, const MergeCount& weaponCount,
                      const MergeCount& hasteCount, const QString& weaponFile,
                      const QString& hasteFile, const QString& remarks, ExistingNames& rule) {
    const QString summary =
        fromPathText(importSummaryText(imported, weaponCount, hasteCount, toPathText(weaponFile),
                                       toPathText(hasteFile))) +
        remarks + QStringLiteral("\n\nAdd them to ") + weaponFile + QStringLiteral(" and ") +
        hasteFile + QStringLiteral("?");
    // A No here leaves rule untouched, so the caller may use it only after a true result.
    if (!askYesNo(parent, summary)) {
        return false;
    }
    // Keep is the answer unless the second question is both asked and answered with Yes. That
    // question is skipped when no imported name is already known, and a No to it still goes on
    // with the import, adding just the new names.
    rule = ExistingNames::Keep;
    if (weaponCount.known + hasteCount.known > 0 &&
        askYesNo(parent, QStringLiteral("Replace your records whose names the import also "
                                        "brings (") +
                             countString(weaponCount.known, "weapon", "weapons") +
                             QStringLiteral(", ") +
                             countString(hasteCount.known, "haste item", "haste items") +
                             QStringLiteral(") with the imported ones?\n\nYes replaces them; "
                                            "No keeps yours and adds only the new names."))) {
        rule = ExistingNames::Replace;
    }
    return true;
}

// When no name is new: one question, whether the imported records take the
// place of yours, rather than an offer to add nothing followed by that.
bool askToReplaceAll(QWidget* parent, const MergeCount& weaponCount, const MergeCount& hasteCount,
                     const QString& weaponFile, const QString& hasteFile, const QString& remarks) {
    // A No ends the import. Keeping the existing records would leave nothing to write here, so
    // there is no middle choice as in askAboutNewNames.
    return askYesNo(
        parent, QStringLiteral("Nothing is new: every weapon and haste item of the server's "
                               "tables is already in ") +
                    weaponFile + QStringLiteral(" or ") + hasteFile + QStringLiteral(" by name (") +
                    countString(weaponCount.known, "weapon", "weapons") + QStringLiteral(", ") +
                    countString(hasteCount.known, "haste item", "haste items") +
                    QStringLiteral(").") + remarks +
                    QStringLiteral("\n\nReplace yours with the imported ones?  No changes "
                                   "nothing."));
}

} // namespace

ImportOutcome importServerTablesCommand(QWidget* parent, const std::string& weaponPath,
                                        const std::string& hastePath) {
    // Offered only if such a file exists in the working directory; otherwise the dialog starts
    // with empty fields.
    const QString proposal = QDir::current().filePath(QStringLiteral("items.tsv"));
    ImportFilesDialog ask(QFileInfo(proposal).isFile() ? proposal : QString(), parent);
    if (ask.exec() != QDialog::Accepted) {
        return {};
    }
    // Where the weapons come from is optional: without the zone table and
    // the item sources the import goes on without it.
    const ImportFiles files = ask.files();
    // The dialog enables OK only when both of these are named, so the optionals hold a value and
    // are dereferenced below without a check.
    const std::optional<QString> items = files.items;
    const std::optional<QString> spells = files.spells;
    const std::optional<QString> zones =
        files.zones.isEmpty() ? std::nullopt : std::optional<QString>(files.zones);
    // The dialog accepts the zone table and the sources only as a pair, so testing sources alone
    // is enough before zones is dereferenced.
    const std::optional<QString> sources =
        files.sources.isEmpty() ? std::nullopt : std::optional<QString>(files.sources);
    ServerImport imported = readTables(parent, toPathText(*items), toPathText(*spells));
    if (!imported.ok) {
        showMessage(parent, fromPathText(imported.error), MessageIcon::Warning);
        return {};
    }
    if (sources) {
        std::string error;
        bool read = false;
        {
            // The inner block ends the wait cursor's life before a message box can open.
            const WaitCursor wait;
            read = addItemSources(toPathText(*zones), toPathText(*sources), imported, error);
        }
        if (!read) {
            showMessage(parent, fromPathText(error), MessageIcon::Warning);
            return {};
        }
    }
    const QString remarks = fromDataText(importReportsText(imported.reports, shownReports));
    // The tables were readable but hold no record to merge. Stopping here also keeps the later
    // test for "nothing is new" from being true just because both counts are zero.
    if (imported.weapons.empty() && imported.hasteItems.empty()) {
        showMessage(parent,
                    QStringLiteral("The server's tables hold no melee weapons and no haste "
                                   "items.  Nothing was changed.") +
                        remarks,
                    MessageIcon::Information);
        return {};
    }

    // The existing weapons come from the list in memory, while the haste items are read afresh
    // from their file. The list therefore has to match the file at weaponPath, because writeImport
    // gets these pointers as the records to merge into.
    const std::vector<const Weapon*> weapons = weaponList().pointers();
    const std::vector<HasteItem> haste = loadHasteItems(hastePath);
    // These pointers refer to the elements of haste, so that vector must stay alive and unchanged
    // until writeImport has returned.
    const std::vector<const HasteItem*> hasteItems = recordPointers<HasteItem>(haste);
    // A trial merge: just its count is kept. Names already held land in known, new ones in added,
    // and the questions are built from both.
    const MergeCount weaponCount =
        mergeByName(weapons, imported.weapons, ExistingNames::Keep).count;
    const MergeCount hasteCount =
        mergeByName(hasteItems, imported.hasteItems, ExistingNames::Keep).count;

    const QString weaponFile = fileName(weaponPath);
    const QString hasteFile = fileName(hastePath);
    // This starting value is the one used when no name is new and the user agrees to replace. On
    // the other path askAboutNewNames sets the rule before it returns true.
    ExistingNames rule = ExistingNames::Replace;
    // Both files count together: 0 new weapons and 2 new haste items still lead to the question
    // about adding.
    if (weaponCount.added + hasteCount.added == 0) {
        if (!askToReplaceAll(parent, weaponCount, hasteCount, weaponFile, hasteFile, remarks)) {
            return {};
        }
    } else if (!askAboutNewNames(parent, imported, weaponCount, hasteCount, weaponFile, hasteFile,
                                 remarks, rule)) {
        return {};
    }

    // The data folder's record notes the import, for the About box and the
    // help to say what the files now hold.
    std::vector<std::string> tables = {toPathText(*items), toPathText(*spells)};
    if (sources) {
        tables.push_back(toPathText(*zones));
        tables.push_back(toPathText(*sources));
    }
    // Without a record text the import goes on and alongside stays empty. When there is one, it is
    // handed to the same writeImport call as the data files instead of being written separately
    // beforehand.
    const std::optional<std::string> record =
        recordTextAfterImport(dataFolderOf(weaponPath), tablesImportToday(tables, rule));
    std::vector<FileContent> alongside;
    if (record) {
        alongside.push_back({serverRecordPath(dataFolderOf(weaponPath)), *record});
    }
    const ImportWrite written =
        writeImport(weaponPath, weapons, hastePath, hasteItems, imported, rule, alongside);
    // The message promises that neither file changed, so it depends on writeImport leaving both as
    // they were when it fails.
    if (!written.write) {
        showMessage(parent,
                    fromPathText(written.write.error) +
                        QStringLiteral("\n\nNeither file was changed."),
                    MessageIcon::Warning);
        return {};
    }
    showMessage(
        parent,
        QString::fromLatin1(importResultText(written.weapons, written.hasteItems, rule, true)),
        MessageIcon::Information);
    ImportOutcome outcome;
    // Replacing counts as a change too: 0 added and 5 replaced must still make the caller reload,
    // since the records it holds are then out of date.
    outcome.weaponFileChanged =
        written.weapons.added > 0 || replacedCount(written.weapons, rule) > 0;
    outcome.hasteFileChanged =
        written.hasteItems.added > 0 || replacedCount(written.hasteItems, rule) > 0;
    return outcome;
}

} // namespace hiltmark::ui
