#include "data/file_path.h"
#include "data/names.h"
#include "data/profile_file.h"
#include "data/safe_write.h"
#include "data/weapon_file.h"
#include "data/weapon_list.h"

#include "temp_dir.h"
#include "test_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace hiltmark {
namespace {

namespace fs = std::filesystem;
using test::anyClassWeapon;
using test::TempDir;

// A user folder named as on a Windows machine of Zoë's, and a profile named
// in another script: the files get exactly these names on disk, and are read
// back from them. The expected names are written as Unicode escapes, apart
// from the UTF-8 bytes the program passes around.
TEST(FilePath, DataFilesInFoldersAndNamesOutsideAscii) {
    TempDir dir;
    const std::string folder = dir.file("Zo\xC3\xAB"); // Zoë
    const auto in = [&folder](const std::string& name) {
        return utf8FromPath(pathFromUtf8(folder) / pathFromUtf8(name));
    };
    const std::string profile = in("\xD0\x91\xD0\xBE\xD0\xB9.1.85.pro"); // Бой
    const std::string hidden = in("_\xE6\x88\xA6\xE9\x97\x98.1.85.pro"); // 戦闘
    const fs::path onDisk = dir.path() / u8"Zo\u00EB";
    ASSERT_TRUE(fs::create_directory(pathFromUtf8(folder)));
    ASSERT_TRUE(fs::is_directory(onDisk));

    const std::string weapons = in(weaponFileName());
    const Weapon sword = anyClassWeapon("Iron Longsword", WeaponType::OneHandSlash, 8, 30);
    const Weapon maul = anyClassWeapon("Great Maul", WeaponType::TwoHandBlunt, 30, 45);
    const std::vector<const Weapon*> one{&sword};
    const std::vector<const Weapon*> two{&sword, &maul};
    ASSERT_TRUE(writeWeaponFile(weapons, one));
    // The second save replaces the first through a temporary file beside it.
    const WriteResult replaced = writeWeaponFile(weapons, two);
    ASSERT_TRUE(replaced) << replaced.error;
    WeaponList list;
    readWeaponFile(weapons, list, [](const std::string& m) { ADD_FAILURE() << m; });
    EXPECT_EQ(list.count(), 2u);

    ProfileData data;
    data.classIndex = 3;
    data.levelText = "50";
    ASSERT_TRUE(writeProfileFile(profile, data));
    EXPECT_TRUE(fs::exists(onDisk / u8"\u0411\u043E\u0439.1.85.pro"));
    const auto read = readProfileFile(profile);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->levelText, "50");

    EXPECT_TRUE(renameWithoutReplacing(profile, hidden));
    EXPECT_TRUE(fs::exists(onDisk / u8"_\u6226\u95D8.1.85.pro"));
    EXPECT_FALSE(fs::exists(onDisk / u8"\u0411\u043E\u0439.1.85.pro"));

    // The names read back from the folder are the UTF-8 texts they were made from.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(onDisk)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"_\xE6\x88\xA6\xE9\x97\x98.1.85.pro", weaponFileName()}));
}

} // namespace
} // namespace hiltmark
