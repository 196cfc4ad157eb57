// The folder-level parts of the safe write against what another program, a
// sync tool or another user can plant in a data folder, two runs at once,
// and rewrites cut short: the lock, the journal, the backup.
#include "data/folder_guard.h"
#include "data/safe_write.h"
#include "data/temporary_files.h"

#include "failing_file_operations.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace hiltmark {
namespace {

namespace fs = std::filesystem;
using test::FailingFileOperations;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A data folder with the weapon and haste files an import writes together,
// a profile, and the new content a killed import leaves complete beside them.
struct DataFolder {
    // Comes before the paths: members are initialised in the order they are declared, and each
    // path below is made by dir.file().
    TempDir dir;
    std::string weapons = dir.file("weapon.1.85.txt");
    std::string haste = dir.file("haste.1.85.txt");
    std::string profile = dir.file("default.1.85.pro");
    // Named after the weapon file because that is the first file in both write() and recover(). A
    // profile saved alone would have its journal at ".default.1.85.pro.journal" instead.
    std::string journal = dir.file(".weapon.1.85.txt.journal");
    // Three blocks and a 7 byte tail, so the content spans several blocks and does not end on a
    // block's edge.
    std::string newWeapons = std::string(3 * writeBlockSize + 7, 'w');
    std::string newHaste = "Quick Sash|40|\r\n";

    // Leaves three entries in the folder. Tests compare entryCount() with 3 after a write or a
    // recovery to see that no temporary file, journal or lock file stayed behind.
    DataFolder() {
        writeBytes(weapons, "old weapons\r\n");
        writeBytes(haste, "old haste\r\n");
        writeBytes(profile, "old profile\r\n");
    }
    // Goes through whatever file operations are in force, so a test can put a ScopedFileOperations
    // around the call to make a step fail or to record the steps.
    WriteResult write() const {
        const FileContent files[] = {{weapons, newWeapons}, {haste, newHaste}};
        return writeFilesTogether(files);
    }
    // Passes the same files in the same order as write(). Recovery takes this list as what the
    // journal may name: an entry for another file gets the whole journal refused.
    std::vector<std::string> recover() const {
        const std::string together[] = {weapons, haste};
        return recoverInterruptedWrites(together);
    }
    // Includes the profile, which write() never touches, so a stray change to it shows here as
    // well.
    bool old() const {
        return readBytes(weapons) == "old weapons\r\n" && readBytes(haste) == "old haste\r\n" &&
               readBytes(profile) == "old profile\r\n";
    }
    // Needs both new texts. One new and one old file is neither taken() nor old(), which is how a
    // half-done import shows.
    bool taken() const { return readBytes(weapons) == newWeapons && readBytes(haste) == newHaste; }

