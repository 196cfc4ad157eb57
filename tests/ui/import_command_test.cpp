// "Import weapons from a server table..." from the main window: the dialog
// that asks for the tables, the summary, the choice about names already in the files, and
// what the window shows afterwards.

#include "data/haste_file.h"
#include "data/line_reader.h"
#include "data/names.h"
#include "data/temp_dir.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "import/server_tables_fixture.h"
#include "import/servers.h"
#include "ui/import_files_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/server_command.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <deque>
#include <filesystem>

namespace hiltmark::ui::test {
namespace {

using hiltmark::test::itemDefaults;
using hiltmark::test::itemHeader;
using hiltmark::test::spells;
using hiltmark::test::Table;

// Runs the import command through the real main window and checks the messages, the files on disk
// and the controls afterwards. The fixture writes own records and server tables that share one
// weapon name and one haste name, then starts the window. A test queues what the import dialog is
// given and what the message boxes answer, calls runImport(), and reads the recorded messages. The
// queues must be filled first, because the command blocks until its dialog closes. The last test
// builds the dialog directly and leaves the command out.
constexpr int importCommand = 32800;

class ImportCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The imported Short Sword has damage 9 where this one has 8, so the damage alone tells
        // later whose record was kept.
        writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25),
                      weapon("Iron Mace", WeaponType::OneHandBlunt, 12, 30)});
        writeHaste({{"Cloak", 0.21, "mine"}});

        // The rows name only the columns that matter here. Short Sword and Cloak repeat names
        // already in the files; Flame Blade is the one new name.
        Table items(itemHeader, itemDefaults);
        items.row({{"id", "10"}, {"name", "Short Sword"}, {"damage", "9"}, {"delay", "24"}});
        items.row(
            {{"id", "11"}, {"name", "Flame Blade"}, {"proceffect", "600"}, {"proclevel", "30"}});
        items.row({{"id", "12"},
                   {"name", "Cloak"},
                   {"itemtype", "11"},
                   {"slots", "256"},
                   {"worntype", "2"},
                   {"worneffect", "500"},
                   {"wornlevel", "31"}});
        items.line("13\tShort row");
        writeText(path("items.tsv"), QByteArray::fromStdString(items.text()));
        writeText(path("spells_new.tsv"), QByteArray::fromStdString(spells().text()));
        // Both files are read back before start(), so filesUnchanged() would also notice a write
        // made by the window's start.
        oldWeapons = readText(QString::fromStdString(weaponFileName()));
        oldHaste = readText(QString::fromStdString(hasteFileName()));
        start();
        // A chosen weapon lets the tests tell a reloaded weapon list, which drops the choice, from
        // one that was left alone.
        choose(1032, "Iron Mace");
    }

    // What the next import's dialog is given: its four fields, or Cancel.
    void chooseTables(const QString& items = QStringLiteral("items.tsv"),
                      const QString& spells = QStringLiteral("spells_new.tsv")) {
        // The optional zone and source tables stay empty here; a test that needs them pushes its
        // own ImportFiles.
        tables.push_back(ImportFiles{path(items), path(spells), QString(), QString()});
    }

    // The menu command, its dialog answered from tables.
    void runImport() {
        ASSERT_FALSE(tables.empty());
        // A copy, since pop_front() destroys the element before the timer's function reads it.
        const std::optional<ImportFiles> answer = tables.front();
        tables.pop_front();
        bool asked = false;
        // The timer must be set before command(), which returns only once the dialog is closed; it
        // fires inside the dialog's own event loop. The captured locals are still there then,
        // because runImport() is waiting in command().
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ImportFilesDialog*>(QApplication::activeModalWidget());
            // A failed assertion here leaves only this function, so asked stays false and the
            // check after command() fails as well.
            ASSERT_NE(dialog, nullptr);
            asked = true;
            if (!answer) {
                dialog->reject();
                return;
            }
            // The order must match the dialog's field numbers: 0 items, 1 spells, 2 zones, 3 item
            // sources.
            const QString given[] = {answer->items, answer->spells, answer->zones, answer->sources};
            for (int table = 0; table < 4; ++table) {
                dialog->field(table)->setText(given[table]);
            }
            // click() does nothing on a disabled button, so the tables given must satisfy the
            // dialog's own condition for OK.
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        command(importCommand);
        EXPECT_TRUE(asked);
    }

    // One entry is used up by each runImport(), front first; an empty optional stands for Cancel.
    std::deque<std::optional<ImportFiles>> tables;

    // Gives the names in the list's own order, so a comparison checks the sorting as well as the
    // content.
    QStringList weaponNames() {
        QStringList names;
        for (std::size_t i = 0; i < weaponList().count(); ++i) {
            names << QString::fromStdString(weaponList().at(i).name);
        }
        return names;
    }

    bool filesUnchanged() {
        return readText(QString::fromStdString(weaponFileName())) == oldWeapons &&
               readText(QString::fromStdString(hasteFileName())) == oldHaste;
    }

    QByteArray oldWeapons, oldHaste;
};

