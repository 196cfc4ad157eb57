// "Import weapons from a server table..." from the main window: the two file
// questions, the summary, the choice about names already in the files, and
// what the window shows afterwards.

#include "data/haste_file.h"
#include "data/line_reader.h"
#include "data/names.h"
#include "data/temp_dir.h"
#include "data/weapon_list.h"
#include "data/weapon_origin.h"
#include "import/server_tables_fixture.h"
#include "import/servers.h"
#include "ui/main_window_fixture.h"
#include "ui/server_command.h"

#include <QProgressDialog>

#include <filesystem>

namespace hiltmark::ui::test {
namespace {

using hiltmark::test::itemDefaults;
using hiltmark::test::itemHeader;
using hiltmark::test::spells;
using hiltmark::test::Table;

constexpr int importCommand = 32800;

class ImportCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25),
                      weapon("Iron Mace", WeaponType::OneHandBlunt, 12, 30)});
        writeHaste({{"Cloak", 0.21, "mine"}});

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
        oldWeapons = readText(QString::fromStdString(weaponFileName()));
        oldHaste = readText(QString::fromStdString(hasteFileName()));
        start();
        choose(1032, "Iron Mace");
    }

    void chooseTables(const QString& items = QStringLiteral("items.tsv")) {
        prompts.fileAnswers.push_back(path(items));
        prompts.fileAnswers.push_back(path(QStringLiteral("spells_new.tsv")));
    }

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

TEST_F(ImportCommandTest, KeepAddsTheNewNamesAndReloadsTheLists) {
    chooseTables();
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::No};
    command(importCommand);

    // The zone table is asked for and cancelled: the import goes on without it.
    ASSERT_EQ(prompts.openRequests.size(), 3u);
    EXPECT_EQ(prompts.openRequests[0].title, "Import weapons: the server's item table");
    EXPECT_EQ(prompts.openRequests[1].title, "Import weapons: the server's spell table");
    EXPECT_EQ(prompts.openRequests[1].initialName, path("spells_new.tsv"));
    EXPECT_EQ(prompts.openRequests[2].title,
              "Import weapons: the server's zone table (Cancel: no sources and eras)");
    ASSERT_EQ(prompts.messages.size(), 3u);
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
    EXPECT_EQ(prompts.messages[2].text,
              "Added 1 weapon and 0 haste items; replaced 0 weapons and 0 haste items.");
    EXPECT_EQ(prompts.messages[2].icon, MessageIcon::Information);

    EXPECT_EQ(weaponNames(), (QStringList{"Flame Blade", "Iron Mace", "Short Sword"}));
    EXPECT_EQ(weaponList().at(2).damage, 8);
    EXPECT_EQ(entries(1032),
              (QStringList{"-- None --", "Flame Blade", "Iron Mace", "Short Sword"}));
    EXPECT_EQ(combo(1032)->currentIndex(), -1); // as after the Weapon File dialog's OK
    // The figures of the Iron Mace chosen before go with it.
    for (int readout : {1104, 1012, 1013, 1232}) {
        EXPECT_TRUE(text(readout).isEmpty()) << readout << " holds " << text(readout).toStdString();
    }
    EXPECT_EQ(text(1017), QString::number(window().lastEvaluation().primaryDpm));
    EXPECT_EQ(window().lastEvaluation().primaryDpm, 0);
    EXPECT_FALSE(enabled(1039));
    EXPECT_EQ(readText(QString::fromStdString(hasteFileName())), oldHaste);
    EXPECT_TRUE(window().findChildren<QProgressDialog*>().isEmpty());
}

TEST_F(ImportCommandTest, TheZoneTablesGiveTheWeaponsTheirSources) {
    writeText(path("zone.tsv"), "short_name\tlong_name\tzoneidnumber\texpansion\n"
                                "sebilis\tOld Sebilis\t89\t2\n");
    writeText(path("item_sources.tsv"), "item_id\tzone\thow\n11\tsebilis\tloot\n");
    chooseTables();
    prompts.fileAnswers.push_back(path("zone.tsv"));
    prompts.fileAnswers.push_back(path("item_sources.tsv"));
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::No};
    command(importCommand);
    ASSERT_EQ(prompts.openRequests.size(), 4u);
    EXPECT_EQ(prompts.openRequests[3].initialName, path("item_sources.tsv"));
    const WeaponSources sources = readSourcesFile(sourcesPathFor(weaponFileName()));
    ASSERT_NE(sources.find(11), nullptr);
    EXPECT_EQ(sources.find(11)->era, Era::Kunark);
    EXPECT_EQ(sources.find(11)->drops, std::vector<std::string>{"Old Sebilis"});
}
TEST_F(ImportCommandTest, ReplaceTakesTheImportedRecords) {
    writeText(QString::fromStdString(serverFileName()),
              QByteArray::fromStdString(serverRecordText(*findGameServer("quarm"))));
    chooseTables();
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    command(importCommand);
    // The About box and the help tell of the import, over the server's files.
    const std::string about = serverTablesDescription().toStdString();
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
    EXPECT_EQ(weaponList().at(0).procName, "Flame Bite");
    const std::vector<HasteItem> haste = loadHasteItems(hasteFileName());
    ASSERT_EQ(haste.size(), 1u);
    EXPECT_DOUBLE_EQ(haste[0].haste, 0.36);
    EXPECT_EQ(haste[0].notes, "BACK slot, server item 12");
}

