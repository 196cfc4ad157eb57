#pragma once

// A main window started in a fresh working directory of its own, with the
// weapon and haste files the test writes, driven the way a user drives it:
// entries are chosen and then the handler of the user's action runs, boxes
// and buttons are clicked.

#include "data/haste_file.h"
#include "data/names.h"
#include "data/weapon_file.h"
#include "ui/control_id.h"
#include "ui/main_dialog.h"
#include "ui/scripted_prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hiltmark::ui::test {

// A weapon with every field at its value of a new record but those given.
inline Weapon weapon(const std::string& name, WeaponType type, int damage, int delay,
                     ClassMask usableBy = 0x7f) {
    Weapon w;
    w.name = name;
    w.type = type;
    w.damage = damage;
    w.delay = delay;
    w.usableBy = usableBy;
    w.procName = "No Effect";
    return w;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        currentProfilePath().clear();
    }

    void TearDown() override {
        m_window.reset();
        QDir::setCurrent(m_previousDir);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    void writeWeapons(const std::vector<Weapon>& weapons) {
        std::vector<const Weapon*> pointers;
        for (const Weapon& w : weapons) {
            pointers.push_back(&w);
        }
        ASSERT_TRUE(writeWeaponFile(weaponFileName(), pointers).ok);
    }

    void writeHaste(const std::vector<HasteItem>& items) {
        std::vector<const HasteItem*> pointers;
        for (const HasteItem& i : items) {
            pointers.push_back(&i);
        }
        ASSERT_TRUE(saveHasteItems(hasteFileName(), pointers).ok);
    }

    static void writeText(const QString& name, const QByteArray& content) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QByteArray readText(const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList lines(const QByteArray& text) {
        return QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    }

    // Constructs the window with the command line, runs its opening and shows it.
    MainDialog& start(const QString& commandLine = QString()) {
        m_window = std::make_unique<MainDialog>(commandLine);
        m_window->startUp();
        m_window->show();
        return *m_window;
    }

    MainDialog& window() { return *m_window; }

    template <typename T> T* control(int id) {
        T* found = findControl<T>(m_window.get(), id);
        EXPECT_NE(found, nullptr) << "control " << id;
        return found;
    }

    QComboBox* combo(int id) { return control<QComboBox>(id); }
    QLineEdit* field(int id) { return control<QLineEdit>(id); }
    QString text(int id) { return field(id)->text(); }
    bool enabled(int id) { return control<QWidget>(id)->isEnabled(); }

    QStringList entries(int id) {
        QStringList out;
        QComboBox* box = combo(id);
        for (int i = 0; i < box->count(); ++i) {
            out << box->itemText(i);
        }
        return out;
    }

    // The user picks the entry with that text (exact) from the drop-down.
    void choose(int id, const QString& entry) {
        QComboBox* box = combo(id);
        const int index = box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << "no entry " << entry.toStdString() << " in " << id;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    void chooseClass(const QString& name) { choose(1042, name); }

    // The user types into a number field (each change runs the handler).
    void type(int id, const QString& value) { field(id)->setText(value); }

    void click(int id) { control<QAbstractButton>(id)->click(); }

    void command(int id) {
        QAction* action = control<QAction>(id);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    // Runs the menu command; act works on the modal dialog it opens, which is
    // expected to close as a result.
    void commandWithDialog(int id, const std::function<void(QDialog&)>& act) {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog, &window());
            acted = true;
            act(*dialog);
            if (dialog->isVisible()) {
                dialog->reject();
                ADD_FAILURE() << "the dialog of command " << id << " stayed open";
            }
        });
        command(id);
        EXPECT_TRUE(acted);
    }

    ScriptedPrompter prompts;

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    std::unique_ptr<MainDialog> m_window;
};

} // namespace hiltmark::ui::test