// Yes adds the records, No keeps the user's own where names clash. That makes three messages: the
// summary, the question about the clashing names, and the result.
TEST_F(ImportCommandTest, KeepAddsTheNewNamesAndReloadsTheLists) {
    chooseTables();
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::No};
    runImport();

    // Without the zone table and the item sources the import goes on.
    ASSERT_EQ(prompts.messages.size(), 3u);
    // Short Sword and Flame Blade make the 2 weapons and Cloak the haste item. Short Sword and
    // Cloak are the names already there, one in each file.
    EXPECT_EQ(prompts.messages[0].text,
              "The server's tables hold 2 melee weapons and 1 haste item.\n\nAlready in your "
              "files by name: 1 of the weapons (weapon.1.85.txt) and 1 of the haste items "
              "(haste.1.85.txt).\n\n1 row could not be read and is left out:\n"
              "Item table, line 5: holds 2 fields where the header names 35; the row is left "
              "out.\n\nAdd them to weapon.1.85.txt and haste.1.85.txt?");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(prompts.messages[1].text,
              "Replace your records whose names the import also brings (1 weapon, 1 haste "
              "item) with the imported ones?\n\nYes replaces them; No keeps yours and adds only "
              "the new names.");
    // Only Flame Blade is added. The one haste item read has a name already in the file, and No
    // keeps the user's, hence 0 haste items.
    EXPECT_EQ(prompts.messages[2].text,
              "Added 1 weapon and 0 haste items; replaced 0 weapons and 0 haste items.");
    EXPECT_EQ(prompts.messages[2].icon, MessageIcon::Information);

    EXPECT_EQ(weaponNames(), (QStringList{"Flame Blade", "Iron Mace", "Short Sword"}));
    // Index 2 is Short Sword in the sorted list; 8 is the user's damage, not the table's 9.
    EXPECT_EQ(weaponList().at(2).damage, 8);
    EXPECT_EQ(entries(1032),
              (QStringList{"-- None --", "Flame Blade", "Iron Mace", "Short Sword"}));
    EXPECT_EQ(combo(1032)->currentIndex(), -1); // as after the Weapon File dialog's OK
    // The figures of the Iron Mace chosen before go with it.
    for (int readout : {1104, 1012, 1013, 1232}) {
        EXPECT_TRUE(text(readout).isEmpty()) << readout << " holds " << text(readout).toStdString();
    }
    // The field must agree with the last evaluation, and the next check pins that evaluation to 0,
    // so a figure left from the Iron Mace would fail.
    EXPECT_EQ(text(1017), QString::number(window().lastEvaluation().primaryDpm));
    EXPECT_EQ(window().lastEvaluation().primaryDpm, 0);
    EXPECT_FALSE(enabled(1039));
    EXPECT_EQ(readText(QString::fromStdString(hasteFileName())), oldHaste);
    // No progress window may be left behind as a child of the main window.
    EXPECT_TRUE(window().findChildren<QProgressDialog*>().isEmpty());
}

