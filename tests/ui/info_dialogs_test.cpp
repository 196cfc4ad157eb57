// The announcement, the revision notes, the About box and the help window, in
// a scratch working directory with scripted messages; and the starter files
// that the run script copies into a new data folder.
#include "ui/about_dialog.h"
#include "ui/announcement_dialog.h"
#include "ui/control_id.h"
#include "ui/data_text.h"
#include "ui/platform/help_viewer.h"
#include "ui/platform/wait_cursor.h"
#include "ui/revisions_dialog.h"
#include "ui/scripted_prompter.h"
#include "ui/text_file_view.h"

#include "data/haste_file.h"
#include "data/names.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace hiltmark::ui {
namespace {

// Checks the small information windows against files the tests write themselves, and the starter
// files against the program's own readers. The file names are relative, so the fixture makes a
// scratch folder the current directory before a dialog looks for them. Messages are caught by a
// scripted prompter, and dialogs that block are handled from a timer set beforehand. The help
// window, the wait cursor and the starter files need no scratch folder and are tested without the
// fixture.
const QString announcement = QStringLiteral("announcement.1.85.txt");
// Ticking the box and pressing OK renames the announcement to this name; unticking it and pressing
// OK renames it back.
const QString hidden = QStringLiteral("_announcement.1.85.txt");
const QString revisions = QStringLiteral("revisions.1.85.txt");

class InfoDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The current directory belongs to the whole process, so it is remembered here and put
        // back for the tests that follow.
        m_oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // Runs before m_dir is destroyed, so the process has left the scratch folder by the time it is
    // deleted; some platforms refuse to delete a current directory.
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    // Opened without text mode, so the bytes, line ends included, reach the file exactly as given.
    // The file is closed when the function ends, before a dialog reads it.
    static void write(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The marker keeps a file that cannot be opened apart from an empty one, and makes a
    // comparison with expected content fail visibly.
    static QByteArray read(const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static bool exists(const QString& name) { return QFile::exists(name); }

    // Runs once the next modal dialog is up: hands it to the check, then closes it.
    template <typename Check> static void whenModalShows(Check check) {
        // Must be called before the code that opens the dialog, which blocks. The check is
        // captured by copy because this function returns long before the timer fires.
        QTimer::singleShot(0, [check] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(modal);
            // The check gets null when no dialog is up, so it has to test for that itself. A
            // failed assertion inside it leaves only the check, and the dialog is still closed
            // below.
            check(dialog);
            if (dialog != nullptr) {
                dialog->accept();
            }
        });
    }

    // Records the messages the dialogs raise, although no test hands it to them.
    test::ScriptedPrompter m_prompter;
    QTemporaryDir m_dir;
    QString m_oldDir;
};

TEST_F(InfoDialogs, AnnouncementShowsItsFileUntickedUnderTheVersionCaption) {
    // The bytes are 8-bit text, not UTF-8. The escape \xE9 ends before the t because t is no
    // hexadecimal digit.
    write(announcement, "First line\r\nSecond line \xE9t\xE9\r\n");
    AnnouncementDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Notes for Version 1.85"));
    auto* text = findControl<QPlainTextEdit>(&dialog, 1177);
    auto* box = findControl<QCheckBox>(&dialog, 1187);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box->text(),
              QStringLiteral("&Don't show this message again until a new version of the software"));
    EXPECT_FALSE(box->isChecked());
    // 8-bit text comes through byte for byte (0xE9 is e acute in Latin-1).
    EXPECT_EQ(text->toPlainText(), QStringLiteral("First line\nSecond line \u00E9t\u00E9\n"));
    // Control id 1 is the OK button in each of these dialogs.
    auto* ok = findControl<QPushButton>(&dialog, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(m_prompter.messages.empty());
}

// With only the hidden file there, its text is shown and the box starts ticked, which reflects
// that the user hid it earlier.
TEST_F(InfoDialogs, OnlyTheHiddenAnnouncementIsShownTicked) {
    write(hidden, "hidden notes");
    AnnouncementDialog dialog;
    EXPECT_TRUE(findControl<QCheckBox>(&dialog, 1187)->isChecked());
    EXPECT_EQ(findControl<QPlainTextEdit>(&dialog, 1177)->toPlainText(),
              QStringLiteral("hidden notes"));
    EXPECT_TRUE(m_prompter.messages.empty());
}

// What OK (or any other way of closing) does to the two names, from every
// starting point the user can meet.
struct RenameCase {
    // Also becomes the name of the test case, so it may hold only letters, digits and underscores
    // and must be unique.
    const char* what;
    bool announcementBefore;
    bool hiddenBefore;
    bool tick; // the box's state when the dialog closes
    // False closes the dialog with reject(), the way of Cancel or Escape.
    bool pressOk;
    bool announcementAfter;
    bool hiddenAfter;
};

// Each case gets a fixture object of its own and so an empty scratch folder; no file is carried
// from one case to the next.
class AnnouncementRenames : public InfoDialogs, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(AnnouncementRenames, FollowTheBoxOnlyOnOk) {
    const RenameCase& c = GetParam();
    if (c.announcementBefore) {
        // The two files get different contents, so the checks at the end can tell which of them a
        // name now refers to.
        write(announcement, "current");
    }
    if (c.hiddenBefore) {
        write(hidden, "hidden");
    }
    // A file of another version, which must come through every case untouched.
    write(QStringLiteral("announcement.1.84.txt"), "older version");