    // What an import killed between its journal and its renames leaves:
    // both temporary files complete, and the journal naming them.
    static JournalEntry put(const std::string& name, const std::string& token,
                            const std::string& content) {
        // Size and hash come from the text passed in, not from the file on disk. A case can
        // therefore change the file afterwards and get an entry that no longer matches it.
        return {JournalEntry::Kind::Put, name, token, content.size(), contentHash(content)};
    }
    std::string temp(const std::string& name, const std::string& token) const {
        return dir.file(temporaryNameFromToken(name, token));
    }
    // Makes the temporary files but only returns the entries, leaving the journal unwritten and
    // the targets old. A case can then alter an entry or a file before plant() writes the journal.
    std::vector<JournalEntry> killedImport() const {
        writeBytes(temp("weapon.1.85.txt", "aaaaaa"), newWeapons);
        writeBytes(temp("haste.1.85.txt", "bbbbbb"), newHaste);
        return {put("weapon.1.85.txt", "aaaaaa", newWeapons),
                put("haste.1.85.txt", "bbbbbb", newHaste)};
    }
    void plant(const std::vector<JournalEntry>& entries) const {
        writeBytes(journal, journalText(entries));
    }
};

// Holds for exactly one note. With no notes, or with two of which the first fits, it is false, so
// a recovery that reports twice fails the test too.
bool startsWith(const std::vector<std::string>& notes, const std::string& text) {
    return notes.size() == 1 && notes[0].starts_with(text);
}

TEST(Journal, ReadsBackWhatItWroteAndNothingCutShort) {
    // One entry of each kind: a Put carries a token, a size and a hash, while a Remove has nothing
    // to put in place and leaves them empty or 0.
    const JournalEntry entries[] = {
        {JournalEntry::Kind::Put, "weapon.1.85.txt", "abc123", 12, 99},
        {JournalEntry::Kind::Remove, "kick_data.txt", "", 0, 0},
    };
    const std::string text = journalText(entries);
    std::vector<JournalEntry> read;
    ASSERT_TRUE(parseJournal(text, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "weapon.1.85.txt");
    EXPECT_EQ(read[0].token, "abc123");
    EXPECT_EQ(read[0].size, 12u);
    EXPECT_EQ(read[0].hash, 99u);
    EXPECT_EQ(read[1].kind, JournalEntry::Kind::Remove);
    // Every shorter text is refused, whichever field it ends in.
    for (std::size_t length = 0; length < text.size(); ++length) {
        // Starts at length 0, so an empty text is refused as well, and stops one byte short of the
        // full text, which parsed above.
        EXPECT_FALSE(parseJournal(text.substr(0, length), read)) << length;
    }
}

TEST(Journal, TemporaryNamesAreDerivedFromTheTargetAndAToken) {
    EXPECT_EQ(temporaryNameFromToken("haste.1.85.txt", "k3x9aa"), ".haste.1.85.txt.k3x9aa.tmp");
    EXPECT_EQ(temporaryToken(".haste.1.85.txt.k3x9aa.tmp", "haste.1.85.txt"), "k3x9aa");
    // Each name breaks one rule: a token in capitals, another target's name, no leading dot, and a
    // token of five characters instead of six. The answer is an empty token.
    for (const std::string name : {".haste.1.85.txt.K3X9AA.tmp", ".weapon.1.85.txt.k3x9aa.tmp",
                                   "haste.1.85.txt.k3x9aa.tmp", ".haste.1.85.txt.k3x9a.tmp"}) {
        EXPECT_EQ(temporaryToken(name, "haste.1.85.txt"), "") << name;
    }
}

#if !defined(_WIN32)
// Each planted journal, or a journal with a planted file beside it, is left
// as it is and reported by name; no file changes. The first row is the
// journal a killed import leaves, which is finished.
TEST(Journal, OnlyTheWriteThatMadeItIsFinished) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly's file system makes no hard links";
#endif
    // Shared by all cases, unlike the DataFolder, which is made anew for each. What a case puts
    // here is not in the count of the data folder's entries.
    TempDir outside;
    const std::string notes = outside.file("notes.txt");
    struct Case {
        const char* what;
        std::function<void(DataFolder&)> plant;
    };
    const std::vector<Case> cases = {
        {"the journal of a killed import", [](DataFolder& f) { f.plant(f.killedImport()); }},
        {"the old form with full paths",
         [](DataFolder& f) {
             const std::string temp = f.dir.file(".default.1.85.pro.abcdef.tmp");
             writeBytes(temp, "planted");
             // The zero bytes are added as single characters. Written as string literals they
             // would add nothing, since a literal ends at its first zero byte.
             writeBytes(f.journal, f.profile + '\0' + temp + '\0');
         }},
        {"a file the import does not write",
         [](DataFolder& f) {
             // The added entry is sound in itself: its temporary file exists and has the size and
             // hash named. What is wrong is that recover() does not list the profile among its
             // files.
             std::vector<JournalEntry> entries = f.killedImport();
             writeBytes(f.temp("default.1.85.pro", "cccccc"), "planted");
             entries.push_back(DataFolder::put("default.1.85.pro", "cccccc", "planted"));
             f.plant(entries);
         }},
        {"a file outside the folder",
         [&](DataFolder& f) {
             writeBytes(notes, "my notes");
             writeBytes(outside.file(".notes.txt.cccccc.tmp"), "planted");
             std::vector<JournalEntry> entries = f.killedImport();
             // The name is a full path. Joining a folder and an absolute path with std::filesystem
             // gives the absolute path alone, so following this entry could reach out of the data
             // folder.
             entries.push_back(DataFolder::put(notes, "cccccc", "planted"));
             f.plant(entries);
         }},
        {"a name with a folder in it",
         [](DataFolder& f) {
             std::vector<JournalEntry> entries = f.killedImport();
             // Leads to the same haste file, but is not the bare name that an entry has to hold.
             entries[1].name = "./haste.1.85.txt";
             f.plant(entries);
         }},
        {"a temporary file that is a link",
         [&](DataFolder& f) {
             const std::vector<JournalEntry> entries = f.killedImport();
             const std::string temp = f.temp("haste.1.85.txt", "bbbbbb");
             // The complete content moves to notes and a link takes its place. Read through the
             // link, size and hash still match, so the refusal has to come from looking at the
             // name itself.
             fs::rename(temp, notes);
             fs::create_symlink(notes, temp);
             f.plant(entries);
         }},
        {"a temporary file with a second name",
         [&](DataFolder& f) {
             const std::vector<JournalEntry> entries = f.killedImport();
             // The second name changes neither content, size nor hash; the file's link count of 2
             // is the difference. Renamed into place, the haste file would still be shared with a
             // name outside the folder.
             fs::create_hard_link(f.temp("haste.1.85.txt", "bbbbbb"), outside.file("second"));
             f.plant(entries);
         }},
        {"a partial temporary file",
         [](DataFolder& f) {
             const std::vector<JournalEntry> entries = f.killedImport();
             // Keeps the first 100 bytes, while the entry has the size and hash of the whole text.
             writeBytes(f.temp("weapon.1.85.txt", "aaaaaa"), f.newWeapons.substr(0, 100));
             f.plant(entries);
         }},
        {"a link at a target's name",
         [&](DataFolder& f) {
             const std::vector<JournalEntry> entries = f.killedImport();
             // The old haste file moves out and is linked back, so it still reads "old haste".
             // Here the temporary files and the journal are in order, and the target is what stops
             // the recovery.
             fs::rename(f.haste, notes);
             fs::create_symlink(notes, f.haste);
             f.plant(entries);
         }},
        {"a journal that is a link",
         [&](DataFolder& f) {
             const std::vector<JournalEntry> entries = f.killedImport();
             // The text behind the link is a valid journal that would be finished if it lay in the
             // folder as a plain file.
             writeBytes(outside.file("journal"), journalText(entries));
             fs::create_symlink(outside.file("journal"), f.journal);
         }},
        {"a journal cut short",
         [](DataFolder& f) {
             const std::string text = journalText(f.killedImport());
             // One byte less is enough to refuse the whole journal, although both temporary files
             // are complete.
             writeBytes(f.journal, text.substr(0, text.size() - 1));
         }},
        {"a step done that is not what it wrote",
         [](DataFolder& f) {
             std::vector<JournalEntry> entries = f.killedImport();
             // A missing temporary file can mean that its rename was already done, but then the
             // target must hold the new content. Here weapons still has the old text, so the
             // entry's size and hash do not fit it.
             fs::remove(f.temp("weapon.1.85.txt", "aaaaaa"));
             f.plant(entries);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder f;
        c.plant(f);
        // Counted after planting, so the journal, the temporary files and any planted link are
        // part of the number that recovery must leave unchanged.
        const std::size_t entries = f.dir.entryCount();
        const std::vector<std::string> said = f.recover();
        // The case is told by its address, so the row that succeeds must stay first in the table.
        // A row put before it would be expected to finish its journal.
        if (&c == &cases.front()) {
            EXPECT_TRUE(f.taken());
            EXPECT_TRUE(startsWith(said, "A save that was cut short was finished: " + f.weapons +
                                             " and " + f.haste))
                << testing::PrintToString(said);
            // Both temporary files were renamed onto their targets and the journal is gone, which
            // leaves the three data files.
            EXPECT_EQ(f.dir.entryCount(), 3u);
            continue;
        }
        EXPECT_TRUE(startsWith(said, "The journal " + f.journal + " was left alone: "))
            << testing::PrintToString(said);
        EXPECT_EQ(readBytes(f.profile), "old profile\r\n");
        // A journal is taken whole or not at all. In the cases with a third, foreign entry the
        // haste entry is valid, and going entry by entry would already have put the new haste file
        // in place.
        EXPECT_NE(readBytes(f.haste), f.newHaste);
        // symlink_status looks at the name itself, so in the case of the linked journal it is the
        // link that must still be there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(f.journal)));
        EXPECT_EQ(f.dir.entryCount(), entries) << "nothing moved, nothing removed";
        // Only some cases make this file. In the one with the full path, "planted" here would mean
        // that the entry was followed out of the folder.
        if (fs::exists(notes)) {
            EXPECT_NE(readBytes(notes), "planted");
        }
        // Clears the shared file for the next case. Removing a name that does not exist is no
        // error, so cases that never made it need no check.
        fs::remove(notes);
    }
}

TEST(Journal, AFileSavedAloneNeverFinishesOne) {
    // A profile is always saved alone, so no journal beside it is its own.
    DataFolder f;
    // The temporary file and its entry agree in token, size and hash, so nothing about the content
    // explains the refusal: it comes from the file being recovered alone.
    const std::string temp = f.temp("default.1.85.pro", "cccccc");
    writeBytes(temp, "planted");
    writeBytes(f.dir.file(".default.1.85.pro.journal"),
               journalText(std::vector{DataFolder::put("default.1.85.pro", "cccccc", "planted")}));
    const std::vector<std::string> said = recoverInterruptedWrites(f.profile);
    EXPECT_TRUE(
        startsWith(said, "The journal " + f.dir.file(".default.1.85.pro.journal") + " was left"))
        << testing::PrintToString(said);
    EXPECT_TRUE(f.old());
    EXPECT_TRUE(fs::exists(temp));
}

// Runs work in a child process; the parent carries on at once. wait() gives
// the child's exit status.
class Child {
public:
    // The child leaves with _exit, so destructors of the objects it copied from the parent do not
    // run and the parent's TempDir folders stay. A failed EXPECT in the child does not reach the
    // parent; what crosses over is the exit status.
    explicit Child(const std::function<int()>& work) {
        m_pid = fork();
        if (m_pid == 0) {
            _exit(work());
        }
    }
    void signal(int number) const { ::kill(m_pid, number); }
    // Reaps the child, so call it once. A child ended by a signal gives 128 plus the signal's
    // number, as shells do: SIGTERM is 15, which gives 143.
    int wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
};

// A child that holds the folder's lock until the parent lets go of it.
class LockHolder {
public:
    // Returns after the child has reported on its lock, so a test can count on the folder being
    // held from the next line on. The pipes must exist before the fork, because the child uses its
    // inherited copies of them.
    explicit LockHolder(const fs::path& folder) {
        if (pipe(m_ready) != 0 || pipe(m_release) != 0) {
            ADD_FAILURE() << "no pipe";
        }
        m_child = std::make_unique<Child>([this, folder] {
            // Lives until the function returns, which is after the read below. The lock is thus
            // let go by its destructor, before Child ends the process with _exit.
            const FolderLock lock(folder);
            char c = lock.held() ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(m_ready[1], &c, 1);
            // Blocks until release() writes its byte. The value read does not matter.
            n = ::read(m_release[0], &c, 1);
            return 0;
        });
        char c = 0;
        // Waits for the child's answer. Without it the test could try its own write before the
        // child had the lock.
        EXPECT_EQ(::read(m_ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
    }
    // Waits for the child to end, so the lock is free when this returns. Dropping m_child makes a
    // second call do nothing, which lets the destructor call it after a test already has.
    void release() {
        if (m_child) {
            const char c = 'x';
            [[maybe_unused]] ssize_t n = ::write(m_release[1], &c, 1);
            m_child->wait();
            m_child.reset();
        }
    }
    // Releases before closing, since release() still writes into one of the pipes.
    ~LockHolder() {
        release();
        for (const int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]}) {
            ::close(fd);
        }
    }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    std::unique_ptr<Child> m_child;
};

class ShortLockWait {
public:
    // Writers that find the folder locked give up after 150 ms instead of 5 seconds. The
    // destructor sets 5000 ms whatever the wait was before, so these objects should not be nested.
    ShortLockWait() { setFolderLockWait(std::chrono::milliseconds(150)); }
    ~ShortLockWait() { setFolderLockWait(std::chrono::milliseconds(5000)); }
};

TEST(FolderLock, ASecondWriterWaitsThenSaysTheFolderIsBusyAndRecoveryLeavesALiveWrite) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork for a second writer, nor flock to keep it out";
#endif
    const ShortLockWait shortWait;
    DataFolder f;
    f.plant(f.killedImport()); // as the live writer is between its renames
    LockHolder holder(f.dir.path());
    // The profile is not part of the planted import, yet its save is refused too: the lock covers
    // the folder and not single files.
    const WriteResult saved = writeFileAtomically(f.profile, "new profile\r\n");
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error.find("its folder " + f.dir.path().string() + " is busy"),
              std::string::npos)
        << saved.error;
    EXPECT_FALSE(f.write());
    // The journal on disk is one that recovery would finish, but the held lock marks it as a live
    // writer's. Recovery neither touches it nor reports anything.
    EXPECT_TRUE(f.recover().empty());
    EXPECT_TRUE(f.old());
    EXPECT_TRUE(fs::exists(f.journal));

    holder.release();
    // Nothing on disk was changed since the call above. With the lock gone, the same journal now
    // counts as interrupted and is finished, with one note.
    EXPECT_EQ(f.recover().size(), 1u);
    EXPECT_TRUE(f.taken());
    EXPECT_TRUE(writeFileAtomically(f.profile, "new profile\r\n"));
    EXPECT_FALSE(fs::exists(f.dir.file(".hiltmark.lock"))) << "the lock file goes with the lock";
}

TEST(FolderLock, TwoWritesAtOnceEndAsOneAfterTheOther) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork for a second writer, nor flock to keep it out";
#endif
    DataFolder f;
    const std::string otherWeapons(2 * writeBlockSize + 3, 'x');
    const std::string otherHaste = "Swift Cloak|15|\r\n";
    // Which child gets the lock first differs from run to run, so several rounds are tried. Each
    // starts from what the round before left.
    for (int round = 0; round < 10; ++round) {
        Child first([&] { return f.write() ? 0 : 1; });
        Child second([&] {
            const FileContent files[] = {{f.weapons, otherWeapons}, {f.haste, otherHaste}};
            return writeFilesTogether(files) ? 0 : 1;
        });
        // Both succeed: the one that comes second waits for the lock instead of failing.
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
        const bool others =
            readBytes(f.weapons) == otherWeapons && readBytes(f.haste) == otherHaste;
        // Either pair may win, but weapons and haste must come from the same writer. Weapons from
        // one and haste from the other fails both tests.
        EXPECT_TRUE(f.taken() || others) << round;
        EXPECT_EQ(f.dir.entryCount(), 3u);
    }
}