// Follows one item through all the tables: item 11 drops in sebilis, the zone table turns that
// into the long name Old Sebilis, and its expansion 2 becomes Era::Kunark.
TEST_F(ImportCommandTest, TheZoneTablesGiveTheWeaponsTheirSources) {
    writeText(path("zone.tsv"), "short_name\tlong_name\tzoneidnumber\texpansion\n"
                                "sebilis\tOld Sebilis\t89\t2\n");
    writeText(path("item_sources.tsv"), "item_id\tzone\thow\n11\tsebilis\tloot\n");
    tables.push_back(ImportFiles{path("items.tsv"), path("spells_new.tsv"), path("zone.tsv"),
                                 path("item_sources.tsv")});
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::No};
    runImport();
    // The sources are in a file of their own, whose path is derived from the weapon file's, and
    // are looked up by the server's item id rather than by name.
    const WeaponSources sources = readSourcesFile(sourcesPathFor(weaponFileName()));
    ASSERT_NE(sources.find(11), nullptr);
    EXPECT_EQ(sources.find(11)->era, Era::Kunark);
    EXPECT_EQ(sources.find(11)->drops, std::vector<std::string>{"Old Sebilis"});
}
// The same tables as in the test that keeps the user's records, but with Yes to the second
// question, so the clashing names take the server's values.
TEST_F(ImportCommandTest, ReplaceTakesTheImportedRecords) {
    // Names the server whose tables the files came from, so that the description has a first part
    // for the import's sentence to follow.
    writeText(QString::fromStdString(serverFileName()),
              QByteArray::fromStdString(serverRecordText(*findGameServer("quarm"))));
    chooseTables();
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    runImport();
    // The About box and the help tell of the import, over the server's files.
    const std::string about = serverTablesDescription().toStdString();
    // Looked for in pieces, because the text between "on " and " from" changes with the day of the
    // run.
    for (const char* part : {"Project Quarm as of January 2024",
                             "An import of a server's tables changed them since, on ",
                             " from items.tsv and spells_new.tsv: its records took the place of "
                             "those of the same names."}) {
        EXPECT_NE(about.find(part), std::string::npos) << part << "\nin: " << about;
    }
    EXPECT_EQ(prompts.messages.back().text,
              "Added 1 weapon and 0 haste items; replaced 1 weapon and 1 haste item.");
    EXPECT_EQ(weaponNames(), (QStringList{"Flame Blade", "Iron Mace", "Short Sword"}));
    EXPECT_EQ(weaponList().at(2).damage, 9);
    // The item row holds only the spell id 600; the name comes from the spell table.
    EXPECT_EQ(weaponList().at(0).procName, "Flame Bite");
    const std::vector<HasteItem> haste = loadHasteItems(hasteFileName());
    // Still one item: the imported Cloak took the place of the old one, whose haste was 0.21, and
    // was not added beside it.
    ASSERT_EQ(haste.size(), 1u);
    EXPECT_DOUBLE_EQ(haste[0].haste, 0.36);
    EXPECT_EQ(haste[0].notes, "BACK slot, server item 12");
}

// Two ways out: cancelling the dialog brings no message at all, and No at the summary ends the
// import after that single message.
TEST_F(ImportCommandTest, CancelOrNoChangesNothing) {
    tables.push_back(std::nullopt); // the dialog cancelled
    runImport();
    EXPECT_TRUE(prompts.messages.empty());

    chooseTables();
    prompts.answers = {MessageAnswer::No};
    runImport();
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(filesUnchanged());
    // The weapon is still chosen, where a completed import that adds a weapon clears the choice.
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
}

