// The profile reader on any bytes, and its round trip: a profile that reads
// is saved as one that reads back with the same values and is written again
// byte for byte. The class, the skills and the reference's figures come
// through the first save unchanged.
#include "fuzz_support.h"

#include "data/profile_file.h"
#include "engine/text.h"

// One scratch file carries the input through read, save, read, save and read, and each write
// replaces the content before the next read. The first and second readings are compared field by
// field, with numbers matched as generalNumber gives them; the second and third are held to plain
// equality.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hiltmark;
    // Static, so the path is made and registered for removal once, not for every input.
    static const std::string path = fuzz::scratchPath("profile");
    fuzz::writeFile(path, fuzz::bytes(data, size));
    const std::optional<ProfileData> first = readProfileFile(path);
    // Refusing the bytes is a valid outcome, not a broken property.
    if (!first) {
        return 0;
    }

    const std::string saved = profileText(*first);
    fuzz::writeFile(path, saved);
    const std::optional<ProfileData> second = readProfileFile(path);
    // Must come before the comparisons, which dereference second.
    FUZZ_CHECK(second.has_value());
    FUZZ_CHECK(second->classIndex == first->classIndex);
    FUZZ_CHECK(second->settings.suppressBackstab == first->settings.suppressBackstab);
    FUZZ_CHECK(second->settings.suppressBash == first->settings.suppressBash);
    // Two values pass when generalNumber gives the same result for both, even if the doubles
    // themselves differ slightly.
    const auto sameNumber = [](double a, double b) { return generalNumber(a) == generalNumber(b); };
    const CalcSettings& a = first->settings;
    const CalcSettings& b = second->settings;
    FUZZ_CHECK(sameNumber(a.hitChance, b.hitChance) &&
               sameNumber(a.procChanceOneHand, b.procChanceOneHand) &&
               sameNumber(a.procChanceTwoHand, b.procChanceTwoHand) &&
               sameNumber(a.resistChance, b.resistChance) && sameNumber(a.weightMin, b.weightMin) &&
               sameNumber(a.weightMagic, b.weightMagic) && sameNumber(a.weightMax, b.weightMax) &&
               sameNumber(a.backstabReadiness, b.backstabReadiness));
    FUZZ_CHECK(sameNumber(second->profile.haste, first->profile.haste));
    FUZZ_CHECK(second->profile.backstabSkill == first->profile.backstabSkill);
    FUZZ_CHECK(second->profile.doubleAttackSkill == first->profile.doubleAttackSkill);
    FUZZ_CHECK(second->profile.dualWieldSkill == first->profile.dualWieldSkill);
    FUZZ_CHECK(second->profile.weaponSkills == first->profile.weaponSkills);
    FUZZ_CHECK(second->reference.careerDpm == first->reference.careerDpm);

    const std::string savedAgain = profileText(*second);
    // Once this holds, the third read gets the same bytes as the second, so the checks after it
    // show that equal files give equal profiles.
    FUZZ_CHECK(savedAgain == saved);
    fuzz::writeFile(path, savedAgain);
    const std::optional<ProfileData> third = readProfileFile(path);
    FUZZ_CHECK(third.has_value());
    // The level and strength texts are compared only between these two readings, not with the
    // first.
    FUZZ_CHECK(third->levelText == second->levelText && third->strText == second->strText);
    FUZZ_CHECK(third->settings == second->settings);
    FUZZ_CHECK(third->reference == second->reference);
    FUZZ_CHECK(third->profile.hasteItemName == second->profile.hasteItemName);
    return 0;
}