    AnnouncementDialog dialog;
    auto* box = findControl<QCheckBox>(&dialog, 1187);
    // The box's first state depends on which files exist, so it is clicked only when it differs.
    // With just the hidden file it starts ticked, and a case with tick false needs one click.
    if (box->isChecked() != c.tick) {
        box->click();
    }
    // Shown without a blocking loop, so the test itself can press the button and then see that the
    // dialog has gone.
    dialog.show();
    if (c.pressOk) {
        findControl<QPushButton>(&dialog, 1)->click();
    } else {
        dialog.reject();
    }
    EXPECT_FALSE(dialog.isVisible());

    EXPECT_EQ(exists(announcement), c.announcementAfter);
    EXPECT_EQ(exists(hidden), c.hiddenAfter);
    // A rename moves the file itself and never overwrites the other one.
    if (c.announcementBefore && c.hiddenBefore) {
        // With both names taken there is nowhere to rename to, so each file must keep its own
        // content.
        EXPECT_EQ(read(announcement), QByteArray("current"));
        EXPECT_EQ(read(hidden), QByteArray("hidden"));
    } else if (c.hiddenAfter) {
        // The content shows where the file came from: after TickAndOkHides the hidden name holds
        // "current", which was the announcement's text.
        EXPECT_EQ(read(hidden), QByteArray(c.announcementBefore ? "current" : "hidden"));
    } else if (c.announcementAfter) {
        // In the same way, after UntickAndOkRestores the announcement holds "hidden".
        EXPECT_EQ(read(announcement), QByteArray(c.announcementBefore ? "current" : "hidden"));
    }
    EXPECT_EQ(read(QStringLiteral("announcement.1.84.txt")), QByteArray("older version"));
}

// After the name, the values are: announcement and hidden file before, the box's state, whether OK
// is pressed, and the two files after. The function at the end names each test after its first
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnnouncementRenames,
    ::testing::Values(
        RenameCase{"TickAndOkHides", true, false, true, true, false, true},
        RenameCase{"UntickAndOkRestores", false, true, false, true, true, false},
        RenameCase{"UntickedOkWithOnlyTheAnnouncementKeepsIt", true, false, false, true, true,
                   false},
        RenameCase{"TickAndOkWithBothFilesChangesNothing", true, true, true, true, true, true},
        RenameCase{"TickedButClosedRenamesNothing", true, false, true, false, true, false},
        RenameCase{"UntickedButClosedRenamesNothing", false, true, false, false, false, true}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.what); });

// The hidden file alone does not open the dialog at a start, and its presence is no reason for a
// message either.
TEST_F(InfoDialogs, AStartWithoutTheAnnouncementShowsNothing) {
    write(hidden, "hidden notes");
    EXPECT_FALSE(AnnouncementDialog::showAtStartup(nullptr));
    EXPECT_TRUE(m_prompter.messages.empty());
}