TEST(FolderLock, ALinkAtTheLockFileNameIsRefusedAndALeftOneIsTaken) {
    DataFolder f;
    TempDir outside;
    writeBytes(outside.file("target"), "untouched");
    // The link leads to an existing file, so opening it by name would work. The save has to notice
    // the link and name the lock file in its error.
    fs::create_symlink(outside.file("target"), f.dir.file(".hiltmark.lock"));
    const WriteResult saved = writeFileAtomically(f.profile, "new");
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error.find(".hiltmark.lock"), std::string::npos) << saved.error;
    EXPECT_EQ(readBytes(outside.file("target")), "untouched");
    EXPECT_TRUE(f.old());

    // A lock file a killed run left holds nobody's lock.
    fs::remove(f.dir.file(".hiltmark.lock"));
    writeBytes(f.dir.file(".hiltmark.lock"), "");
    EXPECT_TRUE(writeFileAtomically(f.profile, "new"));
}

// The kill comes from the seam at the second write into the file rewritten
// in place, as a crash would.
void killedRewrite(const std::string& target, const std::string& content) {
    // Leaves the target half rewritten with its backup still there. The failed creation makes the
    // save fall back to writing in place, and SIGKILL cannot be caught, so no cleanup runs. The
    // content must need at least two writes, or the kill never comes.
    Child([&] {
        FailingFileOperations ops;
        ops.createError = EACCES; // the folder takes no new file
        // Keeps its own count, which starts once a file is open for overwriting, so earlier writes
        // such as the backup's are left out. The hook runs before the write: the first one goes
        // through and the child dies ahead of the second.
        ops.beforeWrite = [&ops, written = 0](int) mutable {
            if (ops.overwrites > 0 && ++written == 2) {
                ::raise(SIGKILL);
            }
        };
        const ScopedFileOperations scoped(ops);
        writeFileAtomically(target, content);
        return 0;
    }).wait();
}

