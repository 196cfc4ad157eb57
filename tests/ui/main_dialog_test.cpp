/*
 * Runs the main window through its numbered controls and checks fields, lists, messages and the
 * files it leaves behind. A typical test writes weapon and haste files, calls start(), which reads
 * them, then types, chooses or clicks and compares the fields with fixed numbers or with a
 * separate call of evaluateHands. The prompts object stands in for message boxes and file dialogs:
 * it collects the messages and hands out file answers that must be queued before the command that
 * asks. Closing the window writes the current profile, so a later start() in the same test finds
 * what the earlier window saved.
 */
#include "ui/main_window_fixture.h"

#include "data/failing_file_operations.h"
#include "data/folder_guard.h"
#include "data/profile_file.h"
#include "data/weapon_list.h"
#include "engine/evaluation.h"
#include "engine/text.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QValidator>

namespace hiltmark::ui::test {
namespace {

// Every off-hand control that the off-hand rule switches, and its DPM field.
const int offHandGroup[] = {1023, 1046, 1018, 1001, 1019, 1008, 1043, 1033, 1000, 1103, 1105,
                            1241, 1236, 1243, 1237, 1242, 1240, 1244, 1239, 1245, 1238};

std::vector<Weapon> sampleWeapons() {
    // This stays the first record: the Ranger test expects it directly after "-- None --", and the
    // lists keep the order of the file.
    Weapon sword = weapon("Short Sword", WeaponType::OneHandSlash, 8, 25);
    Weapon maul = weapon("Great Maul", WeaponType::TwoHandBlunt, 30, 45);
    Weapon shieldMaul = weapon("Shield Maul", WeaponType::TwoHandBlunt, 28, 44);
    // The flag is what separates this two-hander from Great Maul: with it a bash is still rated,
    // without it the off hand gives nothing.
    shieldMaul.allowsBash = true;
    Weapon mace = weapon("Iron Mace", WeaponType::OneHandBlunt, 12, 30);
    // Usable by Warriors alone, so a change of class has something to drop.
    Weapon blade = weapon("Warrior Blade", WeaponType::OneHandSlash, 14, 28, ClassBit::Warrior);
    Weapon lore = weapon("Lore Dagger", WeaponType::OneHandPiercing, 7, 20);
    lore.lore = true;
    Weapon club = weapon("Primary Club", WeaponType::OneHandBlunt, 9, 30);
    // The two one-hand limits, here and on Off Knife, exist to make a swap impossible from either
    // side.
    club.hand = handPrimaryOnly;
    Weapon knife = weapon("Off Knife", WeaponType::OneHandPiercing, 5, 20);
    knife.hand = handOffOnly;
    Weapon spear = weapon("Long Spear", WeaponType::TwoHandPiercing, 25, 40);
    Weapon old = weapon("Old Axe", WeaponType::OneHandSlash, 10, 30);
    old.noLongerDropped = true;
    Weapon hidden = weapon("Hidden Rod", WeaponType::OneHandBlunt, 10, 30);
    hidden.suppress = true;
    // Damage 20 and delay 30 give round figures, such as 600 / 30 = 20.00 swings a minute.
    Weapon test = weapon("Test Sword", WeaponType::OneHandSlash, 20, 30);
    return {sword, maul, shieldMaul, mace, blade, lore, club, knife, spear, old, hidden, test};
}

class MainDialogTest : public MainWindowTest {
protected:
    void startWithSamples(const QString& commandLine = QString()) {
        writeWeapons(sampleWeapons());
        // Cloak of Speed stands before Cloak on purpose, because one name begins with the other
        // and the order decides which is met first.
        writeHaste({{"Cloak of Speed", 0.3, ""}, {"Cloak", 0.21, ""}, {"Sash", 0.125, ""}});
        start(commandLine);
    }

    void expectEmpty(std::initializer_list<int> ids) {
        for (int id : ids) {
            EXPECT_TRUE(text(id).isEmpty())
                << "field " << id << " holds " << text(id).toStdString();
        }
    }

