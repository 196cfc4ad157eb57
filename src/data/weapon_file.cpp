/*
 * Turns lines of 40 fields separated by bars into Weapon values and back. Reading splits a line by
 * its separator positions and converts each field, and good records are moved into the list while
 * bad ones go to the reporter. Writing builds the whole file as one string and hands it to
 * writeFileAtomically. The parser and the line writer each spell out the field order, so a change
 * to one needs the same change in the other.
 */
#include "data/weapon_file.h"

#include "data/line_reader.h"
#include "data/names.h"
#include "engine/text.h"

#include <array>
#include <charconv>
#include <memory>

namespace hiltmark {

namespace {

constexpr int fieldCount = 40;
constexpr char separator = '|';
constexpr std::string_view lineBreak = "\r\n";

bool readFlag(std::string_view field) {
    return !field.empty() && field[0] == 'Y';
}

// The character at position n sets bit n, so "01" gives mask 2. A short field leaves the remaining
// bits clear, and characters past classCount are ignored.
ClassMask readClasses(std::string_view field) {
    ClassMask mask = 0;
    for (int bit = 0; bit < classCount && bit < static_cast<int>(field.size()); ++bit) {
        if (field[static_cast<std::size_t>(bit)] == '1') {
            mask = static_cast<ClassMask>(mask | (1u << bit));
        }
    }
    return mask;
}

void appendInt(std::string& out, long long value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code needs no check.
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), result.ptr);
}

void appendFlag(std::string& out, bool flag) {
    out.push_back(flag ? 'Y' : 'N');
}

} // namespace

std::string badRecordMessage(std::string_view line) {
    std::string message =
        "There appears to be an error in the weapon data file format.  Loading is "
        "continuing.\r\n\r\nThe bad record is: ";
    message.append(line);
    return message;
}

// The separators are counted before the weapon is touched, so a rejected line leaves the caller's
// weapon as it was.
bool parseWeaponRecord(std::string_view line, Weapon& weapon) {
    // The positions of the 39 separators; fields are short, so a plain scan
    // beats a library search per field.
    std::size_t bars[fieldCount - 1];
    int count = 0;
    const char* const text = line.data();
    const std::size_t size = line.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == separator) {
            // A 40th separator is refused here, before it could be stored past the end of bars.
            if (count == fieldCount - 1) {
                return false;
            }
            bars[count++] = i;
        }
    }
    if (count != fieldCount - 1) {
        return false;
    }
    // Field numbers start at 1. In a line that begins "ab|cd|", bars[0] is 2 and bars[1] is 5, so
    // f(2) starts at 3 and is 2 characters long. The view points into the line, which is why texts
    // that are kept are copied into strings.
    const auto f = [&](int number) {
        const std::size_t first = number == 1 ? 0 : bars[number - 2] + 1;
        const std::size_t last = number == fieldCount ? size : bars[number - 1];
        return std::string_view(text + first, last - first);
    };

    // Callers may pass the same object again, even one just moved from; the reset keeps values of
    // an earlier record out of this one.
    weapon = Weapon{};
    weapon.name = std::string(f(1));
    weapon.type = typeFromFileCode(f(2));
    weapon.usableBy = readClasses(f(3));
    weapon.damage = leadingInt32(f(4));
    weapon.delay = leadingInt32(f(5));
    // The file holds a percentage and the weapon a fraction: 25 becomes 0.25, and weaponRecordLine
    // multiplies by 100 again.
    weapon.haste = leadingReal(f(6)) * 0.01;
    weapon.procDamage = leadingInt32(f(7));
    weapon.procDotDamage = leadingInt32(f(8));
    weapon.procDotSeconds = leadingInt32(f(9));
    weapon.procName = std::string(f(10));
    weapon.procMinLevel = leadingInt16(f(11));
    // In the order of fields 12 to 26, from modStr to modHp; weaponRecordLine lists them in the
    // same order.
    std::int16_t* const mods[] = {
        &weapon.modStr,    &weapon.modDex,     &weapon.modAgi,   &weapon.modSta,  &weapon.modInt,
        &weapon.modWis,    &weapon.modCha,     &weapon.modMagic, &weapon.modFire, &weapon.modCold,
        &weapon.modPoison, &weapon.modDisease, &weapon.modMana,  &weapon.modAc,   &weapon.modHp};
    for (int i = 0; i < 15; ++i) {
        *mods[i] = leadingInt16(f(12 + i));
    }
    // An empty hand field keeps the letter of a new record.
    if (!f(27).empty()) {
        weapon.hand = f(27)[0];
    }
    weapon.lore = readFlag(f(28));
    weapon.noLongerDropped = readFlag(f(29));
    weapon.rangeSlot = readFlag(f(30));
    weapon.noDrop = readFlag(f(31));
    weapon.noRent = readFlag(f(32));
    weapon.magic = readFlag(f(33));
    weapon.suppress = readFlag(f(34));
    weapon.allowsBash = readFlag(f(35));
    weapon.hasteSpellSeconds = leadingInt16(f(36));
    weapon.artifact = readFlag(f(37));
    // Fields 38 and 39 are not read. The writer puts fixed text there, so other values in a loaded
    // file do not survive a save.
    weapon.notes = std::string(f(40));
    return true;
}