// Each backup test keeps its backups in a state folder of its own: tests
// run side by side, and one's file removed may give its inode to another's.
class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_STATE_HOME");
        // Copied into a string because setenv may invalidate what getenv returned. An unset
        // variable is kept apart from one set to an empty text, so TearDown can restore either.
        m_old = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_STATE_HOME", m_state.file("state").c_str(), 1);
    }
    void TearDown() override {
        if (m_old) {
            ::setenv("XDG_STATE_HOME", m_old->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
    }

private:
    // A new fixture object is made for each test, so each starts with a state folder that holds no
    // backups. Children made by fork inherit the variable and use the same folder.
    TempDir m_state;
    std::optional<std::string> m_old;
};

TEST_F(Backup, IsPutBackOnlyOverTheRewriteItGuards) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork to kill a rewrite";
#endif
    const std::string content(3 * writeBlockSize, 'n');
    struct Case {
        const char* what;
        // What happens between the killed rewrite and the next start.
        std::function<void(DataFolder&)> meanwhile;
        // An empty text stands for the old content here, so a case cannot use it to expect an
        // empty file.
        std::string after; // what the file holds then ("" for the old content)
    };
    const std::vector<Case> cases = {
        {"nothing", [](DataFolder&) {}, ""},
        {"a crash that kept part of a block",
         [](DataFolder& f) { fs::resize_file(f.weapons, 1000); }, ""},
        {"another program edits the file",
         [](DataFolder& f) { writeBytes(f.weapons, "edited elsewhere\r\n"); },
         "edited elsewhere\r\n"},
        {"a whole save through a link to the folder",
         [](DataFolder& f) {
             // The link is made beside the data folder, not in it, and fs::remove below takes away
             // the link and not the folder it leads to.
             const fs::path alias = f.dir.path().string() + "-alias";
             fs::create_directory_symlink(f.dir.path(), alias);
             EXPECT_TRUE(writeFileAtomically((alias / "weapon.1.85.txt").string(), "newer\r\n"));
             fs::remove(alias);
         },
         "newer\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder f;
        killedRewrite(f.weapons, content);
        // Shows that the killed child really damaged the file. Otherwise the first case would pass
        // even if no rewrite had begun.
        ASSERT_NE(readBytes(f.weapons), "old weapons\r\n");
        c.meanwhile(f);
        const std::vector<std::string> said = recoverInterruptedWrites(f.weapons);
        EXPECT_EQ(readBytes(f.weapons), c.after.empty() ? "old weapons\r\n" : c.after);
        // Recovery gives one note both when it puts the old content back and when it leaves the
        // other program's edit alone. After a whole save it has nothing to say. The text is made a
        // std::string because comparing two char pointers would compare addresses.
        EXPECT_EQ(said.size(),
                  c.what == std::string("a whole save through a link to the folder") ? 0u : 1u)
            << testing::PrintToString(said);
        // A backup is dealt with once, also when it was not put back. If it stayed, a later start
        // could report it again.
        EXPECT_TRUE(recoverInterruptedWrites(f.weapons).empty()) << "the backup is gone";
    }
}

TEST_F(Backup, ALinkAtItsNameIsReplacedNotWrittenThrough) {
    DataFolder f;
    TempDir outside;
    writeBytes(outside.file("victim"), "untouched");
    // The backup's path follows from the file's identity, so the test can know it and plant a link
    // there before any backup is made.
    const fs::path backup = backupPathOf(identityOf(f.weapons));
    fs::create_directories(backup.parent_path());
    fs::remove(backup);
    fs::create_symlink(outside.file("victim"), backup);
    FailingFileOperations ops;
    // Forces the rewrite in place, the way of saving that makes a backup. No hook kills it here,
    // so it runs to its end and removes the backup.
    ops.createError = EACCES;
    {
        const ScopedFileOperations scoped(ops);
        ASSERT_TRUE(writeFileAtomically(f.weapons, "new weapons\r\n"));
    }
    EXPECT_EQ(readBytes(f.weapons), "new weapons\r\n");
    EXPECT_EQ(readBytes(outside.file("victim")), "untouched");
    // Looks at the name itself. A plain exists() would follow a link that was left behind and
    // answer for the file it leads to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));
}

TEST_F(Backup, OneWhoseFileIsGoneIsDropped) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork to kill a rewrite";
#endif
    DataFolder f;
    // Taken while the file still exists, as its backup can no longer be found through the file
    // once that is removed.
    const FileIdentity gone = identityOf(f.haste);
    killedRewrite(f.haste, std::string(3 * writeBlockSize, 'n'));
    ASSERT_TRUE(fs::exists(backupPathOf(gone)));
    fs::remove(f.haste);
    // The next backup made clears the ones that guard nothing.
    killedRewrite(f.weapons, std::string(3 * writeBlockSize, 'n'));
    // If the weapon file's identity equals that of the removed one, the backup at this path is the
    // weapon file's own and may exist.
    EXPECT_TRUE(!fs::exists(backupPathOf(gone)) || identityOf(f.weapons) == gone);
    // Clearing must spare the backup just made: the weapon file was cut short too and still gets
    // its old content back.
    recoverInterruptedWrites(f.weapons);
    EXPECT_EQ(readBytes(f.weapons), "old weapons\r\n");
}