    // Looks a weapon up by its exact name. A missing name is recorded as a failure and the first
    // entry is returned, since ASSERT cannot be used in a function that returns a value; the list
    // must therefore not be empty.
    const Weapon& listed(const std::string& name) {
        for (std::size_t i = 0; i < weaponList().count(); ++i) {
            if (weaponList().at(i).name == name) {
                return weaponList().at(i);
            }
        }
        ADD_FAILURE() << "no weapon " << name;
        return weaponList().at(0);
    }
};

TEST_F(MainDialogTest, StartsWithoutFilesAtTheDefaultsAndWritesTheDefaultProfileOnClosing) {
    start();
    EXPECT_EQ(combo(1042)->currentText(), "Warrior");
    EXPECT_EQ(combo(1042)->count(), 7);
    EXPECT_EQ(text(1002), "50");
    EXPECT_EQ(text(1003), "110");
    // The "-- None --" entry is offered even without a weapon file, while the haste list below has
    // no entries at all without its file.
    EXPECT_EQ(entries(1032), QStringList{"-- None --"});
    EXPECT_EQ(entries(1033), QStringList{"-- None --"});
    // -1 means no choice yet, which differs from index 0, the deliberate choice of an empty hand.
    EXPECT_EQ(combo(1032)->currentIndex(), -1);
    EXPECT_EQ(combo(1033)->currentIndex(), -1);
    EXPECT_EQ(combo(1250)->count(), 0);
    EXPECT_EQ(window().windowTitle(), "Veldor's Hiltmark");
    EXPECT_FALSE(window().windowIcon().isNull());
    EXPECT_FALSE(enabled(1039));
    EXPECT_FALSE(enabled(1041));
    EXPECT_FALSE(enabled(1165));
    EXPECT_EQ(window().focusWidget(), combo(1042));
    EXPECT_EQ(text(1017), "0");
    EXPECT_EQ(text(1023), "0");
    EXPECT_EQ(text(1024), "0");
    EXPECT_EQ(text(1026), "0%");
    EXPECT_EQ(text(1027), "0%");
    EXPECT_FALSE(window().lastEvaluation().careerEnabled);
    for (int id : {1075, 1163, 1224}) {
        EXPECT_TRUE(control<QCheckBox>(id)->isChecked());
    }
    EXPECT_EQ(currentProfilePath(), "default.1.85.pro");
    EXPECT_TRUE(prompts.messages.empty());
    for (int id : {1002, 1003}) {
        // validate() takes both arguments by reference and may change them, so they are local
        // variables and are set anew for each field.
        QString typed = QStringLiteral("4x");
        int at = 2;
        ASSERT_NE(field(id)->validator(), nullptr);
        EXPECT_EQ(field(id)->validator()->validate(typed, at), QValidator::Invalid);
    }

    // Makes sure that the file found after closing was written by the closing and not by the
    // start.
    ASSERT_FALSE(QFile::exists(path("default.1.85.pro")));
    window().close();
    EXPECT_FALSE(window().isVisible());
    const QStringList saved = lines(readText(path("default.1.85.pro")));
    ASSERT_EQ(saved.size(), 91); // 90 lines, each ended by CR LF
    // The first three lines hold the class index (0 is Warrior), the level and the strength.
    EXPECT_EQ(saved[0], "0");
    EXPECT_EQ(saved[1], "50");
    EXPECT_EQ(saved[2], "110");
}

TEST_F(MainDialogTest, MenuHoldsTheCommandsWithTheirIds) {
    start();
    const std::pair<int, const char*> commands[] = {
        {32788, "&Open profile..."},
        {32787, "&Save profile"},
        {32786, "Save profile &as..."},
        {57665, "E&xit"},
        {32780, "Set &current weapons as reference"},
        {32790, "&Select current reference configuration"},
        {32785, "&Restore default settings"},
        {57670, "&Using Hiltmark..."},
        {32792, "View &startup message..."},
        {32774, "&About Hiltmark..."}};
    for (const auto& [id, label] : commands) {
        QAction* action = control<QAction>(id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromLatin1(label));
    }
    EXPECT_NE(control<QMenuBar>(134), nullptr);
}

TEST_F(MainDialogTest, CommandLineSwitchesAreCaseSensitiveSubstrings) {
    const struct {
        const char* line;
        bool skip;
        bool hidden;
    } cases[] = {
        {"", false, false},
        {"/noprofile", true, false},
        {"C:\\x/noprofiles\\a.txt", true, false},
        {"/NOPROFILE /VRIX", false, false},
        {"/vrix", false, true},
        {"\"/vrix/noprofile\"", true, true},
    };
    for (const auto& c : cases) {
        // The window is built but never shown; the switches are already known after the
        // constructor.
        const MainDialog w(QString::fromLatin1(c.line));
        EXPECT_EQ(w.skipDefaultProfile(), c.skip) << c.line;
        EXPECT_EQ(w.hiddenMode(), c.hidden) << c.line;
    }
}

TEST_F(MainDialogTest, NoProfileSwitchIgnoresTheDefaultProfileAndOverwritesItOnClosing) {
    ProfileData monk;
    // Index 6 is the last of the seven classes, Monk, and differs from the default 0, so it is
    // plain which of the two was used.
    monk.classIndex = 6;
    monk.levelText = "33";
    monk.strText = "90";
    ASSERT_TRUE(writeProfileFile("default.1.85.pro", monk).ok);
    {
        start();
        EXPECT_EQ(combo(1042)->currentText(), "Monk");
        EXPECT_EQ(text(1002), "33");
        EXPECT_EQ(window().windowTitle(), "Veldor's Hiltmark [default]");
        window().reject();
    }
    // Ending the first window wrote the profile again, so the Monk file is put back before the
    // second start has to ignore it.
    ASSERT_TRUE(writeProfileFile("default.1.85.pro", monk).ok);
    start("/noprofile");
    EXPECT_EQ(combo(1042)->currentText(), "Warrior");
    EXPECT_EQ(text(1002), "50");
    // No profile was read, so the title carries no name in brackets, although closing still writes
    // to the default file.
    EXPECT_EQ(window().windowTitle(), "Veldor's Hiltmark");
    type(1002, "44");
    window().close();
    const QStringList saved = lines(readText(path("default.1.85.pro")));
    EXPECT_EQ(saved[0], "0");
    EXPECT_EQ(saved[1], "44");
}

TEST_F(MainDialogTest, MonkFistIsHandToHandWithTheMonksDamageAndDelay) {
    startWithSamples();
    chooseClass("Monk");
    EXPECT_EQ(entries(1032).mid(0, 2), (QStringList{"-- None --", "Fist"}));
    EXPECT_EQ(entries(1033).mid(0, 2), (QStringList{"-- None --", "Fist"}));
    choose(1032, "Fist");
    EXPECT_EQ(text(1104), "Hand-to-Hand");
    EXPECT_EQ(text(1012), "14");
    EXPECT_EQ(text(1013), "30");
    // A fist is no weapon record, so there is nothing for the info button to show.
    EXPECT_FALSE(enabled(1039));

    // "Fist" is rated as the empty hand, not as a weapon, so the comparison passes emptyHand() for
    // the primary hand and noChoice() for the other.
    const Evaluation e = evaluateHands(HandChoice::emptyHand(), HandChoice::noChoice(),
                                       window().profile(), window().settings());
    EXPECT_EQ(text(1017), QString::number(e.primaryDpm));
    EXPECT_GT(e.primaryDpm, 0);
    EXPECT_EQ(text(1232), QString::fromStdString(formatText("%.2f", e.primary.minHit)));
    // 600 / delay 30 = 20.00 swings a minute.
    EXPECT_EQ(text(1235), "20.00");

    // Level 60: the same choice shows the new delay only after a new choice.
    type(1002, "60");
    // For a Monk "-- None --" means the same bare hand as "Fist", so it shows the new delay of 26.
    choose(1032, "-- None --");
    EXPECT_EQ(text(1013), "26");
}

TEST_F(MainDialogTest, ABareHandOfAnotherClassShowsZerosAndNoValues) {
    startWithSamples();
    chooseClass("Ranger");
    EXPECT_EQ(entries(1032).mid(0, 2), (QStringList{"-- None --", "Short Sword"}));
    choose(1032, "-- None --");
    EXPECT_EQ(text(1104), "Hand-to-Hand");
    // A bare hand that was chosen shows its type and zeros, whereas a hand without a choice shows
    // blanks; just the hit and swing fields stay empty here.
    EXPECT_EQ(text(1012), "0");
    EXPECT_EQ(text(1013), "0");
    EXPECT_EQ(text(1017), "0");
    expectEmpty({1232, 1234, 1233, 1231, 1235});
    EXPECT_EQ(text(1026), "0%");
}

TEST_F(MainDialogTest, OffHandRuleForPaladinsAndTwoHandedWeapons) {
    startWithSamples();
    choose(1033, "Short Sword");
    EXPECT_TRUE(enabled(1041));
    chooseClass("Paladin");
    // No primary weapon is chosen, so there is no bash to show either, and even the DPM field and
    // its label are off. The bash test has them on again for a Paladin holding a mace.
    for (int id : offHandGroup) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_FALSE(enabled(1041));
    EXPECT_EQ(combo(1033)->currentIndex(), -1);
    expectEmpty({1103, 1018, 1019, 1236, 1237, 1240, 1239, 1238});

    chooseClass("Warrior");
    // Going back to Warrior frees the off hand but does not bring the dropped weapon back, so it
    // is chosen again below.
    EXPECT_TRUE(enabled(1033));
    choose(1033, "Short Sword");
    // The two-hander takes the off hand's choice away as well as disabling it, which also leaves
    // nothing to swap.
    choose(1032, "Great Maul");
    EXPECT_FALSE(enabled(1033));
    EXPECT_FALSE(enabled(1043));
    EXPECT_EQ(combo(1033)->currentIndex(), -1);
    EXPECT_FALSE(enabled(1165));
    choose(1032, "Iron Mace");
    for (int id : {1033, 1043, 1018, 1000, 1245, 1238}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    // The controls come back with the one-hander, the earlier off-hand choice does not.
    EXPECT_EQ(combo(1033)->currentIndex(), -1);

    // A two-handed piercing weapon is offered only for the primary hand.
    EXPECT_TRUE(entries(1032).contains("Long Spear"));
    EXPECT_FALSE(entries(1033).contains("Long Spear"));
    choose(1032, "Long Spear");
    EXPECT_FALSE(enabled(1033));
}

TEST_F(MainDialogTest, BashReadOutsAndTheRangerWithoutBash) {
    startWithSamples();
    chooseClass("Paladin");
    choose(1032, "Iron Mace");
    EXPECT_EQ(control<QLabel>(1046)->text(), "Bash:");
    EXPECT_TRUE(enabled(1046));
    EXPECT_TRUE(enabled(1023));
    // Rated apart from the window, with no choice in the off hand, which is the state in which a
    // bash takes its place.
    const Evaluation e =
        evaluateHands(HandChoice::holding(listed("Iron Mace")), HandChoice::noChoice(),
                      window().profile(), window().settings());
    ASSERT_TRUE(e.offHandIsBash);
    EXPECT_EQ(text(1023), QString::number(e.offHandDpm));
    EXPECT_NE(text(1023), "0");
    expectEmpty({1236, 1237, 1240, 1239, 1238});
    // The total is the sum of the two whole numbers shown, not of the unrounded ratings.
    EXPECT_EQ(text(1024), QString::number(e.primaryDpm + e.offHandDpm));

    choose(1032, "Great Maul");
    EXPECT_EQ(control<QLabel>(1046)->text(), "Off hand:");
    EXPECT_FALSE(control<QLabel>(1046)->isEnabled());
    EXPECT_FALSE(enabled(1023));
    // The bash figure must fall back to zero and not linger from the mace.
    EXPECT_EQ(text(1023), "0");

    choose(1032, "Shield Maul"); // a two-hander that allows a bash
    EXPECT_EQ(control<QLabel>(1046)->text(), "Bash:");

    chooseClass("Ranger");
    // The mace is chosen anew so that a primary weapon is certainly held, and the missing bash
    // comes from the class alone.
    choose(1032, "Iron Mace");
    EXPECT_EQ(control<QLabel>(1046)->text(), "Off hand:");
    EXPECT_FALSE(enabled(1023));
    EXPECT_EQ(text(1023), "0");
}

TEST_F(MainDialogTest, TwoHandsGiveTheTotalAndTheShares) {
    startWithSamples();
    type(1002, "60");
    type(1003, "200");
    choose(1032, "Test Sword");
    choose(1033, "Test Sword");
    EXPECT_EQ(text(1017), "738");
    EXPECT_EQ(text(1023), "394");
    // 738 + 394 = 1132. The shares are cut down, not rounded: 738 / 1132 is 65.2 % and 394 / 1132
    // is 34.8 %, shown as 65 % and 34 %, so they need not add up to 100.
    EXPECT_EQ(text(1024), "1132");
    EXPECT_EQ(text(1026), "65%");
    EXPECT_EQ(text(1027), "34%");
    EXPECT_EQ(text(1232), "12.00");
    EXPECT_EQ(text(1231), "38.25");
    EXPECT_EQ(text(1235), "20.00");
    // 20.00 swings a minute x the 75 % chance to swing the off hand = 15.00.
    EXPECT_EQ(text(1238), "15.00");
    EXPECT_TRUE(window().lastEvaluation().careerEnabled);
    EXPECT_TRUE(enabled(1039));
    EXPECT_TRUE(enabled(1041));
    EXPECT_TRUE(enabled(1165));
}

TEST_F(MainDialogTest, TheSameLoreWeaponInBothHandsWarnsOnce) {
    startWithSamples();
    choose(1032, "Lore Dagger");
    EXPECT_TRUE(prompts.messages.empty());
    choose(1033, "Lore Dagger");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "You have selected the same weapon for both hands and it is LORE.");
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    // The message is a warning and no refusal: the weapon stays chosen.
    EXPECT_EQ(combo(1033)->currentText(), "Lore Dagger");

    // The same weapon twice is fine when it is not lore, so the number of messages stays at one.
    choose(1032, "Short Sword");
    choose(1033, "Short Sword");
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(MainDialogTest, SwapHandsWithAnEmptyOffHand) {
    startWithSamples();
    choose(1032, "Iron Mace");
    // An off hand without a choice blocks the swap; the chosen "-- None --" below allows it.
    EXPECT_FALSE(enabled(1165));
    choose(1033, "-- None --");
    EXPECT_TRUE(enabled(1165));
    click(1165);
    EXPECT_EQ(combo(1032)->currentText(), "-- None --");
    EXPECT_EQ(text(1104), "Hand-to-Hand");
    EXPECT_EQ(combo(1033)->currentText(), "Iron Mace");
    EXPECT_EQ(text(1103), "1H Blunt");
    EXPECT_EQ(text(1018), "12");
    // The info button follows the weapon: the primary hand is now empty and the off hand holds the
    // mace.
    EXPECT_FALSE(enabled(1039));
    EXPECT_TRUE(enabled(1041));

    // A weapon held only in one hand cannot be swapped.
    choose(1032, "Primary Club");
    EXPECT_FALSE(enabled(1165));
    // The mace alone could be swapped, so what blocks it here is the knife, which may not go into
    // the primary hand.
    choose(1032, "Iron Mace");
    choose(1033, "Off Knife");
    EXPECT_FALSE(enabled(1165));
}

TEST_F(MainDialogTest, RestrictionBoxesRefillWithAndWithoutKeepingTheChoices) {
    startWithSamples();
    choose(1032, "Iron Mace");
    choose(1033, "Short Sword");
    ASSERT_FALSE(entries(1032).contains("Old Axe"));

    // Both weapons would still be in the longer lists, yet this box clears the choices; the class
    // box below keeps them.
    click(1163); // active: the lists grow and both hands lose their choice
    EXPECT_FALSE(window().settings().restrictToActive);
    EXPECT_TRUE(entries(1032).contains("Old Axe"));
    EXPECT_EQ(combo(1032)->currentIndex(), -1);
    EXPECT_EQ(combo(1033)->currentIndex(), -1);
    EXPECT_EQ(text(1017), "0");

    choose(1032, "Iron Mace");
    choose(1033, "Short Sword");
    click(1075); // named class: the choices stay
    EXPECT_FALSE(window().settings().restrictToClass);
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
    EXPECT_EQ(combo(1033)->currentText(), "Short Sword");

    click(1224);
    EXPECT_TRUE(entries(1032).contains("Hidden Rod"));
    // Ticked again, so that the entry is seen to leave the list and the setting to return.
    click(1224);
    EXPECT_FALSE(entries(1032).contains("Hidden Rod"));
    EXPECT_TRUE(window().settings().restrictToUnsuppressed);
}

TEST_F(MainDialogTest, AClassThatCannotUseThePrimaryWeaponDropsIt) {
    startWithSamples();
    choose(1032, "Warrior Blade");
    choose(1033, "Short Sword");
    chooseClass("Rogue");
    EXPECT_EQ(combo(1032)->currentIndex(), -1);
    // The read-outs of the dropped weapon are cleared together with the choice.
    EXPECT_TRUE(text(1104).isEmpty());
    EXPECT_FALSE(enabled(1039));
    // The off hand is judged by itself: a Rogue may use this sword, so it stays.
    EXPECT_EQ(combo(1033)->currentText(), "Short Sword");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        "Note: I am not entirely happy with the current Backstab calculations for rogues.  They "
        "seem to be roughly right at high levels"));
    EXPECT_TRUE(prompts.messages[0].text.endsWith("hiltmark@users.noreply.invalid."));
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(window().profile().classBit, ClassBit::Rogue);

