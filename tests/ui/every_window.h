/*
 * Fills the program's windows one by one and passes each to a check given by the caller. SetUp
 * writes the weapon, haste, log and inventory files; forEveryWindow then starts the main window,
 * makes its choices, and builds other windows from that window's profile, settings and hands.
 * showOne builds a window from constructor arguments alone; where a window needs more steps before
 * the check, the code builds it in a block of its own and calls shown. The main window has to stay
 * alive throughout, because later windows are given references to its data.
 */
#pragma once

// Every window of the program, each filled as a player meets it (a log
// compared, a search run, an inventory read, long names), one after the
// other, for the checks that hold for all of them.

#include "engine/explanation.h"
#include "import/servers.h"
#include "tools/log_split.h"
#include "ui/about_dialog.h"
#include "ui/announcement_dialog.h"
#include "ui/calc_options_dialog.h"
#include "ui/career_graph_dialog.h"
#include "ui/dpm_breakdown_dialog.h"
#include "ui/finder_dialog.h"
#include "ui/haste_editor_dialog.h"
#include "ui/haste_file_dialog.h"
#include "ui/import_files_dialog.h"
#include "ui/inventory_dialog.h"
#include "ui/log_compare_dialog.h"
#include "ui/log_split_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/platform/help_viewer.h"
#include "ui/revisions_dialog.h"
#include "ui/server_command.h"
#include "ui/weapon_editor_dialog.h"
#include "ui/weapon_file_dialog.h"
#include "ui/wielder_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

#include <functional>

namespace hiltmark::ui::test {

class EveryWindowTest : public MainWindowTest {
protected:
    using Check = std::function<void(QWidget& window, const char* which)>;

    void SetUp() override {
        MainWindowTest::SetUp();
        m_long = weapon("Jagged Blade of Mourning, the Taskmaster's Edge", WeaponType::OneHandSlash,
                        12, 25);
        // forEveryWindow picks weapons and haste items by the exact names written here, and the
        // inventory below names three of these weapons, so a name changed in one place has to
        // change in the others.
        writeWeapons({weapon("Short Sword", WeaponType::OneHandSlash, 8, 25), m_long,
                      weapon("Fine Steel Long Sword", WeaponType::OneHandSlash, 6, 28),
                      weapon("Edge of the Taskmaster", WeaponType::OneHandSlash, 11, 24)});
        writeHaste({{"Cloak of Flames", 0.36, ""}, {"Cloak", 0.21, ""}});
        QByteArray log = "[Tue Dec 22 10:00:00 2026] You say, 'Hail'\r\n";
        // Forty hits three seconds apart, with the damage running from 20 to 29 and round again.
        // Round 25 is 75 seconds in, so its stamp is 10:01:15 and its damage 25; the width of 2
        // with a zero as fill keeps minutes and seconds at two digits, as in a real time stamp.
        for (int round = 0; round < 40; ++round) {
            log += QStringLiteral("[Tue Dec 22 10:%1:%2 2026] You slash a gnoll for %3 points "
                                  "of damage.\r\n")
                       .arg(round * 3 / 60, 2, 10, QLatin1Char('0'))
                       .arg(round * 3 % 60, 2, 10, QLatin1Char('0'))
                       .arg(20 + round % 10)
                       .toLatin1();
        }
        writeText(path(QStringLiteral("fight.txt")), log);
        writeText(path(QStringLiteral("Bob-Inventory.txt")),
                  "Location\tName\tID\tCount\tSlots\r\n"
                  "Primary\tShort Sword\t5001\t1\t0\r\n"
                  "Secondary\tFine Steel Long Sword\t5350\t1\t0\r\n"
                  "General1\tEdge of the Taskmaster\t5661\t1\t0\r\n");
    }

