// The comparison of the model with a log: opened from the main window with
// its choices, the table and notes of each skill, the histogram, and carrying
// the log's hit rate into the calculation options.

#include "tools/hit_histogram.h"
#include "tools/log_compare.h"
#include "ui/log_compare_dialog.h"
#include "ui/log_split_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/scripted_prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace hiltmark::ui::test {
namespace {

// Compares made-up fight logs, whose figures can be worked out by hand, with the model's
// prediction and reads the results from the dialog's table, notes, histogram and hit-rate button.
// The fixture gives the main window a sword and its settings; compared() then builds the dialog
// directly from that state, while the last two tests reach it through the main window's commands.
// The dialog works on the window's own settings, so a hit rate carried over in it changes the
// window's ratings. Logs have to be written, and prompter answers queued, before the click that
// uses them.
constexpr int compareCommand = 32802;

// A fight of 45 rounds, one every 3 seconds, each a slash for 20 to 29, five
// of them missed; a Warrior's 20/30 sword swings 20 rounds a minute.
QByteArray fightLog() {
    // Opens with a line of talk, which must not count as a swing.
    QByteArray text = "[Tue Dec 22 10:00:00 2026] You say, 'Hail'\r\n";
    for (int round = 0; round < 45; ++round) {
        // Rounds fall at 2, 5, 8 and so on up to 134 seconds, so the first and the last lie 132
        // seconds apart.
        const int t = 2 + 3 * round;
        // Minutes and seconds are padded to two digits: 134 seconds give 10:02:14. The hour is
        // fixed at 10, so t has to stay below 3600.
        const QByteArray stamp = QStringLiteral("[Tue Dec 22 10:%1:%2 2026] ")
                                     .arg(t / 60, 2, 10, QLatin1Char('0'))
                                     .arg(t % 60, 2, 10, QLatin1Char('0'))
                                     .toLatin1();
        // Rounds 4, 13, 22, 31 and 40 miss. The others deal 20 plus the last digit of the round
        // number, so round 37 hits for 27.
        text += stamp +
                (round % 9 == 4 ? QByteArray("You try to slash a gnoll, but miss!")
                                : "You slash a gnoll for " + QByteArray::number(20 + round % 10) +
                                      " points of damage.") +
                "\r\n";
    }
    return text;
}

// Starts the main window with one sword and leaves the off hand unchosen. The files are written
// before start(), and the fields are filled after it, since they belong to the running window.
class LogCompareDialogTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeWeapons({weapon("Test Sword", WeaponType::OneHandSlash, 20, 30)});
        writeText(QStringLiteral("fight.txt"), fightLog());
        writeText(QStringLiteral("quiet.txt"), "[Tue Dec 22 10:00:00 2026] You say, 'Hail'\r\n");
        start();
        type(1002, "60");
        type(1003, "200");
        choose(1032, "Test Sword");
    }

    // The dialog for the window's choices, the log and name typed and Compare
    // pressed.
    std::unique_ptr<LogCompareDialog> compared(const QString& log) {
        const CompareChoices choices{window().profile(),
                                     window().primaryChoice(),
                                     window().offHandChoice(),
                                     "Test Sword",
                                     "",
                                     "-- None --"};
        // The dialog gets the window's settings themselves and not a copy, which is how a rate
        // accepted in the dialog shows up in window().settings(). The window therefore has to
        // outlive the dialog.
        auto dialog = std::make_unique<LogCompareDialog>(choices, window().settings());
        findControl<QLineEdit>(dialog.get(), 1401)->setText(path(log));
        findControl<QLineEdit>(dialog.get(), 1403)->setText("Bob");
        // The comparison runs within this click, so the table can be read as soon as the function
        // returns. A refused log raises a message, and the dialog is returned all the same.
        findControl<QPushButton>(dialog.get(), 1404)->click();
        return dialog;
    }

    // Column 0 holds the measured figure, column 2 the predicted one and column 4 the verdict. A
    // cell without an item reads as an empty string, so a test for "" accepts both a missing item
    // and an empty one.
    static QString cell(QDialog& dialog, int row, int column) {
        const QTableWidgetItem* item = findControl<QTableWidget>(&dialog, 1406)->item(row, column);
        return item ? item->text() : QString();
    }

    ScriptedPrompter prompts;
};