    chooseClass("Warrior");
    // The note belongs to choosing Rogue; leaving the class adds no message.
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(MainDialogTest, ProfileRoundTripThroughSaveAsAndOpen) {
    startWithSamples();
    chooseClass("Ranger");
    type(1002, "57");
    type(1003, "201");
    choose(1250, "Sash");
    choose(1032, "Iron Mace");
    // These values are set straight in the window's data and differ from the defaults, so the load
    // has to bring them back from the file.
    window().settings().hitChance = 0.7;
    window().settings().suppressBash = true;
    window().profile().dualWieldSkill = 120;
    window().profile().weaponSkills[2] = 99;
    window().setReference();
    const ReferenceConfig reference = window().reference();
    // No off hand was chosen, so its name is left out of the label.
    ASSERT_EQ(reference.label, "Iron Mace + Sash");

    // The answer has to be waiting before the command runs, because the command asks for the file
    // name at once.
    prompts.fileAnswers.push_back(path("mine.1.85.pro"));
    command(32786);
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(prompts.saveRequests[0].filter, "Profiles (*.1.85.pro)|*.1.85.pro");
    EXPECT_EQ(prompts.saveRequests[0].defaultExtension, "1.85.pro");
    EXPECT_EQ(prompts.saveRequests[0].initialName, "default.1.85.pro");
    EXPECT_TRUE(prompts.saveRequests[0].confirmOverwrite);
    EXPECT_EQ(window().windowTitle(), "Veldor's Hiltmark [mine]");

    command(32785); // restore defaults
    choose(1250, "Cloak");
    // Together with the restored defaults and the other haste item, this removes what was saved,
    // so that the values checked below can come from the file alone.
    window().reference() = ReferenceConfig{};
    EXPECT_EQ(window().settings().hitChance, 0.6);
    ASSERT_EQ(combo(1042)->currentText(), "Warrior");

    prompts.fileAnswers.push_back(path("mine.1.85.pro"));
    command(32788);
    ASSERT_EQ(prompts.openRequests.size(), 1u);
    // The open dialog proposes the default name, even though the profile in use is now "mine".
    EXPECT_EQ(prompts.openRequests[0].initialName, "default.1.85.pro");
    EXPECT_EQ(combo(1042)->currentText(), "Ranger");
    EXPECT_EQ(text(1002), "57");
    EXPECT_EQ(text(1003), "201");
    EXPECT_EQ(combo(1250)->currentText(), "Sash");
    EXPECT_EQ(window().profile().hasteItemName, "Sash");
    EXPECT_DOUBLE_EQ(window().profile().haste, 0.125);
    EXPECT_EQ(window().profile().level, 57);
    EXPECT_EQ(window().profile().classBit, ClassBit::Ranger);
    EXPECT_DOUBLE_EQ(window().settings().hitChance, 0.7);
    EXPECT_TRUE(window().settings().suppressBash);
    EXPECT_EQ(window().profile().dualWieldSkill, 120);
    EXPECT_EQ(window().profile().weaponSkills[2], 99);
    EXPECT_EQ(window().reference(), reference);
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace"); // still chosen: a Ranger may use it
    EXPECT_EQ(currentProfilePath(), path("mine.1.85.pro").toStdString());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainDialogTest, LoadingChoosesTheFirstHasteEntryThatBeginsWithTheName) {
    writeWeapons(sampleWeapons());
    writeHaste({{"Cloak of Speed", 0.3, ""}, {"Cloak", 0.21, ""}});
    ProfileData data;
    data.classIndex = 0;
    data.levelText = "50";
    data.strText = "110";
    data.profile.haste = 0.21;
    data.profile.hasteItemName = "cloak";
    ASSERT_TRUE(writeProfileFile("default.1.85.pro", data).ok);
    start();
    // The saved name "cloak" is compared by its beginning and without regard to letter case, so
    // the first entry that fits is chosen, although a later one matches in full.
    EXPECT_EQ(combo(1250)->currentText(), "Cloak of Speed");
    // The value comes from the profile: choosing the entry during a load does not replace 0.21
    // with the 0.3 of Cloak of Speed.
    EXPECT_DOUBLE_EQ(window().profile().haste, 0.21);
}

TEST_F(MainDialogTest, OpeningANewNameLoadsNothingAndClosingCreatesIt) {
    startWithSamples();
    prompts.fileAnswers.push_back(path("fresh.1.85.pro"));
    command(32788);
    // The title stays as it was because nothing was loaded, but the new name has become the
    // current profile, which is why closing writes there and not to the default file.
    EXPECT_EQ(window().windowTitle(), "Veldor's Hiltmark");
    type(1002, "12");
    window().close();
    EXPECT_EQ(lines(readText(path("fresh.1.85.pro")))[1], "12");
    EXPECT_FALSE(QFile::exists(path("default.1.85.pro")));
}

TEST_F(MainDialogTest, ReferenceLabelsAndSelectingTheReferenceAgain) {
    startWithSamples();
    choose(1032, "Warrior Blade");
    choose(1033, "-- None --");
    choose(1250, "Sash");
    window().setReference();
    EXPECT_EQ(window().reference().primaryName, "Warrior Blade");
    // The empty hand is stored as an empty name, and the label leaves it out.
    EXPECT_EQ(window().reference().offName, "");
    EXPECT_EQ(window().reference().hasteName, "Sash");
    EXPECT_EQ(window().reference().label, "Warrior Blade + Sash");
    EXPECT_EQ(window().reference().careerDpm, window().careerSeries());
    EXPECT_GT(window().reference().careerDpm[59], 0);
    // Setting the reference rates a whole career of 60 figures and must leave the character's own
    // level untouched.
    EXPECT_EQ(window().profile().level, 50);

    // Edited by hand so that one command meets three cases: a primary weapon the Bard cannot use,
    // an off-hand weapon that is found, and a haste item that does not exist.
    window().reference().offName = "Short Sword";
    window().reference().hasteName = "Missing Cloak";
    chooseClass("Bard");
    choose(1032, "Iron Mace");
    command(32790);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text,
              "The reference weapon for the primary hand (Warrior Blade) was not found in the "
              "current list of valid weapons for that hand.  Check that the current class is "
              "able to use the this weapon.");
    EXPECT_EQ(prompts.messages[1].text,
              "The reference haste item (Missing Cloak) was not found in the current list of "
              "haste items.");
    EXPECT_EQ(prompts.messages[1].icon, MessageIcon::Warning);
    // A name that is not found leaves that selector as it was, and the names that are found are
    // still chosen.
    EXPECT_EQ(combo(1032)->currentText(), "Iron Mace");
    EXPECT_EQ(combo(1033)->currentText(), "Short Sword");
    EXPECT_EQ(text(1103), "1H Slash");
    EXPECT_EQ(combo(1250)->currentText(), "Sash");