TEST_F(ImportCommandTest, NothingNewIsOneQuestionWhetherToReplace) {
    // A first import adds the Flame Blade; the same tables again bring no
    // new name.
    chooseTables();
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::No};
    runImport();
    // Cleared so that index 0 below is the first message of the second import.
    prompts.messages.clear();
    // Taken after the first import, which wrote the Flame Blade; the fixture's oldWeapons would no
    // longer match.
    const QByteArray weaponsBefore = readText(QString::fromStdString(weaponFileName()));

    chooseTables();
    // A single answer is enough: with no new name to add, adding and replacing are not asked about
    // separately.
    prompts.answers = {MessageAnswer::No};
    runImport();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        "Nothing is new: every weapon and haste item of the server's tables is already in "
        "weapon.1.85.txt or haste.1.85.txt by name (2 weapons, 1 haste item)."))
        << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(prompts.messages[0].text.endsWith(
        "\n\nReplace yours with the imported ones?  No changes nothing."));
    EXPECT_EQ(prompts.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(readText(QString::fromStdString(weaponFileName())), weaponsBefore);

    chooseTables();
    prompts.answers = {MessageAnswer::Yes};
    runImport();
    // The messages were not cleared since the second import, so index 0 is its question, 1 the
    // third import's question and 2 the result.
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[2].text,
              "Added 0 weapons and 0 haste items; replaced 2 weapons and 1 haste item.");
    EXPECT_EQ(weaponList().at(2).damage, 9);
}

// The table brings one haste item under a new name and no weapon, so the choices made before the
// import must survive it.
TEST_F(ImportCommandTest, NewHasteItemsCanBeChosenAtOnce) {
    choose(1250, "Cloak");
    Table items(itemHeader, itemDefaults);
    // The id is 12 as for the fixture's Cloak, but names are what is compared, so this counts as a
    // new item.
    items.row({{"id", "12"},
               {"name", "Sash of Speed"},
               {"itemtype", "11"},
               {"slots", "256"},
               {"worntype", "2"},
               {"worneffect", "500"},
               {"wornlevel", "31"}});
    writeText(path("sash.tsv"), QByteArray::fromStdString(items.text()));
    chooseTables(QStringLiteral("sash.tsv"));
    // One answer only: no name clashes, so the question about replacing does not come.
    prompts.answers = {MessageAnswer::Yes};
    runImport();
    EXPECT_TRUE(entries(1250).contains("Sash of Speed")) << entries(1250).join(", ").toStdString();
    // The item chosen before stays chosen, and the weapons stay too.
    EXPECT_EQ(combo(1250)->currentText(), "Cloak");
    // The profile is checked besides the box, since the two could come apart when the list is
    // refilled.
    EXPECT_EQ(window().profile().hasteItemName, "Cloak");
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
}

// Each table is readable but stands in the other's field. The import stops at one message, so no
// answers are scripted.
TEST_F(ImportCommandTest, TablesGivenTheWrongWayRoundAreNamedSo) {
    chooseTables(QStringLiteral("spells_new.tsv"), QStringLiteral("items.tsv"));
    runImport();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("The two tables are given the wrong way round"))
        << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(filesUnchanged());
}

TEST_F(ImportCommandTest, ATableThatCannotBeImportedIsNamedAndChangesNothing) {
    // Only two of the needed columns are there. The message lists the others, so the test compares
    // just its beginning.
    writeText(path("wrong.tsv"), "id\tname\n1\tSword\n");
    chooseTables(QStringLiteral("wrong.tsv"));
    runImport();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        "The item table has no columns \"itemclass\", \"itemtype\", "))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(filesUnchanged());
}

TEST_F(ImportCommandTest, AFailedWriteIsReportedAndNeitherFileChanges) {
    // A folder where the haste file should be: it cannot be replaced.
    std::filesystem::remove(hasteFileName());
    // Done after the window has started, so the window already holds the old haste items and only
    // the writing meets the folder.
    std::filesystem::create_directory(hasteFileName());
    chooseTables();
    prompts.answers = {MessageAnswer::Yes};
    runImport();
    EXPECT_TRUE(prompts.messages.back().text.endsWith("\n\nNeither file was changed."))
        << prompts.messages.back().text.toStdString();
    // Only the weapon file is compared; filesUnchanged() would also read the haste file, which
    // this test itself took away.
    EXPECT_EQ(readText(QString::fromStdString(weaponFileName())), oldWeapons);
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
}