TEST_F(Backup, TheStartsRecoveryDropsOnesWhoseFileIsGoneAndNoOtherFile) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork to kill a rewrite";
#endif
    DataFolder f;
    const FileIdentity gone = identityOf(f.haste);
    killedRewrite(f.haste, std::string(3 * writeBlockSize, 'n'));
    const fs::path backup = backupPathOf(gone);
    ASSERT_TRUE(fs::exists(backup));
    // Beside it, what is not the program's own: another file, and a link to
    // a copy of a backup kept elsewhere.
    const std::string unique = std::to_string(::getpid()) + "-" + f.dir.path().filename().string();
    const fs::path planted = backup.parent_path() / ("planted-" + unique + ".backup");
    const fs::path linked = backup.parent_path() / ("linked-" + unique + ".backup");
    TempDir outside;
    writeBytes(planted.string(), "not a backup");
    // A byte for byte copy of a backup whose file is about to go. Its content alone would make it
    // one to drop, so what keeps it is that the name is a link.
    writeBytes(outside.file("copy.backup"), readBytes(backup.string()));
    fs::create_symlink(outside.file("copy.backup"), linked);

    fs::remove(f.haste);
    // A start that writes nothing, in a folder with nothing to recover.
    EXPECT_TRUE(recoverInterruptedWrites(f.profile).empty());
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(readBytes(planted.string()), "not a backup");
    // Both are checked, the link and the copy behind it, since a removal could hit either one.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linked)));
    EXPECT_TRUE(fs::exists(outside.file("copy.backup")));
    fs::remove(planted);
    fs::remove(linked);
}