    // Nothing chosen: every name is empty, and selecting it clears the haste.
    window().clearPrimaryHand();
    window().clearOffHand();
    combo(1250)->setCurrentIndex(-1);
    window().setReference();
    EXPECT_EQ(window().reference().label, "");
    // With nothing to rate, the career is 60 zeros.
    EXPECT_EQ(window().reference().careerDpm, (std::array<std::int32_t, 60>{}));
    choose(1250, "Sash");
    choose(1033, "Off Knife");
    window().setReference();
    EXPECT_EQ(window().reference().label, "Off Knife + Sash");
    // An empty haste name is a valid reference meaning no item, so it clears the selector without
    // a message, unlike the missing name above.
    window().reference().hasteName.clear();
    command(32790);
    EXPECT_EQ(combo(1250)->currentIndex(), -1);
    EXPECT_EQ(window().profile().haste, 0.0);
}

TEST_F(MainDialogTest, RestoreDefaultsKeepsBackstabAndTheChosenWeapon) {
    startWithSamples();
    chooseClass("Rogue");
    type(1002, "60");
    type(1003, "180");
    choose(1250, "Cloak");
    choose(1032, "Short Sword");
    // Each value set here differs from its default, so a reset can be told from a value that was
    // kept.
    window().profile().backstabSkill = 150;
    window().profile().doubleAttackSkill = 40;
    window().profile().weaponSkills[0] = 77;
    window().settings().weightMax = 0.3;
    window().reference().label = "kept";
    // Choosing Rogue brought up its note; it is cleared so that the last check counts just the
    // messages of the command.
    prompts.messages.clear();
    command(32785);
    EXPECT_EQ(text(1002), "50");
    EXPECT_EQ(text(1003), "110");
    EXPECT_EQ(combo(1042)->currentText(), "Warrior");
    EXPECT_EQ(combo(1250)->currentIndex(), -1);
    EXPECT_EQ(combo(1032)->currentText(), "Short Sword");
    // Backstab is the one skill checked here that survives; double attack and the weapon skill go
    // back to 0.
    EXPECT_EQ(window().profile().backstabSkill, 150);
    EXPECT_EQ(window().profile().doubleAttackSkill, 0);
    EXPECT_EQ(window().profile().weaponSkills[0], 0);
    EXPECT_EQ(window().profile().classBit, ClassBit::Warrior);
    EXPECT_EQ(window().profile().level, 50);
    EXPECT_EQ(window().profile().haste, 0.0);
    EXPECT_EQ(window().settings().weightMax, 0.1);
    EXPECT_EQ(window().reference().label, "kept");
    EXPECT_TRUE(prompts.messages.empty()); // no Backstab note for a class set in code
    // The kept sword must be rated again with the restored level, strength and haste, not left at
    // its old figure.
    const Evaluation e =
        evaluateHands(HandChoice::holding(listed("Short Sword")), HandChoice::noChoice(),
                      window().profile(), window().settings());
    EXPECT_EQ(text(1017), QString::number(e.primaryDpm));
}

TEST_F(MainDialogTest, RestoreDefaultsWithATwoHandedWeaponKeepsTheOffHandDisabled) {
    startWithSamples();
    choose(1032, "Great Maul");
    command(32785);
    EXPECT_EQ(combo(1032)->currentText(), "Great Maul");
    // Restoring sets the class to Warrior, who may use an off hand, but the two-hander still held
    // rules it out.
    EXPECT_FALSE(enabled(1033));
}

TEST_F(MainDialogTest, RestoreDefaultsRestrictsTheSettingsUntilTheBoxIsClickedAgain) {
    startWithSamples();
    // Unticked first, so that both the box and the setting differ from the default when the
    // command runs.
    click(1163);
    command(32785);
    // The box keeps its state and the lists follow it, while the settings
    // (which the finder reads) are back at their defaults until the next click.
    EXPECT_FALSE(control<QCheckBox>(1163)->isChecked());
    EXPECT_TRUE(entries(1032).contains("Old Axe"));
    EXPECT_TRUE(window().settings().restrictToActive);
    click(1163);
    EXPECT_TRUE(window().settings().restrictToActive);
    EXPECT_TRUE(control<QCheckBox>(1163)->isChecked());
}

TEST_F(MainDialogTest, AFileThatIsNoProfileIsRefusedWithItsFirstLine) {
    startWithSamples();
    type(1002, "33");
    // The second line would be level 55 if it were read, while the field holds 33, so a partial
    // load would be seen.
    writeText(path("notes.1.85.pro"), "Ranger\r\n55\r\n");
    prompts.fileAnswers.push_back(path("notes.1.85.pro"));
    command(32788);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(prompts.messages[0].text, "The file " + path("notes.1.85.pro") +
                                            " is not a profile: its first line, \"Ranger\", "
                                            "holds no class index from 0 to 6.");
    EXPECT_EQ(text(1002), "33"); // nothing was loaded
    EXPECT_EQ(combo(1042)->currentText(), "Warrior");

    // A default profile that is none is refused the same way at start-up,
    // and the defaults stand.
    writeText(path("default.1.85.pro"), QByteArray("\x01\x02garbage", 9));
    prompts.messages.clear();
    start();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith("The file default.1.85.pro is not a profile"))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(text(1002), "50");
}