TEST_F(ImportCommandTest, CancelOrNoChangesNothing) {
    prompts.fileAnswers.push_back(path("items.tsv"));
    prompts.fileAnswers.push_back(std::nullopt); // no spell table chosen
    command(importCommand);
    EXPECT_TRUE(prompts.messages.empty());

    chooseTables();
    prompts.answers = {MessageAnswer::No};
    command(importCommand);
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(filesUnchanged());
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
}

TEST_F(ImportCommandTest, NothingNewIsOneQuestionWhetherToReplace) {
    // A first import adds the Flame Blade; the same tables again bring no
    // new name.
    chooseTables();
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::No};
    command(importCommand);
    prompts.messages.clear();
    const QByteArray weaponsBefore = readText(QString::fromStdString(weaponFileName()));

    chooseTables();
    prompts.answers = {MessageAnswer::No};
    command(importCommand);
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
    command(importCommand);
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[2].text,
              "Added 0 weapons and 0 haste items; replaced 2 weapons and 1 haste item.");
    EXPECT_EQ(weaponList().at(2).damage, 9);
}

TEST_F(ImportCommandTest, NewHasteItemsCanBeChosenAtOnce) {
    choose(1250, "Cloak");
    Table items(itemHeader, itemDefaults);
    items.row({{"id", "12"},
               {"name", "Sash of Speed"},
               {"itemtype", "11"},
               {"slots", "256"},
               {"worntype", "2"},
               {"worneffect", "500"},
               {"wornlevel", "31"}});
    writeText(path("sash.tsv"), QByteArray::fromStdString(items.text()));
    chooseTables(QStringLiteral("sash.tsv"));
    prompts.answers = {MessageAnswer::Yes};
    command(importCommand);
    EXPECT_TRUE(entries(1250).contains("Sash of Speed")) << entries(1250).join(", ").toStdString();
    // The item chosen before stays chosen, and the weapons stay too.
    EXPECT_EQ(combo(1250)->currentText(), "Cloak");
    EXPECT_EQ(window().profile().hasteItemName, "Cloak");
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
}

TEST_F(ImportCommandTest, TablesGivenTheWrongWayRoundAreNamedSo) {
    prompts.fileAnswers.push_back(path(QStringLiteral("spells_new.tsv")));
    prompts.fileAnswers.push_back(path(QStringLiteral("items.tsv")));
    command(importCommand);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("The two tables are given the wrong way round"))
        << prompts.messages[0].text.toStdString();
    EXPECT_TRUE(filesUnchanged());
}

TEST_F(ImportCommandTest, ATableThatCannotBeImportedIsNamedAndChangesNothing) {
    writeText(path("wrong.tsv"), "id\tname\n1\tSword\n");
    chooseTables(QStringLiteral("wrong.tsv"));
    command(importCommand);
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
    std::filesystem::create_directory(hasteFileName());
    chooseTables();
    prompts.answers = {MessageAnswer::Yes};
    command(importCommand);
    EXPECT_TRUE(prompts.messages.back().text.endsWith("\n\nNeither file was changed."))
        << prompts.messages.back().text.toStdString();
    EXPECT_EQ(readText(QString::fromStdString(weaponFileName())), oldWeapons);
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
}

// A new user with the real export: the weapons can be rated at once.
TEST_F(ImportCommandTest, TheRealExportGivesWeaponsToRate) {
    const std::string items = hiltmark::test::sharedDataFile("takp/items.tsv");
    const std::string spellTable = hiltmark::test::sharedDataFile("takp/spells_new.tsv");
    if (items.empty() || spellTable.empty()) {
        GTEST_SKIP() << "the shared server export is not beside the project";
    }
    prompts.fileAnswers = {QString::fromStdString(items), QString::fromStdString(spellTable)};
    prompts.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    command(importCommand);
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[0].text,
              "The server's tables hold 1467 melee weapons and 52 haste items.\n\nAlready in "
              "your files by name: 1 of the weapons (weapon.1.85.txt) and 0 of the haste items "
              "(haste.1.85.txt).\n\nAdd them to weapon.1.85.txt and haste.1.85.txt?");
    EXPECT_EQ(weaponList().count(), 1u + 1467u); // the real Short Sword replaced ours
    EXPECT_EQ(loadHasteItems(hasteFileName()).size(), 1u + 52u);
    choose(1032, "Dirk of the Traitor");
    EXPECT_GT(text(1017).toInt(), 0);
}

} // namespace
} // namespace hiltmark::ui::test