    // Runs check on each window in turn, shown; the main window first.
    void forEveryWindow(const Check& check) {
        MainDialog& main = start(QStringLiteral("/noprofile"));
        type(1002, QStringLiteral("60"));
        choose(1032, QString::fromStdString(m_long.name));
        choose(1033, QStringLiteral("Short Sword"));
        choose(1250, QStringLiteral("Cloak of Flames"));
        QApplication::processEvents();
        check(main, "main window");

        CalcSettings& settings = main.settings();
        const CharacterProfile& profile = main.profile();
        const HandsExplanation x =
            explainHands(main.primaryChoice(), main.offHandChoice(), profile, settings);
        // Dereferencing carried() relies on the primary choice made above. The same weapon then
        // goes to the finder and to the information view.
        const Weapon& held = *main.primaryChoice().carried();

        showOne<AboutDialog>(check, "about");
        showOne<AnnouncementDialog>(check, "announcement");
        showOne<RevisionsDialog>(check, "revisions");
        showOne<CalcOptionsDialog>(check, "calculation options", settings);
        showOne<WielderDialog>(check, "wielder options", main.profile(), settings);
        {
            ReferenceConfig reference;
            reference.label = "Short Sword / Fine Steel Long Sword, Cloak";
            // The window's own series serves as the reference too, so the graph gets both without
            // a second setup being calculated.
            reference.careerDpm = main.careerSeries();
            showOne<CareerGraphDialog>(check, "career graph", main.careerSeries(), reference,
                                       QString::fromStdString(m_long.name),
                                       QStringLiteral("Short Sword"),
                                       QStringLiteral("Cloak of Flames"));
        }
        showOne<DpmBreakdownDialog>(check, "breakdown", x.primary, x.primaryNext,
                                    std::string("Cloak of Flames"));
        {
            FinderDialog finder(QStringLiteral("700"), QStringLiteral("300"),
                                QStringLiteral("1000"), profile, &held, nullptr, settings);
            LoadedInventory inventory;
            QString error;
            readInventoryInto(inventory, path(QStringLiteral("Bob-Inventory.txt")), error);
            finder.setInventory(inventory.match().owned, inventory.label());
            finder.show();
            finder.search();
            // A search may end off the window's thread, so the wait makes sure that the check sees
            // the finished list.
            finder.waitForSearch();
            shown(finder, check, "finder");
        }
        {
            HasteFileDialog hasteFile(settings);
            shown(hasteFile, check, "haste item file");
            HasteItem item{"Cloak of Flames", 0.36, "server item 11621"};
            // The editor is built on hasteFile and must go before it; declared later, it is
            // destroyed first when the block ends.
            HasteEditorDialog hasteEditor(hasteFile, &item, settings);
            shown(hasteEditor, check, "haste item editor");
        }
        {
            LogSplitter splitter(path(QStringLiteral("fight.txt")).toStdString(),
                                 LogSplitter::Options{std::string(), 1u << 16});
            // The dialog works on splitter, so it is declared after it and destroyed before it.
            // The name is typed before go(), and discard() waits until the check is done with the
            // window.
            LogSplitDialog split(splitter);
            split.show();
            findControl<QLineEdit>(&split, 1193)->setText(QStringLiteral("Bob"));
            split.go();
            shown(split, check, "log splitter");
            splitter.discard();
        }
        // One class gives two windows here: with no weapon and a final false it is the editor,
        // with the held weapon and true the information view.
        showOne<WeaponEditorDialog>(check, "weapon editor", nullptr, nullptr, settings, false);
        showOne<WeaponEditorDialog>(check, "weapon information", nullptr, &held, settings, true);
        showOne<WeaponFileDialog>(check, "weapon file", settings);
        {
            LoadedInventory inventory;
            QString error;
            readInventoryInto(inventory, path(QStringLiteral("Bob-Inventory.txt")), error);
            InventoryDialog owned(inventory, profile, settings);
            shown(owned, check, "weapons I own");
        }
        {
            const CompareChoices choices{profile,
                                         main.primaryChoice(),
                                         main.offHandChoice(),
                                         QString::fromStdString(m_long.name),
                                         QStringLiteral("Short Sword"),
                                         QStringLiteral("Cloak of Flames")};
            LogCompareDialog compare(choices, settings);
            compare.show();
            // The log's path and the character's name have to be in their fields before the click
            // that uses them.
            findControl<QLineEdit>(&compare, 1401)->setText(path(QStringLiteral("fight.txt")));
            findControl<QLineEdit>(&compare, 1403)->setText(QStringLiteral("Bob"));
            findControl<QPushButton>(&compare, 1404)->click();
            shown(compare, check, "comparison with a log");
        }
        showOne<ImportFilesDialog>(check, "import files", path(QStringLiteral("items.tsv")));
        {
            std::vector<const GameServer*> servers;
            for (const GameServer& server : gameServers()) {
                // Only addresses are collected, so the servers must live on in the container
                // behind gameServers() after this loop is over.
                servers.push_back(&server);
            }
            showOne<ServerChoiceDialog>(check, "server choice", servers, true);
        }
        showHelp(&main);
        // The help window is found by its type among the visible top-level widgets. A text browser
        // inside another window is not top-level and is passed over.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QTextBrowser*>(w) != nullptr && w->isVisible()) {
                QApplication::processEvents();
                check(*w, "help");
            }
        }
        closeHelp();
    }

    Weapon m_long;

private:
    template <typename Window, typename... Args>
    void showOne(const Check& check, const char* which, Args&&... args) {
        Window window(std::forward<Args>(args)...);
        shown(window, check, which);
    }

    // Calling show() again on a window that is already visible does nothing, so callers may show
    // and fill it beforehand. The window is destroyed soon after this returns, so a check must not
    // keep the reference.
    static void shown(QWidget& window, const Check& check, const char* which) {
        window.show();
        // A window that grows with its content does so a turn of the event
        // loop later.
        QApplication::processEvents();
        QApplication::processEvents();
        check(window, which);
        window.hide();
    }
};

} // namespace hiltmark::ui::test