TEST_F(LogCompareDialogTest, ShowsEachSkillOfTheWindowsChoices) {
    auto dialog = compared("fight.txt");
    EXPECT_TRUE(prompts.messages.empty());
    // The Warrior's empty off hand bashes: two skills.
    auto* skills = findControl<QComboBox>(dialog.get(), 1405);
    ASSERT_EQ(skills->count(), 2);
    EXPECT_EQ(skills->itemText(0), "slash, primary hand");
    EXPECT_EQ(skills->itemText(1), "bash, shield bash");

    // 45 rounds are 44 round times in 132 seconds: 20 a minute, as predicted.
    EXPECT_EQ(cell(*dialog, 0, 0), "20.00");
    EXPECT_EQ(cell(*dialog, 0, 2), "20.00");
    EXPECT_EQ(cell(*dialog, 0, 3), "1.00");
    EXPECT_EQ(cell(*dialog, 0, 4), "fits");
    // 40 of 45 swings landed.
    EXPECT_EQ(cell(*dialog, 2, 0), "88.9%");
    // The prediction is the hit chance in the settings, 0.6 here. The log's 40 of 45 lies far
    // enough above it to be called out.
    EXPECT_EQ(cell(*dialog, 2, 2), "60.0%");
    EXPECT_EQ(cell(*dialog, 2, 4), "above the model");
    // Swings three seconds apart form a single fight, and its 132 seconds are well over the 30
    // needed.
    EXPECT_TRUE(findControl<QLabel>(dialog.get(), 1407)
                    ->text()
                    .startsWith("40 landed hits of 45 swings (5 missed or avoided). Fights: 1, of "
                                "which 1 lasted at least 30 s."));

    // The log holds no bash: nothing measured, no verdict, and the reason in
    // the notes.
    skills->setCurrentIndex(1);
    // setCurrentIndex() alone does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit skills->activated(1);
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(cell(*dialog, row, 0), QString::fromUtf8(nothingShown)) << row;
        EXPECT_EQ(cell(*dialog, row, 4), "") << row;
    }
    EXPECT_TRUE(findControl<QLabel>(dialog.get(), 1407)
                    ->text()
                    .contains("The log holds no swing of bash: nothing to measure."));
}

// Before a log is read the table names the figures and holds none.
TEST_F(LogCompareDialogTest, TheTableIsEmptyUntilALogIsRead) {
    // compared() would press Compare at once, so the dialog is built here without it.
    const CompareChoices choices{
        window().profile(), window().primaryChoice(), window().offHandChoice(), "Test Sword", "",
        "-- None --"};
    LogCompareDialog dialog(choices, window().settings());
    auto* table = findControl<QTableWidget>(&dialog, 1406);
    // Fatal, because the header item of row 0 is dereferenced next.
    ASSERT_EQ(table->rowCount(), 8);
    EXPECT_EQ(table->verticalHeaderItem(0)->text(), "rounds per minute");
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            EXPECT_EQ(cell(dialog, row, column), "") << row << "," << column;
        }
    }
    // Without a log there is no hit rate to carry over.
    EXPECT_FALSE(findControl<QPushButton>(&dialog, 1409)->isEnabled());
}