TEST(SignalTable, TheLockFilesProbeLeavesNothingAfterASignal) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork or signals";
#endif
    TempDir dir;
    for (int round = 0; round < 40; ++round) {
        Child child([&] {
            installInterruptCleanup();
            // Takes and drops the lock without pause until the signal ends the process. The return
            // below is never reached; it gives the lambda the int result that Child asks for.
            for (;;) {
                const FolderLock lock(dir.path());
            }
            return 0;
        });
        // At a different point of the loop each round: about one signal in
        // five comes while the probe exists.
        ::usleep(static_cast<useconds_t>(5000 + 1013 * round));
        // The delay before it grows from 5000 microseconds in round 0 to 5000 + 1013 * 39 = 44507
        // in the last.
        child.signal(SIGTERM);
        EXPECT_EQ(child.wait(), 128 + SIGTERM);
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            // Only a left probe counts as a failure. The lock file itself may remain, since the
            // signal can come while the lock is held, and the removal below gives the next round
            // an empty folder.
            EXPECT_FALSE(name.starts_with(".hiltmark.lock.") && name.ends_with(".tmp"))
                << round << ": " << name;
            fs::remove(entry.path());
        }
    }
}

TEST(SignalTable, AFileIsEnteredBeforeASignalCanComeAfterItsCreation) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork nor signals";
#endif
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        DataFolder f;
        Child child([&] {
            // Installed in the child, so the test process keeps its own signal handling.
            installInterruptCleanup();
            FailingFileOperations ops;
            // Raised inside createNew, before the caller has even learned that its file was made.
            // A file entered for cleanup only after that return would stay behind and show in the
            // count of entries.
            ops.afterCreate = [signal](const std::string&) { ::raise(signal); };
            const ScopedFileOperations scoped(ops);
            writeFileAtomically(f.profile, "new");
            return 0;
        });
        EXPECT_EQ(child.wait(), 128 + signal);
        EXPECT_TRUE(f.old());
        EXPECT_EQ(f.dir.entryCount(), 3u);
    }
}