TEST_F(MainDialogTest, AnImportThatACrashCutShortIsFinishedAtStartUp) {
    // What a killed import leaves: both new files complete beside the old
    // ones, the journal written, the weapon file already renamed.
    writeWeapons({test::weapon("Short Sword", WeaponType::OneHandSlash, 8, 25)});
    writeHaste({{"Old Cloak", 0.1, ""}});
    const std::string weapons = QDir::current().absoluteFilePath("weapon.1.85.txt").toStdString();
    const std::string haste = QDir::current().absoluteFilePath("haste.1.85.txt").toStdString();
    // The middle part of this name, abc123, must be the same as in the journal's haste entry,
    // since that is how the step finds its waiting file.
    const std::string hasteTemp =
        QDir::current().absoluteFilePath(".haste.1.85.txt.abc123.tmp").toStdString();
    const std::string newHaste = "Cloak of Speed|21|\r\n";
    writeText(QString::fromStdString(hasteTemp), QByteArray::fromStdString(newHaste));
    // Read back from disk so that the size and hash in the journal are those of the file in place.
    // That marks the weapon step as done, although no zzz999 file exists.
    const QByteArray weaponText = readText("weapon.1.85.txt");
    const std::string newWeapons(weaponText.constData(),
                                 static_cast<std::size_t>(weaponText.size()));
    const JournalEntry steps[] = {{JournalEntry::Kind::Put, "weapon.1.85.txt", "zzz999",
                                   newWeapons.size(), contentHash(newWeapons)},
                                  {JournalEntry::Kind::Put, "haste.1.85.txt", "abc123",
                                   newHaste.size(), contentHash(newHaste)}};
    const std::string journal = journalText(steps);
    writeText(".weapon.1.85.txt.journal",
              QByteArray(journal.data(), static_cast<int>(journal.size())));

    start();
    // Old Cloak is gone, which shows that the import was finished before the haste list was read.
    EXPECT_EQ(entries(1250), QStringList({"-- None --", "Cloak of Speed"}));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
    // The message names the file as the system writes paths (backslashes on Windows).
    const std::string shownHaste =
        QDir::toNativeSeparators(QString::fromStdString(haste)).toStdString();
    // Just the haste file is named, because the weapon file needed no more work.
    EXPECT_EQ(prompts.messages[0].text.toStdString(), "A save that was cut short was finished: " +
                                                          shownHaste + " now holds what it wrote.");
    // The journal and the waiting file must both be gone, or the next start would find them again.
    EXPECT_FALSE(QFile::exists(".weapon.1.85.txt.journal"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(hasteTemp)));
}