// The list is emptied before the file is read, so references to its earlier weapons are invalid
// even when nothing can be loaded.
void readWeaponFile(const std::string& path, WeaponList& list, const BadRecordReporter& reporter) {
    list.clear();
    Weapon weapon;
    forEachRecordLine(path, [&](std::string_view line) {
        if (!parseWeaponRecord(line, weapon)) {
            if (reporter) {
                reporter(badRecordMessage(line));
            }
            return;
        }
        // Moving selects the append that stores into blocks. The emptied weapon can serve the next
        // line because parseWeaponRecord resets it first.
        list.append(std::move(weapon));
    });
}

// The calls below follow the field order from 1 to 40, with a separator after every field but the
// last.
std::string weaponRecordLine(const Weapon& weapon) {
    std::string out;
    out.reserve(160 + weapon.name.size() + weapon.procName.size() + weapon.notes.size());
    const auto sep = [&out] { out.push_back(separator); };

    // A name that begins with "//" would make the record a comment and lose
    // the weapon; a leading blank keeps it a record.
    if (hidesLineStart(weapon.name)) {
        out.push_back(' ');
    }
    appendFieldText(out, weapon.name);
    sep();
    // Types without a code are written with an empty code, which reads back
    // as NoType; the record keeps its 40 fields.
    out.append(typeFileCode(weapon.type));
    sep();
    for (int bit = 0; bit < classCount; ++bit) {
        // Lowest bit first, the order readClasses expects.
        out.push_back((weapon.usableBy >> bit) & 1u ? '1' : '0');
    }
    sep();
    appendInt(out, weapon.damage);
    sep();
    appendInt(out, weapon.delay);
    sep();
    out.append(generalNumber(weapon.haste * 100.0));
    sep();
    appendInt(out, weapon.procDamage);
    sep();
    appendInt(out, weapon.procDotDamage);
    sep();
    appendInt(out, weapon.procDotSeconds);
    sep();
    // An empty name is written as the label, and parseWeaponRecord keeps field 10 as it stands, so
    // it reads back as the label's text.
    if (weapon.procName.empty()) {
        out.append(noEffectLabel);
    } else {
        appendFieldText(out, weapon.procName);
    }
    sep();
    appendInt(out, weapon.procMinLevel);
    sep();
    for (const std::int16_t mod :
         {weapon.modStr, weapon.modDex, weapon.modAgi, weapon.modSta, weapon.modInt, weapon.modWis,
          weapon.modCha, weapon.modMagic, weapon.modFire, weapon.modCold, weapon.modPoison,
          weapon.modDisease, weapon.modMana, weapon.modAc, weapon.modHp}) {
        appendInt(out, mod);
        sep();
    }
    // An empty field reads as either hand, so a NUL letter is written as the
    // letter for either hand, and a second save writes the same line.
    const char hand = weapon.hand == '\0' ? handEither : weapon.hand;
    appendFieldText(out, std::string_view(&hand, 1));
    sep();
    // Fields 28 to 35, in the order the parser reads them.
    for (const bool flag : {weapon.lore, weapon.noLongerDropped, weapon.rangeSlot, weapon.noDrop,
                            weapon.noRent, weapon.magic, weapon.suppress, weapon.allowsBash}) {
        appendFlag(out, flag);
        sep();
    }
    appendInt(out, weapon.hasteSpellSeconds);
    sep();
    appendFlag(out, weapon.artifact);
    sep();
    // Fills fields 38 and 39 and ends with the separator before field 40, so the notes follow
    // directly.
    out.append("N|QZQ|");
    appendFieldText(out, weapon.notes);
    return out;
}

std::string weaponFileText(std::span<const Weapon* const> weapons) {
    std::string content;
    content.reserve(weapons.size() * 200);
    for (const Weapon* weapon : weapons) {
        if (weapon == nullptr) {
            // Null entries are left out and produce no line, not even an empty one.
            continue;
        }
        content.append(weaponRecordLine(*weapon));
        content.append(lineBreak);
    }
    return content;
}

WriteResult writeWeaponFile(const std::string& path, std::span<const Weapon* const> weapons) {
    return writeFileAtomically(path, weaponFileText(weapons));
}

} // namespace hiltmark