TEST_F(LogCompareDialogTest, ALargeFontShowsEveryColumnWholeOnOneLine) {
    // The font belongs to the whole application and would carry over into later tests, so the old
    // one is kept and put back.
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSize(16);
    QApplication::setFont(large);
    auto dialog = compared("fight.txt");
    dialog->show();
    // Lets the pending layout and resize events run, so that the sizes read next are those of the
    // finished table.
    QApplication::processEvents();
    auto* table = findControl<QTableWidget>(dialog.get(), 1406);
    // The sizes are read while the large font is still set; putting the old font back first could
    // lay the table out anew and spoil the measurement.
    const int scroll = table->horizontalScrollBar()->maximum();
    const int rowHeight = table->rowHeight(0);
    const int verdictRow = table->rowHeight(5); // "above the model"
    QApplication::setFont(normal);
    // A scroll bar with a maximum of 0 has nowhere to go, so all columns fit the width.
    EXPECT_EQ(scroll, 0);
    // The verdict in row 0 is the short "fits". A longer verdict broken over two lines would make
    // row 5 taller than that.
    EXPECT_EQ(verdictRow, rowHeight);
}

TEST_F(LogCompareDialogTest, TheHistogramMarksTheModelAndSaves) {
    auto dialog = compared("fight.txt");
    dialog->show();
    const QImage image = dialog->histogramImage();
    // Looks for a single pixel of exactly this colour. Pixels blended at an edge do not match, so
    // the colour has to be drawn solid somewhere.
    auto holds = [&image](const Rgb& rgb) {
        const QColor colour(rgb.red, rgb.green, rgb.blue);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(holds(barFill));
    EXPECT_TRUE(holds(modelRangePen.colour));
    EXPECT_TRUE(holds(modelMeanPen.colour));

    // The save button asks for a file name, so the answer is queued before the click.
    prompts.fileAnswers.push_back(path("hits.png"));
    findControl<QPushButton>(dialog.get(), 1410)->click();
    ASSERT_EQ(prompts.saveRequests.size(), 1U);
    // This is the name the dialog suggests; the full path it saves to comes from the queued
    // answer.
    EXPECT_EQ(prompts.saveRequests[0].initialName, "hits.png");
    QImage saved;
    // Loading the file back proves that a readable image was written, not just that a file exists.
    ASSERT_TRUE(saved.load(path("hits.png")));
    EXPECT_EQ(saved.size(), image.size());
}

TEST_F(LogCompareDialogTest, CarriesTheLogsHitRateIntoTheSettings) {
    auto dialog = compared("fight.txt");
    auto* use = findControl<QPushButton>(dialog.get(), 1409);
    ASSERT_TRUE(use->isEnabled());
    // 40 of 45 is 88.9%, offered as a whole 89%. The ampersand marks the shortcut letter and is
    // part of the button's text.
    EXPECT_EQ(use->text(), "Use the log's &hit rate, 89% (slash)");

    // Asked first; No changes nothing.
    use->click();
    // No answer was queued, so the question ends without a Yes, and the settings must stay as they
    // were.
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text,
              "Set the hit chance of the calculation options from 60% to 89%, the log's slash "
              "hit rate of 88.9% in whole percent? Every rating from then on uses it, and the "
              "profile keeps it.");
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.6);
    EXPECT_FALSE(dialog->settingsChanged());

    prompts.answers.push_back(MessageAnswer::Yes);
    use->click();
    // The rounded value is stored, 0.89 and not 40/45 = 0.888..., just as the question announced.
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.89);
    EXPECT_TRUE(dialog->settingsChanged());
    // The settings now hold the log's rate, so the offer is withdrawn.
    EXPECT_FALSE(use->isEnabled());
    // The prediction follows.
    EXPECT_EQ(cell(*dialog, 2, 2), "89.0%");
    EXPECT_EQ(cell(*dialog, 2, 4), "fits");
}