TEST_F(MainDialogTest, AProfileThatCannotBeWrittenIsReported) {
    startWithSamples();
    const std::string missing = path("no such folder/x.1.85.pro").toStdString();
    currentProfilePath() = missing;
    command(32787);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(prompts.messages[0].text.isEmpty());

    // The shut-down reports it too and still ends.
    window().close();
    EXPECT_FALSE(window().isVisible());
    // One message from the save command and one from closing; a failed write does not keep the
    // window open.
    EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(MainDialogTest, ASaveThatFailsOnTheWayIsReportedAndTheOldProfileStays) {
    startWithSamples();
    // A first save that succeeds gives the failing one an old profile to preserve.
    command(32787);
    ASSERT_TRUE(prompts.messages.empty());
    const QString profile = QString::fromStdString(currentProfilePath());
    const QByteArray before = readText(profile);
    // Hidden files are listed as well, because a file left behind by a save may have a name that
    // begins with a dot.
    const QStringList files = QDir().entryList(QDir::Files | QDir::Hidden);

    type(1002, "23");
    hiltmark::test::FailingFileOperations ops;
    ops.flushError = ENOSPC; // the disk is full
    {
        // The failing operations apply within this block alone, so the checks after it and the end
        // of the test use the real ones.
        const ScopedFileOperations scoped(ops);
        command(32787);
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains("No space left on device"))
        << prompts.messages[0].text.toStdString();
    // The level changed to 23, so a save that had got through would have changed these bytes.
    EXPECT_EQ(readText(profile), before);
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), files);
    // A save that gives up halfway must still close what it opened.
    EXPECT_EQ(ops.openHandles, 0);
}

