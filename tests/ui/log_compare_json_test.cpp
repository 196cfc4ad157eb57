// The comparison window and the command line's compare --json, run on the
// same real log with the same character and weapons, show the same figures:
// every cell of the window's table reads as the JSON's figure, formatted as
// the window formats it, and every note of the JSON stands in the window's
// notes.

#include "cli/cli.h"
#include "data/temp_dir.h"
#include "tools/log_compare.h"
#include "ui/log_compare_dialog.h"
#include "ui/main_window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace hiltmark::ui::test {
namespace {

using json = nlohmann::json;

constexpr int compareCommand = 32802;

// How the window shows a figure of that label: its decimals, whether it is a
// share shown as a percentage, and whether it is a hit, whose model's figure
// is shown whole where it is whole.
struct Shown {
    int decimals = 0;
    bool share = false;
    bool hit = false;
};

std::optional<Shown> shownAs(const QString& label) {
    const struct {
        const char* ending;
        Shown shown;
    } formats[] = {
        {"rounds per minute", {2, false, false}}, {"swings per round", {2, false, false}},
        {"hit rate", {1, true, false}},           {"smallest hit", {0, false, true}},
        {"most frequent hit", {0, false, true}},  {"largest hit", {0, false, true}},
        {"mean hit", {2, false, false}},          {"damage per minute", {0, false, false}},
        {"landed hits", {1, false, false}},
    };
    for (const auto& f : formats) {
        if (label.endsWith(QLatin1String(f.ending))) {
            return f.shown;
        }
    }
    return std::nullopt;
}

QString number(double value, int decimals, bool share) {
    return share ? QString::asprintf("%.*f%%", decimals, value * 100.0)
                 : QString::asprintf("%.*f", decimals, value);
}

// A model's hit: whole where it is whole, else to two decimals.
QString modelHit(double value) {
    const double whole = std::round(value);
    return std::abs(value - whole) < 0.005 ? QString::number(whole, 'f', 0)
                                           : QString::asprintf("%.2f", value);
}

QString orDash(const json& value, int decimals, bool share) {
    return value.is_null() ? QString::fromUtf8(nothingShown)
                           : number(value.get<double>(), decimals, share);
}

class LogCompareJsonTest : public MainWindowTest {};

// The window's cell of each figure as the JSON gives it, formatted as the
// window formats it.
std::vector<std::string> expectedCells(const json& f) {
    const QString label = QString::fromStdString(f["figure"].get<std::string>());
    const std::optional<Shown> shown = shownAs(label);
    EXPECT_TRUE(shown.has_value()) << label.toStdString();
    const Shown as = shown.value_or(Shown{});
    const json& interval = f["interval"];
    const QString cells[] = {
        orDash(f["measured"], as.decimals, as.share),
        interval.is_null() ? QString()
                           : number(interval["low"].get<double>(), as.decimals, as.share) + " - " +
                                 number(interval["high"].get<double>(), as.decimals, as.share),
        as.hit ? modelHit(f["predicted"].get<double>())
               : number(f["predicted"].get<double>(), as.decimals, as.share),
        orDash(f["ratio"], 2, false),
        QString::fromStdString(f["verdictText"].get<std::string>()),
    };
    std::vector<std::string> out;
    for (const QString& c : cells) {
        out.push_back(c.toStdString());
    }
    return out;
}

// The Shadow Knight's fight with a sword, whose slashes and bashes the log
// holds, and with a dagger, whose pierces it does not: every figure of the
// pierce is nothing to measure.
TEST_F(LogCompareJsonTest, TheWindowShowsTheFiguresOfCompareJson) {
    const std::string log =
        hiltmark::test::sharedDataFile("logs/p99_2022-12-19_velious_sk_fight.txt");
    if (log.empty()) {
        GTEST_SKIP() << "the real logs are not beside the project";
    }
    writeWeapons({weapon("Shadowed Blade", WeaponType::OneHandSlash, 20, 26),
                  weapon("Dusky Dagger", WeaponType::OneHandPiercing, 9, 22)});
    start();
    chooseClass("Shadow Knight");
    type(1002, "60");
    type(1003, "200");

    bool sawNothingMeasured = false;
    for (const char* weaponName : {"Shadowed Blade", "Dusky Dagger"}) {
        SCOPED_TRACE(weaponName);
        choose(1032, weaponName);
        // The command line in-process, in the same working directory and so
        // on the same weapon file.
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(cli::runCli({"compare", log, "--name", "Nobodyhere", "--class", "Shadow Knight",
                               "--level", "60", "--str", "200", "--primary", weaponName, "--json"},
                              out, err),
                  0)
            << err.str();
        const json expected = json::parse(out.str());
        const json& skills = expected["skills"];
        ASSERT_EQ(skills.size(), 2U); // the weapon's skill and the shield's bashes

        prompts.fileAnswers.push_back(QString::fromStdString(log));
        commandWithDialog(compareCommand, [&](QDialog& dialog) {
            findControl<QPushButton>(&dialog, 1402)->click(); // Browse...
            findControl<QLineEdit>(&dialog, 1403)->setText("Nobodyhere");
            findControl<QPushButton>(&dialog, 1404)->click();
            ASSERT_TRUE(prompts.messages.empty());

            auto* skillBox = findControl<QComboBox>(&dialog, 1405);
            auto* table = findControl<QTableWidget>(&dialog, 1406);
            const QString logNotes = findControl<QLabel>(&dialog, 1407)->text();
            for (const json& note : expected["logNotes"]) {
                EXPECT_TRUE(logNotes.contains(QString::fromStdString(note.get<std::string>())));
            }
            ASSERT_EQ(skillBox->count(), static_cast<int>(skills.size()));
            for (int s = 0; s < skillBox->count(); ++s) {
                skillBox->setCurrentIndex(s);
                emit skillBox->activated(s);
                const json& skill = skills[static_cast<std::size_t>(s)];
                const std::string heading = skill["heading"].get<std::string>();
                EXPECT_EQ(skillBox->itemText(s).toStdString(), heading);
                const json& figures = skill["figures"];
                ASSERT_EQ(table->rowCount(), static_cast<int>(figures.size())) << heading;
                for (int r = 0; r < table->rowCount(); ++r) {
                    const json& f = figures[static_cast<std::size_t>(r)];
                    SCOPED_TRACE(heading + ": " + f["figure"].get<std::string>());
                    EXPECT_EQ(table->verticalHeaderItem(r)->text().toStdString(),
                              f["figure"].get<std::string>());
                    const std::vector<std::string> cells = expectedCells(f);
                    for (int c = 0; c < 5; ++c) {
                        const QTableWidgetItem* item = table->item(r, c);
                        EXPECT_EQ((item ? item->text() : QString()).toStdString(),
                                  cells[static_cast<std::size_t>(c)])
                            << "column " << c;
                    }
                    // A verdict key goes with a verdict text, and none with none.
                    EXPECT_EQ(f["verdict"].is_null(), cells[4].empty());
                    sawNothingMeasured = sawNothingMeasured || f["measured"].is_null();
                }
                const QString notes = findControl<QLabel>(&dialog, 1407)->text();
                for (const json& note : skill["notes"]) {
                    EXPECT_TRUE(notes.contains(QString::fromStdString(note.get<std::string>())))
                        << note.get<std::string>() << "\nnot in\n"
                        << notes.toStdString();
                }
            }
            dialog.reject();
        });
    }
    EXPECT_TRUE(sawNothingMeasured);
}

} // namespace
} // namespace hiltmark::ui::test