TEST(SignalTable, ASignalDuringTheRenamesWaitsForThem) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "WebAssembly has no fork nor signals";
#endif
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        DataFolder f;
        Child child([&] {
            installInterruptCleanup();
            FailingFileOperations ops;
            // Before the second rename the weapon file is already new and the haste file still
            // old, the point where stopping would leave a mixed pair.
            ops.beforeRename = [signal](int n) {
                if (n == 2) {
                    ::raise(signal);
                }
            };
            const ScopedFileOperations scoped(ops);
            return f.write() ? 0 : 1;
        });
        // The child ends by the signal and not with the 0 of a finished write, so the signal was
        // held back and not lost.
        EXPECT_EQ(child.wait(), 128 + signal);
        EXPECT_TRUE(f.taken());
        EXPECT_EQ(f.dir.entryCount(), 3u);
    }
}
#endif

TEST(SignalTable, TwoEntriesTakeTwoSlots) {
    TempDir dir;
    const std::string a = dir.file(".a.txt.abcdef.tmp");
    const std::string b = dir.file(".b.txt.abcdef.tmp");
    writeBytes(a, "x");
    writeBytes(b, "x");
    // These objects are given files that already exist. If the second took the first one's slot,
    // removeTemporaryFiles() would leave a behind.
    TemporaryFile first(a);
    TemporaryFile second(b);
    removeTemporaryFiles();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
}

