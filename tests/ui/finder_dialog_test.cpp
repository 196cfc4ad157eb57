/*
 * Works the finder dialog through its control ids and compares the list, the label, the saved file
 * and the opened weapon with what is expected. FinderDialogTest fills the shared weapon list,
 * opens a RecordingFinder on it and offers short helpers; linesOf runs the core search on the same
 * list, profile and settings, so expected lines can come from a FinderQuery instead of fixed text.
 * A search may finish off the window's thread, which is why go() waits before lines() is read.
 * FinderResultsTest adds a search that shows partners, and the last two tests use the real
 * information view and the main window.
 */
#include "ui/finder_dialog.h"

#include "data/weapon_list.h"
#include "main_window_fixture.h"
#include "scripted_prompter.h"
#include "tools/finder_fixture.h"
#include "tools/finder_lines.h"
#include "tools/finder_search.h"
#include "ui/control_id.h"
#include "ui/data_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace hiltmark::ui {
namespace {

// The finder with the information view replaced by a record of what it would
// have shown.
class RecordingFinder : public FinderDialog {
public:
    using FinderDialog::FinderDialog;
    // Holds addresses, not copies, so an entry is good only as long as the weapon it points to.
    std::vector<const Weapon*> opened;

protected:
    void showInformation(const Weapon& weapon) override { opened.push_back(&weapon); }
};

using hiltmark::test::weapon;

class FinderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // These three give the filters something to tell apart: the hammer is NO DROP, the spear
        // and the club are magic, and delays and damages lie on both sides of the bounds used
        // below.
        Weapon hammer = weapon("Warhammer", WeaponType::TwoHandBlunt, 30, 40);
        hammer.noDrop = true;
        Weapon spear = weapon("Spear", WeaponType::TwoHandPiercing, 35, 42);
        spear.magic = true;
        Weapon club = weapon("Club", WeaponType::OneHandBlunt, 10, 30);
        club.magic = true;
        club.modStr = 15;
        std::vector<Weapon> weapons = hiltmark::test::handedWeapons();
        weapons.insert(weapons.end(), {hammer, spear, club});
        weaponList() = hiltmark::test::listOf(weapons);
        profile = hiltmark::test::warrior();
    }

    void TearDown() override {
        // The dialog goes first, so that it does not outlive the weapons it was opened on.
        m_dialog.reset();
        weaponList().clear();
    }

    RecordingFinder& finder() { return *m_dialog; }

    RecordingFinder& open(const QString& primary = QStringLiteral("100"),
                          const QString& off = QStringLiteral("50"),
                          const QString& total = QStringLiteral("150")) {
        // A test may call open() again in a loop to start each case from the initial state; the
        // new dialog is built before the old one is destroyed. No weapon is passed for either
        // hand, the same as in linesOf.
        m_dialog = std::make_unique<RecordingFinder>(primary, off, total, profile, nullptr, nullptr,
                                                     settings);
        m_dialog->show();
        return *m_dialog;
    }

    template <typename T> T* control(int id) {
        T* found = findControl<T>(m_dialog.get(), id);
        // A missing control is recorded with its id, but null is still returned: the ASSERT macros
        // work only in functions that return nothing.
        EXPECT_NE(found, nullptr) << "control " << id;
        return found;
    }
    QAbstractButton* button(int id) { return control<QAbstractButton>(id); }
    QLineEdit* field(int id) { return control<QLineEdit>(id); }
    QListWidget* list() { return control<QListWidget>(1069); }
    QString label() { return control<QLabel>(1074)->text(); }
    void click(int id) { button(id)->click(); }
    // Go, and the search's results shown.
    void go() {
        click(1070);
        // Without the wait, lines() could be read before a search on another thread has delivered
        // its results.
        finder().waitForSearch();
    }
    void type(int id, const QString& text) { field(id)->setText(text); }

    QStringList lines() {
        QStringList out;
        for (int row = 0; row < list()->count(); ++row) {
            out << list()->item(row)->text();
        }
        return out;
    }

    // What the core search gives for the query, as list lines.
    QStringList linesOf(const FinderQuery& query) {
        QStringList out;
        // List, profile, settings and the two nulls are the ones open() works with, so a
        // difference from lines() points to the query the dialog built or to the way it shows the
        // results. finderLine gives data bytes, which fromDataText turns into the text on screen.
        for (const FinderResult& r :
             runFinder(weaponList(), profile, nullptr, nullptr, settings, query)) {
            out << fromDataText(finderLine(r, query.search));
        }
        return out;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray read(const QString& name) {
        QFile file(name);
        // A file that can't be opened reads as a marker and not as empty, so a test can tell an
        // empty file from one never written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Answers to file questions are queued here before the click that asks them; with none queued,
    // the question counts as cancelled.
    test::ScriptedPrompter prompts;
    CharacterProfile profile;
    CalcSettings settings;

private:
    QTemporaryDir m_dir;
    // Declared last and so destroyed first, ahead of the profile and settings it was given.
    std::unique_ptr<RecordingFinder> m_dialog;
};

TEST_F(FinderDialogTest, OpensWithEveryControlInItsInitialState) {
    FinderDialog& dialog =
        open(QStringLiteral("738"), QStringLiteral("394"), QStringLiteral("1132"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Show me all weapons that are..."));
    const struct {
        int id;
        const char* text;
        bool checked;
    } buttons[] = {
        {1065, "&1H Slash", true},
        {1066, "2H &Slash", true},
        {1063, "1&H Blunt", true},
        {1064, "2H &Blunt", true},
        {1067, "&1H Pierce", true},
        {1252, "2H Pier&ce", true},
        {1203, "Eliminate NO DROP", false},
        {1204, "Eliminate non-magic", false},
        {1093, "Primary hand DPM at least", true},
        {1094, "Off hand DPM at least", false},
        {1210, "Both hands DPM at least", false},
        {1219, "Delay no more than", false},
        {1220, "Delay no less than", false},
        {1221, "Rated damage at least", false},
        {1218, "Rating", true},
        {1217, "Alpha", false},
        {1070, "&Go", false},
        {1225, "Save", false},
        {1, "Close", false},
    };
    for (const auto& b : buttons) {
        QAbstractButton* control = button(b.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(), QString::fromLatin1(b.text)) << b.id;
        EXPECT_EQ(control->isChecked(), b.checked) << b.id;
        EXPECT_TRUE(control->isEnabled()) << b.id;
    }
    EXPECT_EQ(field(1211)->text(), QStringLiteral("738"));
    EXPECT_EQ(field(1212)->text(), QStringLiteral("394"));
    EXPECT_EQ(field(1213)->text(), QStringLiteral("1132"));
    for (const int id : {1214, 1215, 1216}) {
        EXPECT_TRUE(field(id)->text().isEmpty()) << id;
    }
    EXPECT_EQ(label(), QStringLiteral("Results:"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(list()->selectionMode(), QAbstractItemView::SingleSelection);
    // Enter closes; only Go searches.
    EXPECT_TRUE(control<QPushButton>(1)->isDefault());
    EXPECT_FALSE(control<QPushButton>(1070)->isDefault());
    // In a dialog, a button with autoDefault becomes the default while it has the focus. Go must
    // have it off as well, or Enter would search again once Go had been clicked.
    EXPECT_FALSE(control<QPushButton>(1070)->autoDefault());

    const struct {
        int id;
        const char* group;
    } groups[] = {{1065, "Type Restrictions"},
                  {1093, "Search Type"},
                  {1219, "Performance Restrictions"},
                  {1218, "Sort by"}};
    for (const auto& g : groups) {
        const auto* box = qobject_cast<const QGroupBox*>(button(g.id)->parentWidget());
        ASSERT_NE(box, nullptr) << g.id;
        EXPECT_EQ(box->title(), QString::fromLatin1(g.group)) << g.id;
    }
    // The number fields take digits only.
    for (const int id : {1211, 1212, 1213, 1214, 1215, 1216}) {
        field(id)->clear();
        // The keys arrive one at a time, so the field can refuse each on its own: the x, the minus
        // and the space are dropped and 42 is left.
        QTest::keyClicks(field(id), QStringLiteral("4x-2 "));
        EXPECT_EQ(field(id)->text(), QStringLiteral("42")) << id;
    }
}

TEST_F(FinderDialogTest, GoListsTheResultsWithTheirCount) {
    open(QString());
    go();
    // Everything but the off-hand-only bar, highest first.
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(label(), QStringLiteral("Results (6 found):"));
    // An empty threshold field has to give the same lines as the default query.
    EXPECT_EQ(shown, linesOf({}));
    // Starts at the largest int so that the first line passes whatever its rating. The rating is
    // the part after the last " - ", so a line "Short Sword - 120" counts as 120; equal ratings
    // may follow each other.
    int previous = std::numeric_limits<int>::max();
    for (const QString& line : shown) {
        const int rating = line.section(QStringLiteral(" - "), -1).toInt();
        EXPECT_LE(rating, previous) << line.toStdString();
        previous = rating;
    }

    // A second Go shows the full set again, not twice.
    go();
    EXPECT_EQ(lines(), shown);

    // A threshold no weapon here reaches: the list is empty, yet the label still changes to a
    // count of 0.
    type(1211, QStringLiteral("99999"));
    go();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(label(), QStringLiteral("Results (0 found):"));
}

TEST_F(FinderDialogTest, EachControlReachesTheSearch) {
    using Setup = std::function<void()>;
    // Each case pairs what is done to the dialog with the same change made to a default query. The
    // two must give the same lines, so a control wired to the wrong member of the query shows up
    // as a different list.
    const struct {
        const char* what;
        Setup setup;
        std::function<void(FinderQuery&)> expected;
    } cases[] = {
        {"off hand", [&] { click(1094); },
         [](FinderQuery& q) {
             q.search = FinderSearch::OffHand;
             q.threshold = 0;
         }},
        {"both hands", [&] { click(1210); },
         [](FinderQuery& q) {
             q.search = FinderSearch::BothHands;
             q.threshold = 0;
         }},
        {"type boxes",
         [&] {
             // types runs from one-handed slash at index 0 to two-handed pierce at index 5.
             // Unticking these two boxes must therefore clear the first and the last entry and
             // leave the four between them set.
             click(1065);
             click(1252);
         },
         [](FinderQuery& q) { q.types = {false, true, true, true, true, false}; }},
        {"eliminations",
         [&] {
             click(1203);
             click(1204);
         },
         [](FinderQuery& q) { q.eliminateNoDrop = q.eliminateNonMagic = true; }},
        {"largest delay",
         [&] {
             // With a bound of 32 the club (delay 30) stays while the hammer (40) and the spear
             // (42) drop out. The next case turns the same number round as a lower bound, which
             // keeps those two and drops the club.
             click(1219);
             type(1214, QStringLiteral("32"));
         },
         [](FinderQuery& q) { q.maxDelay = 32; }},
        {"smallest delay",
         [&] {
             click(1220);
             type(1215, QStringLiteral("32"));
         },
         [](FinderQuery& q) { q.minDelay = 32; }},
        {"smallest damage",
         [&] {
             // The club's damage of 10 falls below 14, while the hammer (30) and the spear (35)
             // pass.
             click(1221);
             type(1216, QStringLiteral("14"));
         },
         [](FinderQuery& q) { q.minDamage = 14; }},
        {"bounds without their boxes",
         [&] {
             // The numbers contradict each other on purpose of the check: a delay of at most 20
             // and at least 40 fits no weapon. If the fields counted without their boxes ticked,
             // the list would come out empty.
             type(1214, QStringLiteral("20"));
             type(1215, QStringLiteral("40"));
             type(1216, QStringLiteral("50"));
         },
         [](FinderQuery&) {}},
        {"a ticked bound left empty", [&] { click(1221); }, [](FinderQuery&) {}},
        {"alpha", [&] { click(1217); }, [](FinderQuery& q) { q.order = FinderOrder::Alpha; }},
    };
    for (const auto& c : cases) {
        // Zero in all three threshold fields, so that the threshold does not hide the effect of
        // the control being tried.
        open(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
        c.setup();
        go();
        FinderQuery query;
        c.expected(query);
        const QStringList expected = linesOf(query);
        EXPECT_EQ(lines(), expected) << c.what;
        EXPECT_EQ(label(),
                  fromDataText(finderCountLabel(static_cast<std::size_t>(expected.size()))))
            << c.what;
    }
}

TEST_F(FinderDialogTest, AnyCriterionChangeEmptiesTheListButKeepsTheCount) {
    // 1093 and 1218 are ticked from the start. Clicking a radio button that is already ticked
    // emits clicked but not toggled, so for these two the list has to be emptied on the click
    // itself and not on a change of state.
    const int boxes[] = {1065, 1066, 1063, 1064, 1067, 1252, 1203, 1204,
                         1093, 1094, 1210, 1217, 1218, 1219, 1220, 1221};
    for (const int id : boxes) {
        open(QString());
        go();
        ASSERT_GT(list()->count(), 0);
        const QString count = label();
        click(id);
        EXPECT_EQ(list()->count(), 0) << id;
        EXPECT_EQ(label(), count) << id;
    }
    for (const int id : {1211, 1212, 1213, 1214, 1215, 1216}) {
        open(QString());
        go();
        ASSERT_GT(list()->count(), 0);
        // The text must differ from what the field holds, since setting the same text again
        // signals no change. Here 1211 starts empty, 1212 holds 50 and 1213 holds 150. The last
        // three fields count too, even with their boxes unticked.
        type(id, QStringLiteral("7"));
        EXPECT_EQ(list()->count(), 0) << id;
        EXPECT_EQ(label(), QStringLiteral("Results (6 found):")) << id;
    }
}

// A list whose both-hands search runs longer than a frame, so that it ends
// off the window's thread while the window goes on.
TEST_F(FinderDialogTest, OnlyTheLatestSearchShows) {
    std::vector<Weapon> weapons;
    // The remainders spread the weapons over all six types, damages 5 to 44 and delays 18 to 47.
    // Weapon 9, for example, has type 3, damage 5 + 63 % 40 = 28, delay 18 + 99 % 30 = 27 and a
    // modStr of 9.
    for (int i = 0; i < 60000; ++i) {
        Weapon w = weapon("Weapon " + std::to_string(i), static_cast<WeaponType>(i % 6),
                          5 + i * 7 % 40, 18 + i * 11 % 30);
        w.modStr = static_cast<std::int16_t>(i % 13);
        weapons.push_back(w);
    }
    weaponList() = hiltmark::test::listOf(weapons);

    // A changed criterion stops the search: the list stays empty.
    open(QString(), QString(), QStringLiteral("500"));
    click(1210);
    // A plain click and not go(), which would wait for the results and leave no running search for
    // the next click to stop.
    click(1070);
    click(1217); // by name
    // Runs the event loop for a while, so that a result still on its way would have the chance to
    // appear and fail the test. The label keeps its first text because no search has shown results
    // yet.
    QTest::qWait(300);
    finder().waitForSearch();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(label(), QStringLiteral("Results:"));

    // A second Go replaces the first search, and its results alone show.
    click(1070);
    click(1070);
    finder().waitForSearch();
    // waitForSearch() covers the second search; this extra time would let a late result of the
    // first arrive. Both have the same query, so results added twice would show as doubled lines.
    QTest::qWait(50);
    FinderQuery query;
    query.search = FinderSearch::BothHands;
    query.threshold = 500;
    // The order was changed to Alpha by the click in the first half, and the dialog is still the
    // same one.
    query.order = FinderOrder::Alpha;
    EXPECT_EQ(lines(), linesOf(query));
}

TEST_F(FinderDialogTest, OffHandSearchDisablesTheTwoHandedBoxesAndKeepsTheirTicks) {
    open();
    click(1066); // unticked before
    click(1094);
    // The three two-handed types. One of them was unticked beforehand and the others not, so a
    // dialog that ticked or unticked them all on disabling or enabling would be caught.
    for (const int id : {1066, 1064, 1252}) {
        EXPECT_FALSE(button(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(button(1066)->isChecked());
    EXPECT_TRUE(button(1064)->isChecked());
    EXPECT_TRUE(button(1065)->isEnabled());
    click(1210);
    for (const int id : {1066, 1064, 1252}) {
        EXPECT_TRUE(button(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(button(1066)->isChecked());
}

class FinderResultsTest : public FinderDialogTest {
protected:
    // A both-hands search whose threshold the best one-hander misses by a
    // little, so the one-handers show partners.
    void searchBothHands() {
        FinderQuery oneHanded;
        // Entries 0, 2 and 4 are the one-handed types.
        oneHanded.types = {true, false, true, false, true, false};
        const std::int64_t best =
            runFinder(weaponList(), profile, nullptr, nullptr, settings, oneHanded).front().rating;
        open();
        click(1210);
        // Results come highest first, so front() holds the best one-hander on its own. If that is
        // 200, the threshold becomes 205: no one-hander reaches it alone, and a line for one has
        // to name a partner that makes up the rest.
        type(1213, QString::number(best + 5));
        go();
        // A failed ASSERT leaves only this helper and not the test that called it, so callers
        // check pairRow() for themselves.
        ASSERT_GT(list()->count(), 0);
    }

    // The first row that names a partner, or -1 if there is none.
    int pairRow() {
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->item(row)->text().contains(QStringLiteral(" or better: "))) {
                return row;
            }
        }
        return -1;
    }
};

TEST_F(FinderResultsTest, SaveWritesTheLinesAsShown) {
    searchBothHands();
    ASSERT_GE(pairRow(), 0);
    const QString file = path(QStringLiteral("found.txt"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is far longer than the list, so a save that wrote over it without
        // cutting the file would leave a tail of x behind. The block closes the file before the
        // dialog writes to it.
        old.write(QByteArray(5000, 'x'));
    }
    prompts.fileAnswers.push_back(file);
    click(1225);

    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    const FileRequest& request = prompts.saveRequests.front();
    EXPECT_EQ(request.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"));
    EXPECT_EQ(request.defaultExtension, QStringLiteral("txt"));
    EXPECT_TRUE(request.initialName.isEmpty());
    EXPECT_TRUE(request.confirmOverwrite);
    QByteArray expected;
    for (const QString& line : lines()) {
        // One byte per character and a Windows line end after each line, the last one included.
        expected += line.toLatin1() + "\r\n";
    }
    EXPECT_EQ(read(file), expected);
    // Makes sure that the comparison above covered a line with a partner and not just plain ones.
    EXPECT_TRUE(expected.contains(" or better: "));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_GT(list()->count(), 0) << "saving leaves the list alone";
}

TEST_F(FinderResultsTest, SaveCancelledWritesNothingAndAnEmptyListAnEmptyFile) {
    open();
    const QString file = path(QStringLiteral("empty.txt"));
    click(1225); // cancelled
    EXPECT_FALSE(QFile::exists(file));
    prompts.fileAnswers.push_back(file);
    // No search has been run, so the list is empty. The file must still be created, since read()
    // would give the missing marker otherwise.
    click(1225);
    EXPECT_EQ(read(file), QByteArray());
}

TEST_F(FinderResultsTest, AFailedSaveIsReported) {
    open(QString());
    go();
    // The folder does not exist, so the file can't be created there.
    prompts.fileAnswers.push_back(path(QStringLiteral("no such folder/found.txt")));
    click(1225);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages.front().icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages.front().text.contains(QStringLiteral("found.txt")))
        << prompts.messages.front().text.toStdString();
}

TEST_F(FinderResultsTest, DoubleClickOpensTheLinesCandidateNeverItsPartner) {
    searchBothHands();
    const int row = pairRow();
    ASSERT_GE(row, 0);
    QListWidgetItem* line = list()->item(row);
    // visualItemRect gives a place relative to the viewport, so the line has to be scrolled into
    // view before its centre can be clicked.
    list()->scrollToItem(line);
    // The candidate stands before the first slash and the partner after it: "A/B or better: ..."
    // gives A.
    const QString candidate = line->text().section(QLatin1Char('/'), 0, 0);
    const QPoint at = list()->visualItemRect(line).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    // Exactly one opening for the click and the double click together, so a single click must not
    // open anything.
    ASSERT_EQ(finder().opened.size(), 1u);
    EXPECT_EQ(fromDataText(finder().opened.front()->name), candidate);
    EXPECT_EQ(list()->count(), static_cast<int>(lines().size())) << "the list stays";
}

TEST_F(FinderResultsTest, DoubleClickBelowTheLastLineOpensNothing) {
    open(QString());
    go();
    ASSERT_GT(list()->count(), 0);
    // Room below the lines, whatever the font.
    finder().resize(finder().width(), finder().height() + 100);
    // The new height reaches the list only when the layout has run, and the rectangles below
    // depend on it.
    QApplication::processEvents();
    const QRect last = list()->visualItemRect(list()->item(list()->count() - 1));
    const QPoint below(last.center().x(), last.bottom() + 10);
    // A point outside the viewport would hit no line for the wrong reason and prove nothing.
    ASSERT_LT(below.y(), list()->viewport()->height());
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(finder().opened.empty());
}

TEST_F(FinderDialogTest, AResizedFinderGivesItsRoomToTheResults) {
    open();
    // Lets the first layout settle, so that the sizes measured here are the ones the resize starts
    // from.
    QApplication::processEvents();
    const int listHeight = list()->height();
    const QPoint goAt = button(1070)->pos();
    finder().resize(finder().width(), finder().height() + 80);
    QApplication::processEvents();
    EXPECT_EQ(list()->height(), listHeight + 80);
    EXPECT_EQ(button(1070)->pos(), goAt);
}

TEST_F(FinderDialogTest, ALargeFontStillLeavesRoomForSeveralResults) {
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSize(16);
    // Set before open(), so that the dialog is laid out with the large font. It holds for the
    // whole program, and is put back before the expectation so that later tests do not inherit it.
    QApplication::setFont(large);
    open();
    QApplication::processEvents();
    const int lines = list()->height() / list()->fontMetrics().lineSpacing();
    QApplication::setFont(normal);
    EXPECT_GE(lines, 6);
}

TEST_F(FinderDialogTest, EnterClosesTheDialogWithoutASearch) {
    FinderDialog& dialog = open(QString());
    // Return in a number field goes to the dialog's default button, which is Close.
    QTest::keyClick(field(1211), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(label(), QStringLiteral("Results:"));
}

TEST(FinderInformationView, OpensReadOnlyOnTheWeapon) {
    test::ScriptedPrompter prompts;
    WeaponList& list = weaponList();
    list.clear();
    list.append(
        std::make_unique<Weapon>(weapon("Fine Steel Rapier", WeaponType::OneHandPiercing, 8, 18)));
    CharacterProfile profile;
    profile.level = 60;
    profile.str = 150;
    const CalcSettings settings;
    // A plain FinderDialog and not the recording one, so that the real information view opens.
    FinderDialog dialog(QString(), QString(), QString(), profile, nullptr, nullptr, settings);
    findControl<QAbstractButton>(&dialog, 1070)->click();
    auto* results = findControl<QListWidget>(&dialog, 1069);
    ASSERT_EQ(results->count(), 1);
    results->setCurrentRow(0);

    QString caption;
    QString name;
    bool nameReadOnly = false;
    // Queued before the view exists: the modal view runs its own event loop, the timer fires
    // inside it, and accept() ends it so that the emit below can return. Caption and name are
    // copied out because the view is closed by the time they are compared.
    QTimer::singleShot(0, [&] {
        auto* view = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        caption = view->windowTitle();
        if (auto* field = findControl<QLineEdit>(view, 1111)) {
            name = field->text();
            nameReadOnly = field->isReadOnly() || !field->isEnabled();
        }
        view->accept();
    });
    // The signal is sent directly, because this dialog is never shown and has no line on screen to
    // click.
    emit results->itemDoubleClicked(results->item(0));
    EXPECT_EQ(caption, QStringLiteral("Weapon Information"));
    EXPECT_EQ(name, QStringLiteral("Fine Steel Rapier"));
    EXPECT_TRUE(nameReadOnly);
    // The list is shared by the whole program, and there is no fixture here to clear it.
    list.clear();
}

class FinderFromMainWindow : public test::MainWindowTest {};

TEST_F(FinderFromMainWindow, FindWeaponsOpensTheFinderOnTheWindowsFigures) {
    Weapon strong = test::weapon("Strong Dirk", WeaponType::OneHandPiercing, 8, 20);
    // The bonus gives the dirk something to add to the other hand's figure, so a finder that left
    // out the second weapon would rate the sword differently.
    strong.modStr = 20;
    writeWeapons({test::weapon("Short Sword", WeaponType::OneHandSlash, 12, 28), strong});
    start();
    chooseClass(QStringLiteral("Warrior"));
    type(1002, QStringLiteral("60"));
    type(1003, QStringLiteral("180"));
    choose(1032, QStringLiteral("Short Sword"));
    choose(1033, QStringLiteral("Strong Dirk"));
    // With a figure of 0 the comparisons below would say little.
    ASSERT_NE(text(1017), QStringLiteral("0"));
    EXPECT_EQ(control<QPushButton>(1062)->text(), QStringLiteral("F&ind weapons..."));

    bool opened = false;
    QStringList primaryLines;
    QStringList offLines;
    // The click on 1062 returns only when the finder closes, so everything done inside it is
    // queued beforehand and runs in the finder's own event loop.
    QTimer::singleShot(0, [&] {
        auto* finder = qobject_cast<FinderDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(finder, nullptr);
        opened = true;
        EXPECT_EQ(finder->windowTitle(), QStringLiteral("Show me all weapons that are..."));
        EXPECT_EQ(findControl<QLineEdit>(finder, 1211)->text(), text(1017));
        EXPECT_EQ(findControl<QLineEdit>(finder, 1212)->text(), text(1023));
        EXPECT_EQ(findControl<QLineEdit>(finder, 1213)->text(), text(1024));
        auto* results = findControl<QListWidget>(finder, 1069);
        auto collect = [results] {
            QStringList out;
            for (int row = 0; row < results->count(); ++row) {
                out << results->item(row)->text();
            }
            return out;
        };
        // The threshold is the very figure of the held weapon, so its line appears only if the
        // finder rates it at least as high; the check after the click then asks for the same
        // number.
        finder->search();
        primaryLines = collect();
        findControl<QAbstractButton>(finder, 1094)->click();
        finder->search();
        offLines = collect();
        // Close ends the modal loop; without it the click below would not return.
        findControl<QAbstractButton>(finder, 1)->click();
    });
    click(1062);
    ASSERT_TRUE(opened);
    // Each hand rated as the window rates it, the other hand's weapon included.
    EXPECT_TRUE(primaryLines.contains(QStringLiteral("Short Sword - ") + text(1017)))
        << primaryLines.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(offLines.contains(QStringLiteral("Strong Dirk - ") + text(1023)))
        << offLines.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace hiltmark::ui