TEST_F(LogCompareDialogTest, TooSmallASampleOffersNothing) {
    QByteArray shortFight;
    // One hit a second from 10:00:00 to 10:00:04. A single digit is appended to the seconds, so
    // the loop must not go past ten.
    for (int i = 0; i < 5; ++i) {
        shortFight += "[Tue Dec 22 10:00:0" + QByteArray::number(i) +
                      " 2026] You slash a gnoll for 20 points of damage.\r\n";
    }
    writeText(QStringLiteral("short.txt"), shortFight);
    auto dialog = compared("short.txt");
    // All five swings landed, but a rate from so few is not offered, even though it could be
    // worked out.
    EXPECT_FALSE(findControl<QPushButton>(dialog.get(), 1409)->isEnabled());
    // The figures with an interval say the sample is too small, the hits
    // without one where they lie in the model's range; the figures of time
    // have no fight to measure.
    for (int row : {2, 6}) {
        EXPECT_EQ(cell(*dialog, row, 4), "too small a sample") << row;
    }
    for (int row : {3, 4, 5}) {
        EXPECT_TRUE(cell(*dialog, row, 4).startsWith("inside the model's range 12 to "))
            << cell(*dialog, row, 4).toStdString();
    }
    for (int row : {0, 1, 7}) {
        EXPECT_EQ(cell(*dialog, row, 0), QString::fromUtf8(nothingShown)) << row;
    }
    EXPECT_TRUE(findControl<QLabel>(dialog.get(), 1407)
                    ->text()
                    .contains("Too small a sample: 5 landed hits"));
}

// The offer carries the hit rate of the skill on screen, and says which.
TEST_F(LogCompareDialogTest, OffersTheShownSkillsHitRate) {
    QByteArray text = fightLog();
    // 44 bashes, every fourth one missed: 33 landed, 75 %.
    for (int i = 0; i < 44; ++i) {
        // These lines are appended behind the slashes, so the stamps jump back from 10:02:14 to
        // 10:00:03. Bashes 3, 7 and so on up to 43 miss, 11 in all.
        const int t = 3 + 3 * i;
        text += QStringLiteral("[Tue Dec 22 10:%1:%2 2026] ")
                    .arg(t / 60, 2, 10, QLatin1Char('0'))
                    .arg(t % 60, 2, 10, QLatin1Char('0'))
                    .toLatin1() +
                (i % 4 == 3 ? QByteArray("You try to bash a gnoll, but miss!")
                            : QByteArray("You bash a gnoll for 5 points of damage.")) +
                "\r\n";
    }
    // And a hit no game deals, left out and said so.
    text += "[Tue Dec 22 10:02:20 2026] You slash a gnoll for 99999999999 points of damage.\r\n";
    writeText(QStringLiteral("two.txt"), text);
    auto dialog = compared("two.txt");
    auto* use = findControl<QPushButton>(dialog.get(), 1409);
    EXPECT_EQ(use->text(), "Use the log's &hit rate, 89% (slash)");
    // 4294967295 is the largest unsigned 32-bit number, and 99999999999 is beyond it. The remark
    // stands ahead of the counts, which is why the text is checked from its start.
    EXPECT_TRUE(findControl<QLabel>(dialog.get(), 1407)
                    ->text()
                    .startsWith("1 hit lines claimed a damage beyond 4294967295 and were left "
                                "out.\n"));
    auto* skills = findControl<QComboBox>(dialog.get(), 1405);
    skills->setCurrentIndex(1);
    emit skills->activated(1);
    // The button follows the skill chosen in the combo box: 33 of 44 bashes make 75%.
    EXPECT_EQ(use->text(), "Use the log's &hit rate, 75% (bash)");
    prompts.answers.push_back(MessageAnswer::Yes);
    use->click();
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.75);
    EXPECT_TRUE(prompts.messages.back().text.contains("to 75%, the log's bash hit rate of 75.0%"));
}

TEST_F(LogCompareDialogTest, RefusalsAreReported) {
    // quiet.txt can be read but holds just the line of talk, while missing.txt was never written,
    // so two different refusals are covered. The dialogs are destroyed at once; the messages
    // remain in the prompter.
    compared("quiet.txt");
    compared("missing.txt");
    ASSERT_EQ(prompts.messages.size(), 2U);
    EXPECT_TRUE(prompts.messages[0].text.contains("holds no melee line of the character"));
    EXPECT_TRUE(prompts.messages[1].text.contains("missing.txt"))
        << prompts.messages[1].text.toStdString();
    for (const auto& m : prompts.messages) {
        EXPECT_EQ(m.icon, MessageIcon::Warning);
    }
}

