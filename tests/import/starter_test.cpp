/*
 * Writes the starter weapon and haste files into temporary folders and compares their bytes with
 * the text the generator functions return for the same input. It then provokes two failures, a
 * missing folder and a blocked haste file, and looks for the failing file's name in the error.
 */
#include "import/starter.h"

#include "data/haste_file.h"
#include "data/names.h"
#include "data/temp_dir.h"
#include "test_records.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hiltmark {
namespace {

using test::anyClassWeapon;
using test::readBytes;
using test::TempDir;

ServerImport someImport() {
    ServerImport imported;
    imported.ok = true;
    imported.weapons.push_back(anyClassWeapon("Frost Blade", WeaponType::OneHandSlash, 10, 30));
    imported.hasteItems.push_back(HasteItem{"Swift Cloak", 0.15, ""});
    imported.hasteItems.push_back(HasteItem{"Quick Sash", 0.4, ""});
    return imported;
}

TEST(StarterFiles, BothFilesAreWrittenAndTheFirstThatFailsIsReported) {
    const ServerImport imported = someImport();
    const Weapon sample = anyClassWeapon("Sample Sword", WeaponType::OneHandSlash, 5, 25);
    const Weapon* samples[] = {&sample};

    // A failed write stops the test here, since the comparisons below read the files back.
    TempDir dir;
    ASSERT_TRUE(writeStarterFiles(dir.path().string(), imported, samples));
    EXPECT_EQ(readBytes(dir.file(weaponFileName())),
              starterWeaponFileText(imported.weapons, samples));
    EXPECT_EQ(readBytes(dir.file(hasteFileName())),
              hasteFileText(starterHasteItems(imported.hasteItems)));

    // A folder that is not there: the weapon file is named and nothing made.
    const std::string missing = dir.file("no such folder");
    const WriteResult noFolder = writeStarterFiles(missing, imported, samples);
    EXPECT_FALSE(noFolder);
    EXPECT_NE(noFolder.error.find(weaponFileName()), std::string::npos) << noFolder.error;

    // The haste file cannot be written: its failure is the result, and the
    // others are not written either.
    TempDir blocked;
    // A directory under the haste file's name blocks the write without relying on permissions,
    // while the folder itself stays writable.
    std::filesystem::create_directory(blocked.file(hasteFileName()));
    const WriteResult noHaste = writeStarterFiles(blocked.path().string(), imported, samples);
    EXPECT_FALSE(noHaste);
    EXPECT_NE(noHaste.error.find(blocked.file(hasteFileName())), std::string::npos)
        << noHaste.error;
    // The folder could have taken the weapon file, so its absence shows that one failure leaves no
    // half-finished pair.
    EXPECT_FALSE(std::filesystem::exists(blocked.file(weaponFileName())));
}

} // namespace
} // namespace hiltmark