TEST_F(InfoDialogs, AStartWithTheAnnouncementRunsItAndTheNextStartAfterHidingDoesNot) {
    write(announcement, "notes");
    bool seen = false;
    // Set before showAtStartup(), which returns only when the dialog is closed. The click ticks
    // the box, and the accept that follows does the renaming.
    whenModalShows([&seen](QDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        seen = dialog->windowTitle() == QStringLiteral("Notes for Version 1.85");
        findControl<QCheckBox>(dialog, 1187)->click();
    });
    EXPECT_TRUE(AnnouncementDialog::showAtStartup(nullptr));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(exists(hidden));
    // The announcement now has only its hidden name, so the second start finds nothing to show.
    EXPECT_FALSE(AnnouncementDialog::showAtStartup(nullptr));
}

// Opening the dialog on request, unlike at a start, reports that there is no file. The message
// names the hidden file, and the dialog still opens with an empty field.
TEST_F(InfoDialogs, NeitherAnnouncementOnRequestGivesAStopMessageAndAnEmptyField) {
    AnnouncementDialog dialog;
    ASSERT_EQ(m_prompter.messages.size(), 1u);
    EXPECT_EQ(m_prompter.messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(m_prompter.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(m_prompter.messages[0].text.contains(hidden));
    EXPECT_TRUE(findControl<QPlainTextEdit>(&dialog, 1177)->toPlainText().isEmpty());
    // OK then has nothing to move and creates nothing.
    findControl<QPushButton>(&dialog, 1)->click();
    EXPECT_FALSE(exists(announcement));
    EXPECT_FALSE(exists(hidden));
}

TEST_F(InfoDialogs, NotesAreCutAfterTheir32000thByte) {
    QByteArray bytes;
    // 700 bytes more than are shown, so a missing cut would make the text too long.
    for (int i = 0; i < 32000 + 700; ++i) {
        // Every byte value but the line-break ones, so the field holds them all.
        const int b = 32 + i % 224;
        bytes.append(static_cast<char>(b));
    }
    write(revisions, bytes);

    QString text;
    ASSERT_TRUE(readShownText(revisions, text));
    // The expected text is the first 32000 bytes put through the same conversion as the data
    // files, so this checks the place of the cut.
    EXPECT_EQ(text, fromDataText(bytes.left(32000).toStdString()));
    // In the data files' character set: 0x93 is a curly quote, 0xE9 an e acute.
    EXPECT_EQ(text.at(0x93 - 32), QChar(0x201C));
    EXPECT_EQ(text.at(0xE9 - 32), QChar(0x00E9));

    RevisionsDialog dialog;
    // The raw text: toPlainText() would turn the no-break space (0xA0) into a blank.
    const QString shown = findControl<QPlainTextEdit>(&dialog, 1226)->document()->toRawText();
    // The same count in characters as in bytes: no character is lost or doubled on the way into
    // the field.
    EXPECT_EQ(shown.size(), 32000);
    EXPECT_EQ(shown, text);
    EXPECT_TRUE(m_prompter.messages.empty());
}

// An empty file is a success with empty text, not a failure to read; the second write also shows
// that old text is replaced and not added to.
TEST_F(InfoDialogs, AShortFileIsShownWholeAndAnEmptyOneEmpty) {
    QString text;
    write(revisions, "");
    ASSERT_TRUE(readShownText(revisions, text));
    EXPECT_TRUE(text.isEmpty());
    write(revisions, "a\nb");
    ASSERT_TRUE(readShownText(revisions, text));
    EXPECT_EQ(text, QStringLiteral("a\nb"));
}

TEST_F(InfoDialogs, RevisionsShowTheirFileUnderTheirCaption) {
    write(revisions, "Version 1.85\r\n- things\r\n");
    RevisionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hiltmark Revisions"));
    auto* text = findControl<QPlainTextEdit>(&dialog, 1226);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Version 1.85\n- things\n"));
    EXPECT_TRUE(findControl<QPushButton>(&dialog, 1)->isDefault());
}

// The message comes while the dialog is being built, so it is already recorded before anything is
// shown. The field stays empty.
TEST_F(InfoDialogs, MissingRevisionsGiveAStopMessageNamingTheFile) {
    RevisionsDialog dialog;
    ASSERT_EQ(m_prompter.messages.size(), 1u);
    EXPECT_EQ(m_prompter.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(m_prompter.messages[0].text.contains(revisions));
    EXPECT_TRUE(findControl<QPlainTextEdit>(&dialog, 1226)->toPlainText().isEmpty());
}

TEST_F(InfoDialogs, AboutShowsTheVersionTheNoticesAndTheBanner) {
    AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Veldor's Hiltmark"));
    auto* version = findControl<QLabel>(&dialog, 1051);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version 1.85"));

    // The labels are collected by their text, so the checks do not depend on their order or on
    // ids.
    std::set<QString> texts;
    // Stays an invalid size when no label holds a picture, so the comparison with 360 by 70 then
    // fails.
    QSize banner;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.insert(label->text());
        if (!label->pixmap().isNull()) {
            banner = label->pixmap().size();
        }
    }
    EXPECT_TRUE(texts.count(QStringLiteral(
        "The weapon ratings provided by this application represent my understanding of the "
        "damage formulas used by EverQuest, and are not guaranteed to be accurate.")));
    EXPECT_TRUE(texts.count(QStringLiteral(
        "Any decisions you make regarding buying, selling, trading, or equipping weapons based "
        "upon this information, you do at your own risk.")));
    const auto startsWith = [&texts](const QString& prefix) {
        for (const QString& t : texts) {
            // The longer size makes sure that something follows the prefix; a label with the
            // prefix alone does not count.
            if (t.startsWith(prefix) && t.size() > prefix.size()) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(startsWith(QStringLiteral("Comments should be addressed to: ")));
    EXPECT_TRUE(startsWith(QStringLiteral("Revisions at: ")));
    EXPECT_EQ(banner, QSize(360, 70));

    auto* ok = findControl<QPushButton>(&dialog, 1);
    auto* more = findControl<QPushButton>(&dialog, 1227);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(more->text(), QStringLiteral("Revisions"));
    // OK top right, Revisions right below it.
    dialog.show();
    // Mapped to the dialog, because pos() is relative to the direct parent, which need not be the
    // same for all three controls.
    const QPoint okAt = ok->mapTo(&dialog, QPoint(0, 0));
    const QPoint moreAt = more->mapTo(&dialog, QPoint(0, 0));
    EXPECT_GT(moreAt.y(), okAt.y());
    EXPECT_EQ(moreAt.x(), okAt.x());
    EXPECT_GT(okAt.x(), version->mapTo(&dialog, QPoint(0, 0)).x());
    dialog.reject();
}

TEST_F(InfoDialogs, AboutsRevisionsButtonOpensTheNotesOverIt) {
    write(revisions, "notes of this version");
    AboutDialog about;
    about.show();
    QString shown;
    QWidget* parent = nullptr;
    // Must be set before the click, which blocks while the notes are open. Parent and text are
    // copied out here because the notes are closed again when click() returns.
    whenModalShows([&](QDialog* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(qobject_cast<RevisionsDialog*>(dialog), nullptr);
        parent = dialog->parentWidget();
        shown = findControl<QPlainTextEdit>(dialog, 1226)->toPlainText();
    });
    findControl<QPushButton>(&about, 1227)->click();
    EXPECT_EQ(parent, &about);
    EXPECT_EQ(shown, QStringLiteral("notes of this version"));
    EXPECT_TRUE(about.isVisible()); // the About box stays open behind it
    about.accept();
}

TEST(HelpViewer, ShowsTheBundledHelpAndClosesIt) {
    // The help window is found as a child of this widget and is destroyed with it at the end of
    // the test.
    QWidget owner;
    showHelp(&owner);
    auto* browser = owner.findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    // A child of the owner and yet a window of its own, not a part of the owner's area.
    EXPECT_TRUE(browser->isWindow());
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Using Hiltmark")));
    for (const char* topic : {"Mode", "SPM", "Shadow Knight", "Allows bash", "-- None --", "Fist",
                              "default.1.85.pro", "/noprofile", "reference", "weapon.1.85.txt",
                              "Restrict weapons lists to active", "Wielder options",
                              // The later windows and the finder's limits each have their words.
                              "Why? \u2013 where a DPM comes from", "Weapons I own",
                              "Compare with a combat log", "Era up to", "Only weapons I own",
                              "the weakest partner that reaches the threshold", "type a name"}) {
        // Converted from UTF-8 because one topic holds a dash outside ASCII. The topic is printed
        // on failure to tell which one the help lacks.
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    }
    // A second call brings the same window forward.
    showHelp(&owner);
    // Counted among all of the owner's children, so a second window would show up even if the
    // first were hidden.
    EXPECT_EQ(owner.findChildren<QTextBrowser*>().size(), 1);

    closeHelp();
    // The browser is still read after closeHelp(), so closing must not delete it at once.
    EXPECT_FALSE(browser->isVisible());
    closeHelp(); // nothing left to close
}

TEST(WaitCursor, HoldsTheCursorForItsLifetime) {
    // May be null when no override is set; the test only asks that the same pointer is back at the
    // end.
    const QCursor* before = QApplication::overrideCursor();
    {
        WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { WaitCursor inner; }
        // The inner one has come and gone, and its end must take off only its own cursor: override
        // cursors are stacked, so the outer one's is on top again.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), before);
}

// The files a new data folder starts with; each server's are in a folder of
// its own.
std::string starterPath(const std::string& name) {
    // The name may begin with a server's folder, as in "takp/weapon.1.85.txt". The source folder
    // is a macro set by the build, so the files are found whatever the current directory is.
    return std::string(HILTMARK_SOURCE_DIR) + "/resources/starter/" + name;
}

// The closing slash is part of each entry, so a file name can be appended directly.
const char* const starterServers[] = {"takp/", "quarm/"};

// Real weapons from a server's tables, then the samples that show what no
// server item has.
TEST(StarterFiles, TheWeaponFileLoadsCleanlyAndShowsEveryKindOfWeapon) {
    for (const std::string server : starterServers) {
        // Adds the server to any failure below, since the same checks run for both.
        SCOPED_TRACE(server);
        std::vector<std::string> bad;
        WeaponList list;
        // The reader hands each complaint to the function given and goes on, so all of them are
        // gathered here; a starter file must cause none.
        readWeaponFile(starterPath(server + "weapon.1.85.txt"), list,
                       [&bad](const std::string& message) { bad.push_back(message); });
        // The message after << is evaluated only on failure, when bad has at least one entry, so
        // front() is never called on an empty vector.
        EXPECT_TRUE(bad.empty()) << bad.front();
        ASSERT_GE(list.count(), 1000u);

        std::set<WeaponType> types;
        std::set<char> hands;
        // Tallies of the kinds of weapon. Each comparison adds 1 or 0, and one weapon may count in
        // several of them.
        int noProc = 0, direct = 0, overTime = 0, worn = 0, spell = 0, lore = 0, inactive = 0,
            suppressed = 0, bash = 0, forWarriors = 0;
        for (std::size_t i = 0; i < list.count(); ++i) {
            const Weapon& w = list.at(i);
            // Each record must show where it comes from: either a made-up sample by its name, or a
            // server's item by its notes.
            EXPECT_TRUE(w.name.starts_with("Sample ") || w.notes.starts_with("server item "))
                << w.name;
            types.insert(w.type);
            hands.insert(w.hand);
            noProc += w.procName == noEffectLabel;
            direct += w.procDamage > 0;
            // Damage over time needs both an amount and a duration; one without the other does not
            // count.
            overTime += w.procDotDamage > 0 && w.procDotSeconds > 0;
            // Haste with 0 seconds is the worn kind, and haste with a duration comes from a spell,
            // so a weapon counts in at most one of these two.
            worn += w.haste > 0 && w.hasteSpellSeconds == 0;
            spell += w.haste > 0 && w.hasteSpellSeconds > 0;
            lore += w.lore;
            inactive += w.noLongerDropped;
            suppressed += w.suppress;
            bash += w.allowsBash && isTwoHanded(w.type);
            // Weapons no longer dropped or suppressed are left out, so this is nearer to what a
            // warrior is really offered than the total is.
            forWarriors += isUsableBy(w, ClassBit::Warrior) && !w.noLongerDropped && !w.suppress;
            // 0x3FFF covers the lowest 14 bits; a higher bit would stand for no class.
            EXPECT_EQ(w.usableBy & ~0x3FFF, 0) << w.name;
        }
        // Compared as a whole set, so each of the six types must occur at least once and no other
        // may.
        EXPECT_EQ(types,
                  (std::set<WeaponType>{WeaponType::OneHandSlash, WeaponType::TwoHandSlash,
                                        WeaponType::OneHandBlunt, WeaponType::TwoHandBlunt,
                                        WeaponType::OneHandPiercing, WeaponType::TwoHandPiercing}));
        EXPECT_EQ(hands, (std::set<char>{'N', 'P', 'O'}));
        EXPECT_GT(noProc, 0);
        EXPECT_GT(direct, 0);
        EXPECT_GT(overTime, 0);
        EXPECT_GT(worn, 0);
        EXPECT_GT(spell, 0);
        EXPECT_GT(lore, 0);
        EXPECT_GT(inactive, 0);
        EXPECT_GT(suppressed, 0);
        EXPECT_GT(bash, 0);
        EXPECT_GE(forWarriors, 500);
        // Every one of the seven rated classes has something to hold.
        for (ClassMask rated = 1; rated <= ClassBit::Monk; rated <<= 1) {
            // Counted afresh for each class. The mask holds a single bit that moves up by one
            // place each round, ending with the Monk's.
            int usable = 0;
            for (std::size_t i = 0; i < list.count(); ++i) {
                usable += isUsableBy(list.at(i), rated);
            }
            EXPECT_GE(usable, 100) << "class bit " << rated;
        }
    }
}

TEST(StarterFiles, TheTextFilesEndTheirLinesWithCrLf) {
    for (const char* name :
         {"takp/weapon.1.85.txt", "takp/haste.1.85.txt", "takp/weapon.1.85.sources.txt",
          "quarm/weapon.1.85.txt", "quarm/haste.1.85.txt", "quarm/weapon.1.85.sources.txt",
          "announcement.1.85.txt", "revisions.1.85.txt"}) {
        QFile file(QString::fromStdString(starterPath(name)));
        // Opened without text mode, which on some platforms would drop the CR and hide what is
        // tested here.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        // Without this an empty file would pass the next check, with 0 line ends on both sides.
        EXPECT_GT(bytes.size(), 100) << name;
        // Each CR LF pair also holds an LF, so the two counts are equal only when no LF stands
        // without its CR.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << name;
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
    }
}

TEST(StarterFiles, TheNotesFitTheirViewer) {
    for (const char* name : {"announcement.1.85.txt", "revisions.1.85.txt"}) {
        // The viewer cuts longer files, so the notes must stay below its limit for a user to see
        // their end.
        EXPECT_LT(QFileInfo(QString::fromStdString(starterPath(name))).size(), maxShownFileBytes)
            << name;
    }
}

TEST(StarterFiles, TheHasteFileGivesRealItems) {
    for (const std::string server : starterServers) {
        SCOPED_TRACE(server);
        const std::vector<HasteItem> items = loadHasteItems(starterPath(server + "haste.1.85.txt"));
        ASSERT_GE(items.size(), 40u);
        for (const HasteItem& item : items) {
            // Searched for anywhere in the notes, not just at the start, because haste notes may
            // begin with the slot, as in "BACK slot, server item 12".
            EXPECT_NE(item.notes.find("server item "), std::string::npos) << item.name;
            // Haste is a fraction, so 36 percent is 0.36; a value entered as a whole percentage
            // would fail the upper limit.
            EXPECT_GT(item.haste, 0.0) << item.name;
            EXPECT_LT(item.haste, 1.0) << item.name;
        }
        const std::vector<HasteEntry> entries =
            loadHasteEntries(starterPath(server + "haste.1.85.txt"));
        // The entries are the items with one line for no item in front, hence one more. Asserted
        // first, because entries[0] is read next.
        ASSERT_EQ(entries.size(), items.size() + 1);
        EXPECT_EQ(entries[0].text, noneLabel);
    }
}

} // namespace
} // namespace hiltmark::ui