TEST_F(LogCompareDialogTest, TheMainWindowsCommandOpensItAndRatesAgainAfterwards) {
    // Used up by the Browse button inside the dialog.
    prompts.fileAnswers.push_back(path("fight.txt"));
    commandWithDialog(compareCommand, [&](QDialog& dialog) {
        // The command hands over a plain QDialog; the cast gives null if some other dialog was
        // opened.
        auto* compareDialog = qobject_cast<LogCompareDialog*>(&dialog);
        ASSERT_NE(compareDialog, nullptr);
        // No haste item is chosen in the window, and the line says so.
        const auto* choices = dialog.findChild<QLabel*>(QStringLiteral("choicesLabel"));
        ASSERT_NE(choices, nullptr);
        EXPECT_TRUE(choices->text().contains("haste: none; primary hand: Test Sword"))
            << choices->text().toStdString();
        findControl<QPushButton>(&dialog, 1402)->click(); // Browse...
        EXPECT_EQ(findControl<QLineEdit>(&dialog, 1401)->text(), path("fight.txt"));
        findControl<QLineEdit>(&dialog, 1403)->setText("Bob");
        findControl<QPushButton>(&dialog, 1404)->click();
        EXPECT_EQ(findControl<QComboBox>(&dialog, 1405)->count(), 2);
        prompts.answers.push_back(MessageAnswer::Yes);
        findControl<QPushButton>(&dialog, 1409)->click();
        // The dialog is closed by rejecting it, yet the accepted hit rate has to stay in the
        // settings.
        dialog.reject();
    });
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.89);
    // Rates the hands afresh with the changed settings. A window that had not rated again would
    // still show the figure for a 60% hit chance.
    const Evaluation e = evaluateHands(window().primaryChoice(), window().offHandChoice(),
                                       window().profile(), window().settings());
    EXPECT_EQ(text(1017), QString::number(e.primaryDpm));
}

// After a Go the splitting dialog offers the comparison of what it counted.
TEST_F(LogCompareDialogTest, TheSplittingDialogOffersTheComparisonAfterGo) {
    // SetUp has already called start() without an argument. After this second start the fields and
    // the weapon are entered again.
    start(QStringLiteral("/vrix"));
    type(1002, "60");
    type(1003, "200");
    choose(1032, "Test Sword");
    prompts.fileAnswers.push_back(path("fight.txt"));
    commandWithDialog(splitLogCommand, [&](QDialog& split) {
        auto* offer = findControl<QPushButton>(&split, 1411);
        ASSERT_NE(offer, nullptr);
        EXPECT_FALSE(offer->isEnabled());
        findControl<QLineEdit>(&split, 1193)->setText("Bob");
        findControl<QPushButton>(&split, 1070)->click();
        ASSERT_TRUE(offer->isEnabled());
        // Hides the fixture's compared() inside this lambda; here it records that the inner checks
        // ran.
        bool compared = false;
        // Queued before the click, because offer->click() blocks in a second modal dialog on top
        // of the first. By the time the timer fires, that inner dialog is the active modal one.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<LogCompareDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            compared = true;
            EXPECT_EQ(findControl<QLineEdit>(dialog, 1401)->text(), path("fight.txt"));
            EXPECT_EQ(findControl<QLineEdit>(dialog, 1403)->text(), "Bob");
            // The figures are there although Compare was never pressed, so the dialog opened from
            // here runs the comparison by itself with the log and name handed to it.
            EXPECT_EQ(cell(*dialog, 2, 0), "88.9%");
            // Closes the inner dialog so that offer->click() returns and the splitting dialog can
            // be closed in turn.
            dialog->reject();
        });
        offer->click();
        EXPECT_TRUE(compared);
        split.reject();
    });
}

} // namespace
} // namespace hiltmark::ui::test