TEST(WriteTogether, AFailedFillLeavesEveryFileOldAndEveryHandleClosedOnce) {
    struct Case {
        const char* what;
        std::function<void(FailingFileOperations&)> fail;
    } cases[] = {
        {"the first file's write", [](FailingFileOperations& ops) { ops.writeError = ENOSPC; }},
        {"the second file's write",
         [](FailingFileOperations& ops) {
             // The leading dot picks the temporary file, such as ".haste.1.85.txt.k3x9aa.tmp", and
             // not the target. The error is set as that file is created, after the weapon file's
             // turn, so the second file's write is the one to fail.
             ops.beforeCreate = [&ops](const std::string& path) {
                 if (path.find(".haste") != std::string::npos) {
                     ops.writeError = ENOSPC;
                 }
             };
         }},
        {"a flush", [](FailingFileOperations& ops) { ops.flushError = EIO; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder f;
        FailingFileOperations ops;
        c.fail(ops);
        WriteResult result;
        {
            const ScopedFileOperations scoped(ops);
            result = f.write();
        }
        EXPECT_FALSE(result);
        EXPECT_TRUE(f.old());
        // A handle left open would make this positive and one closed twice would make it negative.
        EXPECT_EQ(ops.openHandles, 0);
        EXPECT_EQ(f.dir.entryCount(), 3u);
    }
}

TEST(WriteTogether, TheRenamesAreOnTheDiskBeforeTheJournalGoesAndOneFileKeepsNone) {
    DataFolder f;
    FailingFileOperations ops;
    {
        const ScopedFileOperations scoped(ops);
        ASSERT_TRUE(f.write());
    }
    // Gives a step's position in the record, or the size of the record if it never happened. A
    // missing rename of the haste file therefore fails the check that it comes before the
    // journal's removal.
    const auto at = [&](const std::string& step) {
        return std::find(ops.steps.begin(), ops.steps.end(), step) - ops.steps.begin();
    };
    const auto renamed = at("rename " + f.haste);
    const auto gone = at("remove " + f.journal);
    EXPECT_LT(at("rename " + f.weapons), renamed);
    // An ASSERT, since the search below runs from one position to the other and needs them in this
    // order.
    ASSERT_LT(renamed, gone);
    // The order looked for is rename weapons, rename haste, sync the folder, remove the journal.
    // With the journal gone before the sync, a power cut could lose a rename and leave nothing to
    // finish it from.
    EXPECT_NE(std::find(ops.steps.begin() + renamed, ops.steps.begin() + gone,
                        "sync " + f.dir.path().string()),
              ops.steps.begin() + gone)
        << testing::PrintToString(ops.steps);

    FailingFileOperations single;
    {
        const ScopedFileOperations scoped(single);
        const FileContent one[] = {{f.profile, "new"}};
        ASSERT_TRUE(writeFilesTogether(one));
    }
    // The one rename is the profile's own. A journal moved into place in the same way would add a
    // second.
    EXPECT_EQ(std::count_if(single.steps.begin(), single.steps.end(),
                            [](const std::string& step) { return step.starts_with("rename"); }),
              1)
        << testing::PrintToString(single.steps);
}

TEST(WriteTogether, FilesInTwoFoldersAreWrittenOneByOneBothOrNeitherAndBothFoldersSynced) {
    DataFolder f;
    TempDir other;
    const std::string haste = other.file("haste.1.85.txt");
    writeBytes(haste, "old haste\r\n");
    const FileContent files[] = {{f.weapons, f.newWeapons}, {haste, f.newHaste}};
    FailingFileOperations ops;
    {
        const ScopedFileOperations scoped(ops);
        ASSERT_TRUE(writeFilesTogether(files));
    }
    EXPECT_EQ(readBytes(f.weapons), f.newWeapons);
    EXPECT_EQ(readBytes(haste), f.newHaste);
    // Each rename is made lasting by a sync of its own folder, so a sync of the first folder alone
    // would not cover the haste file.
    for (const fs::path& folder : {f.dir.path(), other.path()}) {
        EXPECT_NE(std::find(ops.steps.begin(), ops.steps.end(), "sync " + folder.string()),
                  ops.steps.end())
            << folder;
    }

    // The second failing puts the first back.
    writeBytes(f.weapons, "old weapons\r\n");
    writeBytes(haste, "old haste\r\n");
    // Runs before createNew looks at createError, so the very creation that triggers it fails. As
    // the error is set anew each time, later creations in that folder fail too, while those in the
    // first folder go through.
    ops.beforeCreate = [&](const std::string& path) {
        if (fs::path(path).parent_path() == other.path()) {
            ops.createError = ENOSPC;
        }
    };
    {
        const ScopedFileOperations scoped(ops);
        EXPECT_FALSE(writeFilesTogether(files));
    }
    // The weapon file comes first and its folder takes new files, so the old text here means that
    // it was put back after the haste file failed.
    EXPECT_EQ(readBytes(f.weapons), "old weapons\r\n");
    EXPECT_EQ(readBytes(haste), "old haste\r\n");
}

} // namespace
} // namespace hiltmark