// A new user with the real export: the weapons can be rated at once.
TEST_F(ImportCommandTest, TheRealExportGivesWeaponsToRate) {
    const std::string items = hiltmark::test::sharedDataFile("takp/items.tsv");
    const std::string spellTable = hiltmark::test::sharedDataFile("takp/spells_new.tsv");
    // An empty path means that the export is not there; the test is then skipped rather than
    // failed.
    if (items.empty() || spellTable.empty()) {
        GTEST_SKIP() << "the shared server export is not beside the project";
    }
    tables.push_back(ImportFiles{QString::fromStdString(items), QString::fromStdString(spellTable),
                                 QString(), QString()});
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    runImport();
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[0].text,
              "The server's tables hold 1467 melee weapons and 52 haste items.\n\nAlready in "
              "your files by name: 1 of the weapons (weapon.1.85.txt) and 0 of the haste items "
              "(haste.1.85.txt).\n\nAdd them to weapon.1.85.txt and haste.1.85.txt?");
    EXPECT_EQ(weaponList().count(), 1u + 1467u); // the real Short Sword replaced ours
    // The fixture's Cloak has no namesake in the export and stays beside the 52 imported items,
    // giving 53.
    EXPECT_EQ(loadHasteItems(hasteFileName()).size(), 1u + 52u);
    choose(1032, "Dirk of the Traitor");
    // toInt() gives 0 for text that is no whole number, so this also requires a number in the
    // field.
    EXPECT_GT(text(1017).toInt(), 0);
}

// The dialog itself: the four tables labelled and explained, OK once the two
// needed ones are named and the optional two go together, and a table chosen
// proposes the others of its folder.
TEST_F(ImportCommandTest, TheDialogAsksForTheFourTablesAtOnce) {
    writeText(path("zone.tsv"), "short_name\tlong_name\tzoneidnumber\texpansion\n");
    ImportFilesDialog dialog{QString()};
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    const QStringList labels = {"&Item table:", "&Spell table:", "&Zone table:", "Item so&urces:"};
    for (int table = 0; table < 4; ++table) {
        QLineEdit* field = dialog.field(table);
        // The fields have the odd ids 1441, 1443, 1445 and 1447; the item table's Browse button is
        // 1442, between the first two.
        EXPECT_EQ(controlId(field), 1441 + 2 * table);
        bool labelled = false;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // The letter marked with & moves the focus only through the label's buddy, so text and
            // buddy must belong to the same field.
            labelled = labelled || (label->buddy() == field && label->text() == labels[table]);
        }
        EXPECT_TRUE(labelled) << table;
        // The explanation line is read out with the field.
        EXPECT_TRUE(field->accessibleDescription().endsWith(table < 2 ? "Needed." : ""))
            << field->accessibleDescription().toStdString();
        EXPECT_FALSE(field->accessibleDescription().isEmpty());
    }
    EXPECT_FALSE(ok->isEnabled());

    // Browse... for the item table proposes the spell and zone tables found
    // beside it; the item sources are not there.
    prompts.fileAnswers.push_back(path("items.tsv"));
    // The scripted file answer above stands in for the open dialog, so click() returns with the
    // fields already filled.
    findControl<QPushButton>(&dialog, 1442)->click();
    ASSERT_EQ(prompts.openRequests.size(), 1u);
    EXPECT_EQ(prompts.openRequests[0].title, "Import weapons: Item table");
    EXPECT_EQ(dialog.field(0)->text(), path("items.tsv"));
    EXPECT_EQ(dialog.field(1)->text(), path("spells_new.tsv"));
    EXPECT_EQ(dialog.field(2)->text(), path("zone.tsv"));
    EXPECT_TRUE(dialog.field(3)->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled()); // the zone table without the item sources
    // With the zone table gone both optional fields are empty, which is as good as both filled.
    dialog.field(2)->clear();
    EXPECT_TRUE(ok->isEnabled());
    dialog.field(1)->clear();
    EXPECT_FALSE(ok->isEnabled());
    dialog.field(1)->setText(path("spells_new.tsv"));
    dialog.field(2)->setText(path("zone.tsv"));
    // This test writes no such file, so OK goes by the fields being filled and not by the files
    // being there.
    dialog.field(3)->setText(path("item_sources.tsv"));
    EXPECT_TRUE(ok->isEnabled());
    const ImportFiles files = dialog.files();
    EXPECT_EQ(files.sources, path("item_sources.tsv"));
}

} // namespace
} // namespace hiltmark::ui::test