TEST_F(MainDialogTest, EnterInTheLevelFieldClosesTheWindowAndWritesTheProfile) {
    startWithSamples();
    field(1002)->setFocus();
    type(1002, "23");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent() delivers the key at once and does not take ownership, so the event can live on
    // the stack and the result is there on the next line.
    QApplication::sendEvent(field(1002), &enter);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(lines(readText(path("default.1.85.pro")))[1], "23");
}

TEST_F(MainDialogTest, EscapeAndExitCloseTheWindowAndWriteTheProfile) {
    startWithSamples();
    type(1003, "77");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the class selector and not to the window, so Escape has to pass through a child
    // control first.
    QApplication::sendEvent(combo(1042), &escape);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(lines(readText(path("default.1.85.pro")))[2], "77");

    start();
    // The new window reads the strength the first one saved, which ties the writing and the
    // reading together before the exit command is tried.
    EXPECT_EQ(text(1003), "77");
    type(1003, "88");
    command(57665);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(lines(readText(path("default.1.85.pro")))[2], "88");
}

TEST_F(MainDialogTest, BadWeaponRecordsAreReportedAtStart) {
    // Written as raw text because the record is cut short on purpose; the message has to quote it
    // so that the user can find it.
    writeText(weaponFileName().c_str(), "Broken|1S|3\r\n");
    start();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(prompts.messages[0].text.endsWith("The bad record is: Broken|1S|3"));
}

TEST_F(MainDialogTest, RealWeaponFileGivesTheFiguresOfTheEvaluation) {
    const QString real = QStringLiteral(HILTMARK_SHARED_DATA_DIR) + "/weapon.takp.txt";
    // The real file is not part of every checkout, so its absence skips the test and does not fail
    // it.
    if (!QFile::exists(real)) {
        GTEST_SKIP() << "no shared data";
    }
    ASSERT_TRUE(QFile::copy(real, path("weapon.1.85.txt")));
    start();
    type(1002, "60");
    ASSERT_GT(combo(1032)->count(), 100);
    // The first one-handed weapons offered for each hand, after the first tenth.
    auto pick = [this](int id, const QString& other) {
        QComboBox* box = combo(id);
        // With more than 100 entries the search begins at index 10 or later, past "-- None --",
        // which listed() would report as a missing weapon. A list of 250 entries, for example,
        // begins at 25.
        for (int i = box->count() / 10; i < box->count(); ++i) {
            const Weapon& w = listed(box->itemText(i).toStdString());
            // Two-handers would disable the off hand and one-hand limits could bar a choice; the
            // other hand's weapon is passed over so that two different weapons are rated.
            if (!isTwoHanded(w.type) && w.hand == handEither && box->itemText(i) != other) {
                return box->itemText(i);
            }
        }
        // An empty name means that none was found; the asserts below stop the test before it is
        // used.
        return QString();
    };
    const QString primaryName = pick(1032, QString());
    const QString offName = pick(1033, primaryName);
    ASSERT_FALSE(primaryName.isEmpty());
    ASSERT_FALSE(offName.isEmpty());
    choose(1032, primaryName);
    choose(1033, offName);
    // Built by hand and not taken from the window, so a field the window failed to pass on would
    // show. Level 60 is what was typed, and 110 is the strength the window starts with.
    CharacterProfile warrior;
    warrior.level = 60;
    warrior.str = 110;
    const Weapon& primary = listed(primaryName.toStdString());
    const HandChoice off = HandChoice::holding(listed(offName.toStdString()));
    const Evaluation e = evaluateHands(HandChoice::holding(primary), off, warrior, CalcSettings{});
    EXPECT_GT(e.totalDpm, 0);
    EXPECT_EQ(text(1017), QString::number(e.primaryDpm));
    EXPECT_EQ(text(1023), QString::number(e.offHandDpm));
    EXPECT_EQ(text(1024), QString::number(e.totalDpm));
    EXPECT_EQ(text(1026), QString::number(e.primaryShare) + "%");
    EXPECT_EQ(text(1012), QString::number(primary.damage));
}

} // namespace
} // namespace hiltmark::ui::test
