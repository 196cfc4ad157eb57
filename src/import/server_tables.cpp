/*
 * Turns a game server's exported item and spell tables into weapons and haste items, and can add
 * the zones where weapon-type items are found. The spell table is read first, whole, into a map,
 * because item rows look up their worn and proc effects in it. TableReader finds columns by header
 * name, converts a row into buffers it reuses, and hands them to a visitor, which must copy what
 * it keeps. A bad row becomes a report and reading goes on, while a missing column or a failed
 * read gives an error text that stops the work and discards what was gathered.
 */
#include "import/server_tables.h"

#include "data/file_path.h"
#include "data/line_reader.h"
#include "engine/codepage.h"
#include "engine/labels.h"
#include "engine/text.h"
#include "import/spell_rules.h"
#include "import/tsv_reader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace hiltmark {

namespace {

// A column the import needs. A row whose key column is NULL cannot be read;
// elsewhere NULL counts as no value: 0, or an empty text.
struct Column {
    // A view, not a copy, so the text must live as long as the column. String literals do, and so
    // do the static names in spellColumns.
    std::string_view name;
    bool key = false;
};

// The item table's columns, numbers first; the enumerators index them.
enum ItemColumn : std::size_t {
    ItemId,
    ItemClass,
    ItemType,
    Damage,
    Delay,
    Classes,
    Slots,
    NoDrop,
    NoRent,
    Magic,
    ModFirst, // astr ... hp, in the order of the weapon's fifteen modifications
    WornType = ModFirst + 15,
    WornEffect,
    WornLevel,
    ProcEffect,
    ProcType,
    ProcLevel,
    // Columns before this one are read as whole numbers, those from here on as texts. A text's
    // place in RowTexts is its enumerator less this count: with 31 numbers, ItemName (31) is text
    // 0 and ItemLore (32) is text 1.
    ItemNumberCount,
    ItemName = ItemNumberCount,
    ItemLore,
    ItemColumnCount
};

// Must follow ItemColumn entry by entry. The array bound rejects a surplus entry, but a missing
// one would leave an empty name at the end and two swapped ones would go unnoticed by the
// compiler.
constexpr Column itemColumns[ItemColumnCount] = {
    {"id", true},  {"itemclass"},  {"itemtype"},   {"damage"},    {"delay"},      {"classes"},
    {"slots"},     {"nodrop"},     {"norent"},     {"magic"},     {"astr"},       {"adex"},
    {"aagi"},      {"asta"},       {"aint"},       {"awis"},      {"acha"},       {"mr"},
    {"fr"},        {"cr"},         {"pr"},         {"dr"},        {"mana"},       {"ac"},
    {"hp"},        {"worntype"},   {"worneffect"}, {"wornlevel"}, {"proceffect"}, {"proctype"},
    {"proclevel"}, {"name", true}, {"lore"}};

// The spell table's columns: id, the duration, the twelve effect slots, then
// the name.
enum SpellColumn : std::size_t {
    SpellId,
    DurationFormula,
    Duration,
    EffectFirst, // effectid, formula, effect_base_value, max for slot 1, then slot 2 ...
    // 3 + 48 = 51 numbers, so the name is column 51 and text 0. A slot's four values begin at
    // EffectFirst + 4 * slot, counted from 0.
    SpellNumberCount = EffectFirst + 4 * 12,
    SpellName = SpellNumberCount,
};

const std::vector<Column>& spellColumns() {
    // Static and complete before the columns are built, since each Column only views its name: the
    // strings must not move or be destroyed afterwards.
    static const std::vector<std::string> effectNames = [] {
        std::vector<std::string> names;
        for (int slot = 1; slot <= 12; ++slot) {
            // The order of these stems gives effectid1, formula1, effect_base_value1, max1,
            // effectid2 and so on. readSpells takes the values apart in the same order and in
            // steps of four.
            for (const char* stem : {"effectid", "formula", "effect_base_value", "max"}) {
                names.push_back(stem + std::to_string(slot));
            }
        }
        return names;
    }();
    static const std::vector<Column> columns = [] {
        std::vector<Column> all = {{"id", true}, {"buffdurationformula"}, {"buffduration"}};
        for (const std::string& name : effectNames) {
            all.push_back({name});
        }
        all.push_back({"name", true});
        return all;
    }();
    return columns;
}

// The six weapon types of the weapon file in the server's item types.
std::optional<WeaponType> weaponTypeOfItem(long long itemType) {
    switch (itemType) {
    case 0:
        return WeaponType::OneHandSlash;
    case 1:
        return WeaponType::TwoHandSlash;
    case 2:
        return WeaponType::OneHandPiercing;
    case 3:
        return WeaponType::OneHandBlunt;
    case 4:
        return WeaponType::TwoHandBlunt;
    case 35:
        return WeaponType::TwoHandPiercing;
    // Without a type the item can be no weapon and gets no entry in the sources, but readItem may
    // still keep it as a haste item.
    default:
        return std::nullopt;
    }
}

// The program's class bit for each of the server's, bit 0 (Warrior) to bit
// 13 (Enchanter) in the server's order.
constexpr ClassMask classOfServerBit[classCount] = {
    ClassBit::Warrior,      ClassBit::Cleric,   ClassBit::Paladin,     ClassBit::Ranger,
    ClassBit::ShadowKnight, ClassBit::Druid,    ClassBit::Monk,        ClassBit::Bard,
    ClassBit::Rogue,        ClassBit::Shaman,   ClassBit::Necromancer, ClassBit::Wizard,
    ClassBit::Magician,     ClassBit::Enchanter};

// An item has to be usable by at least one of these to become a weapon. The weapon's usableBy
// still holds the other classes of the mask too.
constexpr ClassMask ratedClasses = ClassBit::Warrior | ClassBit::Paladin | ClassBit::ShadowKnight |
                                   ClassBit::Ranger | ClassBit::Bard | ClassBit::Rogue |
                                   ClassBit::Monk;

ClassMask classesOfServerMask(long long serverMask) {
    ClassMask mask = 0;
    // Bits from classCount upward are ignored. A mask of 9, bits 0 and 3, gives Warrior and
    // Ranger.
    for (int bit = 0; bit < classCount; ++bit) {
        if ((serverMask >> bit) & 1) {
            mask |= classOfServerBit[bit];
        }
    }
    return mask;
}

// The server's slot bits.
constexpr long long primarySlot = 8192;
// Bit 14. The primary slot is bit 13 and the range slot bit 11, in line with the places of these
// names in slotNames.
constexpr long long secondarySlot = 16384;
constexpr long long rangeSlot = 2048;

// The slot names for bits 0 to 21, for the notes of a haste item.
constexpr std::string_view slotNames[] = {
    "CHARM",  "EAR",   "HEAD",  "FACE",  "EAR",   "NECK",    "SHOULDERS", "ARMS",
    "BACK",   "WRIST", "WRIST", "RANGE", "HANDS", "PRIMARY", "SECONDARY", "FINGER",
    "FINGER", "CHEST", "LEGS",  "FEET",  "WAIST", "AMMO"};

// "WAIST slot, " or "EAR/NECK slots, ": the slots an item is worn in, each
// name once.
std::string slotText(long long slots) {
    std::vector<std::string_view> names;
    for (std::size_t bit = 0; bit < std::size(slotNames); ++bit) {
        // Some names stand for two bits, so a name already found is passed over: bits 1 and 4
        // together give one EAR.
        if (((slots >> bit) & 1) &&
            std::find(names.begin(), names.end(), slotNames[bit]) == names.end()) {
            names.push_back(slotNames[bit]);
        }
    }
    std::string text;
    for (std::string_view name : names) {
        text += text.empty() ? "" : "/";
        text += name;
    }
    // The ending joins the text to the item number that readItem appends. Without a known slot bit
    // the text is empty and the note starts with the number.
    return names.empty() ? text : text + (names.size() == 1 ? " slot, " : " slots, ");
}

// One character as the program's 8-bit text: the control characters U+0080
// to U+009F as a blank, as the other control characters; "?" for a character
// the set does not hold.
char eightBitOf(char32_t code) {
    // Tested before the lookup, so these codes become blanks whatever windows1252Byte would make
    // of them.
    if (code >= 0x80 && code < 0xA0) {
        return ' ';
    }
    if (const std::optional<unsigned char> byte = windows1252Byte(code)) {
        return static_cast<char>(*byte);
    }
    return '?';
}

// A valid UTF-8 text that is not plain ASCII, as the program's 8-bit text.
// Nothing when the text is not UTF-8, which leaves it as 8-bit text already.
std::optional<std::string> eightBitOfUtf8(std::string_view text) {
    const std::optional<std::u32string> characters = decodeUtf8(text);
    // As many characters as bytes means that each character took one byte, so the text is plain
    // ASCII and needs no conversion. An "é" takes two bytes for one character and goes on.
    if (!characters || characters->size() == text.size()) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(characters->size());
    for (const char32_t c : *characters) {
        out.push_back(eightBitOf(c));
    }
    return out;
}

// A text field of the export as the program's data files hold text: escapes
// resolved, in 8-bit text, control characters and the files' separator "|"
// as blanks, without blanks at either end.
std::string importedText(std::string_view raw) {
    // The raw field is tested, before unescaping can change what marks it as NULL.
    if (isNullField(raw)) {
        return {};
    }
    std::string text = unescapeField(raw);
    // Conversion comes before the loop below because that loop works byte by byte and needs one
    // byte for one character.
    if (std::optional<std::string> eightBit = eightBitOfUtf8(text)) {
        text = std::move(*eightBit);
    }
    for (char& c : text) {
        // Where char is signed, letters from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '|') {
            c = ' ';
        }
    }
    // Trimming follows the replacement, so control characters and separators at the ends go as
    // well. A text made up of nothing else comes out empty, which in a key column leaves the row
    // out.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The labels must begin with a lowercase ASCII letter: they stand inside sentences, and reportText
// capitalises them by arithmetic.
std::string_view tableLabel(ServerTable table) {
    switch (table) {
    case ServerTable::Items:
        return "item table";
    case ServerTable::Spells:
        return "spell table";
    case ServerTable::Zones:
        return "zone table";
    case ServerTable::Sources:
        break;
    }
    return "item source table";
}

// The table's name in the server's database.
std::string_view serverTableName(ServerTable table) {
    switch (table) {
    case ServerTable::Items:
        return "items";
    case ServerTable::Spells:
        return "spells_new";
    case ServerTable::Zones:
        return "zone";
    case ServerTable::Sources:
        break;
    }
    return "item_sources";
}

// A field's text as a message shows it: shortened, its blanks kept, control
// characters as blanks.
std::string quotedField(std::string_view raw) {
    std::string text = unescapeField(raw);
    // Counted in bytes after unescaping: 40 are shown whole, while of 41 the first 40 are shown,
    // followed by three dots.
    if (text.size() > 40) {
        text.resize(40);
        text += "...";
    }
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }, ' ');
    return "\"" + text + "\"";
}

// True when the header names every one of the columns.
bool holdsColumns(const TsvColumns& header, std::span<const Column> columns) {
    // Order and additional columns make no difference, which is how a header can be recognised as
    // that of the other table.
    return std::all_of(columns.begin(), columns.end(), [&header](const Column& c) {
        return header.find(c.name) != TsvColumns::npos;
    });
}

// The text columns of a row: the key ones made as the row is read, the
// others when they are first asked for, so a row the import passes over
// costs no text it does not use. Valid until the next row is read.
class RowTexts {
public:
    explicit RowTexts(std::size_t count) : m_raw(count), m_texts(count), m_made(count) {}

    // Clearing the flag is what retires the previous row's text; the old string stays in m_texts
    // until this column is next asked for.
    void setRaw(std::size_t i, std::string_view raw) {
        m_raw[i] = raw;
        m_made[i] = false;
    }

    // Fills the cache on first use although it is const, hence the mutable members. The reference
    // shows another text once a later row is made, so a visitor copies what it keeps.
    const std::string& operator[](std::size_t i) const {
        if (!m_made[i]) {
            m_texts[i] = importedText(m_raw[i]);
            m_made[i] = true;
        }
        return m_texts[i];
    }

private:
    std::vector<std::string_view> m_raw;
    mutable std::vector<std::string> m_texts;
    mutable std::vector<bool> m_made;
};

// Reads one table: the header, then every row whose fields the columns can
// be read from; each such row goes to the visitor with its numbers and texts.
// Rows that cannot be read are reported and left out. Returns the error that
// stops the whole import, or an empty text.
class TableReader {
public:
    // The header row once read.
    const std::optional<TsvColumns>& header() const { return m_header; }

    // The columns must list the numberCount numeric ones first. Reader, columns and reports are
    // borrowed, so they must outlive this object.
    TableReader(TsvReader& reader, ServerTable table, std::span<const Column> columns,
                std::size_t numberCount, std::vector<ImportReport>& reports)
        : m_reader(reader), m_table(table), m_columns(columns), m_numberCount(numberCount),
          m_reports(reports), m_numbers(numberCount), m_texts(columns.size() - numberCount) {}

    // The reader must still stand before its header, as the first row taken from it names the
    // columns. The tick is called without arguments between rows, to let the caller report
    // progress.
    template <typename Visit, typename Tick> std::string read(Visit&& visit, Tick&& tick) {
        TsvRow row;
        if (!m_reader.next(row)) {
            return failure(m_reader.failed() ? "cannot be read" : "is empty: it has no header row");
        }
        // Kept in the member before the columns are checked, so that after a failure readSpells
        // can still see which table this header belongs to.
        m_header.emplace(row);
        const TsvColumns& header = *m_header;
        std::vector<std::size_t> index;
        std::string missing;
        int missingCount = 0;
        for (const Column& column : m_columns) {
            // index[c] is the field position of m_columns[c], so the export may order its columns
            // freely. A missing column puts npos here, but the function returns below before index
            // is used for fields.
            index.push_back(header.find(column.name));
            if (index.back() == TsvColumns::npos) {
                missing += (missing.empty() ? "\"" : ", \"") + std::string(column.name) + "\"";
                ++missingCount;
            }
        }
        // The loop runs through to its end first, so that one message names every missing column
        // and not just the first.
        if (missingCount > 0) {
            return "The " + std::string(tableLabel(m_table)) + " has no column" +
                   (missingCount > 1 ? "s " : " ") + missing +
                   ", which the import needs. Is it the server's " +
                   std::string(serverTableName(m_table)) + " table?";
        }
        // The rows are taken apart up to the last column read.
        m_reader.keepFields(*std::max_element(index.begin(), index.end()) + 1);
        std::size_t rows = 0;
        while (m_reader.next(row)) {
            // Rows that are left out count too, so progress keeps moving through a long stretch of
            // bad ones.
            if (++rows % 512 == 0) {
                tick();
            }
            // In a row of another length the fields may stand under the wrong headings, so none of
            // it is used. The check must precede readRow, which indexes the fields by header
            // position.
            if (row.count != header.count()) {
                skip(row.line, formatText("holds %zu fields where the header names %zu", row.count,
                                          header.count()));
                continue;
            }
            if (readRow(row, index)) {
                visit(row.line, std::span<const long long>(m_numbers), std::as_const(m_texts));
            }
        }
        // next() returns false at the end and on a failure alike; this tells them apart. Rows
        // already visited are no use then, and the callers discard what they built from them.
        if (m_reader.failed()) {
            return failure("cannot be read to its end");
        }
        return {};
    }

private:
    // Goes through the columns in order and stops at the first problem, so a row gets no more than
    // one report here. The buffers may then be half filled, which is why read() calls the visitor
    // only on true.
    bool readRow(const TsvRow& row, const std::vector<std::size_t>& index) {
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const std::string_view raw = row.fields[index[c]];
            if (m_columns[c].key && isNullField(raw)) {
                skip(row.line, "has no value in \"" + std::string(m_columns[c].name) + "\"");
                return false;
            }
            if (c < m_numberCount) {
                const std::optional<long long> value = integerField(raw);
                if (!value) {
                    skip(row.line, "\"" + std::string(m_columns[c].name) + "\" holds " +
                                       quotedField(raw) + ", which is not a whole number");
                    return false;
                }
                m_numbers[c] = *value;
            } else {
                const std::size_t text = c - m_numberCount;
                m_texts.setRaw(text, raw);
                // Asking for a key text makes it at once. A key of blanks alone comes out empty
                // and is treated like NULL.
                if (m_columns[c].key && m_texts[text].empty()) {
                    skip(row.line, "has no value in \"" + std::string(m_columns[c].name) + "\"");
                    return false;
                }
            }
        }
        return true;
    }

    // The problem is worded without a full stop, because reportText adds the ending.
    void skip(std::size_t line, std::string problem) {
        m_reports.push_back({m_table, line, std::move(problem), true});
    }

    std::string failure(const char* what) const {
        return "The " + std::string(tableLabel(m_table)) + " " + what + ".";
    }

    TsvReader& m_reader;
    std::optional<TsvColumns> m_header;
    ServerTable m_table;
    std::span<const Column> m_columns;
    std::size_t m_numberCount;
    std::vector<ImportReport>& m_reports;
    std::vector<long long> m_numbers;
    RowTexts m_texts;
};

using SpellTable = std::unordered_map<long long, Spell>;

// Holds the state of one import: the spells by number and the byte counts for progress. Nothing is
// reset between runs, so an object serves for a single run.
class Importer {
public:
    Importer(const ImportProgress& progress, std::uint64_t totalBytes)
        : m_progress(progress), m_total(totalBytes) {}

    ServerImport run(TsvReader& items, TsvReader& spells) {
        ServerImport result;
        report(0);
        std::string error = readSpells(spells, result.reports);
        // The item table is looked at after a spell error only when the spell table has the item
        // columns. Both headers must match the other table before the message blames the order;
        // otherwise the first error stands.
        if (!error.empty() && m_spellTableHoldsItems) {
            // Given the wrong way round, each table lacks every column the
            // other would have; one sentence says so instead of the list.
            TsvRow row;
            // Nothing has been read from the items yet, so this row is their header.
            if (items.next(row) && holdsColumns(TsvColumns(row), spellColumns())) {
                error = "The two tables are given the wrong way round: the item table holds the "
                        "columns of the server's spells_new table and the spell table those of "
                        "its items table. Give the items table first, then spells_new.";
            }
        } else if (error.empty()) {
            // Item progress continues from here, so that the bytes reported run on over both
            // tables without falling back to 0.
            m_spellBytes = spells.bytesRead();
            error = readItems(items, result);
        }
        if (!error.empty()) {
            // A fresh result, so reports and weapons gathered before the error do not reach the
            // caller.
            ServerImport failed;
            failed.error = std::move(error);
            return failed;
        }
        result.ok = true;
        // Ends at the full total even when the bytes read do not add up to it.
        report(m_total);
        return result;
    }

private:
    void report(std::uint64_t done) const {
        if (m_progress) {
            // Clamped because the total can be too small: fileBytes counts a file whose size it
            // cannot get as 0.
            m_progress(std::min(done, m_total), m_total);
        }
    }

    std::string readSpells(TsvReader& reader, std::vector<ImportReport>& reports) {
        const std::vector<Column>& columns = spellColumns();
        TableReader table(reader, ServerTable::Spells, columns, SpellNumberCount, reports);
        std::string error = table.read(
            [&](std::size_t line, std::span<const long long> n, const RowTexts& t) {
                Spell spell;
                spell.id = n[SpellId];
                spell.name = t[SpellName - SpellNumberCount];
                spell.durationFormula = clampToInt32(n[DurationFormula]);
                spell.duration = clampToInt32(n[Duration]);
                for (std::size_t slot = 0; slot < spell.effects.size(); ++slot) {
                    const std::size_t first = EffectFirst + 4 * slot;
                    // The braces fill the effect by position, so its members must stand in the
                    // columns' order: id, formula, base, max. Slot 1, the second, starts at number
                    // 3 + 4 = 7.
                    spell.effects[slot] = {clampToInt32(n[first]), clampToInt32(n[first + 1]),
                                           clampToInt32(n[first + 2]), clampToInt32(n[first + 3])};
                }
                // emplace leaves an existing entry alone, so the first row wins. The message takes
                // the number from n, since spell may have been moved from by then.
                if (!m_spells.emplace(spell.id, std::move(spell)).second) {
                    reports.push_back(
                        {ServerTable::Spells, line,
                         formatText("repeats spell %lld; the first row of it counts", n[SpellId]),
                         true});
                }
            },
            [&] { report(reader.bytesRead()); });
        // Asked only after an error, as a table with all the spell columns is accepted whatever
        // else it holds. The header is empty when not even one row could be read.
        m_spellTableHoldsItems =
            !error.empty() && table.header() && holdsColumns(*table.header(), itemColumns);
        return error;
    }

    // The spell an item names, or nullptr with a warning when the spell table
    // lacks it.
    const Spell* spellOf(long long id, std::size_t line, const char* use,
                         std::vector<ImportReport>& reports) const {
        const auto found = m_spells.find(id);
        if (found == m_spells.end()) {
            reports.push_back({ServerTable::Items, line,
                               formatText("names spell %lld for its %s, which the spell table "
                                          "lacks; the item is taken without it",
                                          id, use),
                               false});
            return nullptr;
        }
        // Points into m_spells, which stays unchanged while items are read, so the pointer holds
        // for the whole of readItem.
        return &found->second;
    }

    std::string readItems(TsvReader& reader, ServerImport& result) {
        TableReader table(reader, ServerTable::Items, itemColumns, ItemNumberCount, result.reports);
        return table.read([&](std::size_t line, std::span<const long long> n,
                              const RowTexts& t) { readItem(line, n, t, result); },
                          [&] { report(m_spellBytes + reader.bytesRead()); });
    }

    // Sorts one item: a melee weapon becomes a Weapon with any worn haste in it, another item with
    // haste becomes a HasteItem, and the rest leave at most their name in the sources.
    void readItem(std::size_t line, std::span<const long long> n, const RowTexts& t,
                  ServerImport& result) const {
        // Worked out before the item is sorted, because it decides whether an item that is no
        // weapon is kept and also goes into the weapon.
        double haste = 0.0;
        if (n[WornType] == 2 && n[WornEffect] > 0) {
            if (const Spell* worn = spellOf(n[WornEffect], line, "worn effect", result.reports)) {
                haste = wornHastePercent(*worn, clampToInt32(n[WornLevel]));
            }
        }
        const std::optional<WeaponType> type = weaponTypeOfItem(n[ItemType]);
        const ClassMask classes = classesOfServerMask(n[Classes]);
        const long long slots = n[Slots];
        // The type is part of the test, so melee being true is what makes *type valid further
        // down.
        const bool melee = n[ItemClass] == 0 && type && n[Damage] > 0 && n[Delay] > 0 &&
                           (classes & ratedClasses) != 0 &&
                           (slots & (primarySlot | secondarySlot)) != 0;
        // Every weapon-type item is known by its number, so that one owned
        // but missing from the weapon file can be named.
        if (n[ItemClass] == 0 && type) {
            // readItemSources adds origins only to entries made here. For a repeated item number
            // the later row's name replaces the earlier one.
            result.sources.items[n[ItemId]].name = t[ItemName - ItemNumberCount];
        }
        // Haste can be below 0 when the worn spell slows its wearer. Such an item is dropped here,
        // while a weapon keeps the negative figure.
        if (!melee && haste <= 0) {
            return; // neither a weapon nor a haste item: nothing more of it is kept
        }
        const std::string& name = t[ItemName - ItemNumberCount];
        const std::string itemNumber = formatText("server item %lld", n[ItemId]);
        if (!melee) {
            // The factor turns percent into a fraction: 36 becomes 0.36. The note reads like
            // "WAIST slot, server item 1234".
            result.hasteItems.push_back({name, haste * 0.01, slotText(slots) + itemNumber});
            return;
        }

        Weapon w;
        w.name = name;
        w.type = *type;
        w.usableBy = classes;
        w.damage = clampToInt32(n[Damage]);
        w.delay = clampToInt32(n[Delay]);
        w.haste = haste * 0.01;
        // Stays in place when the item has no proc or the spell table lacks its spell.
        w.procName = std::string(noEffectLabel);
        if (n[ProcEffect] > 0 && n[ProcType] == 0) {
            if (const Spell* proc = spellOf(n[ProcEffect], line, "proc", result.reports)) {
                // Damage is worked out at procWielderLevel, not at the item's own proc level,
                // which is kept separately as the minimum.
                const ProcDamage damage = procDamage(*proc, procWielderLevel);
                w.procName = proc->name;
                w.procMinLevel = clampToInt16(n[ProcLevel]);
                w.procDamage = damage.direct;
                w.procDotDamage = damage.overTime;
                w.procDotSeconds = damage.overTimeSeconds;
            }
        }
        // Paired by position with the columns from ModFirst on, astr with modStr through hp with
        // modHp. A change of order here needs the same change in ItemColumn and itemColumns.
        std::int16_t* const mods[15] = {&w.modStr,  &w.modDex,  &w.modAgi,    &w.modSta,
                                        &w.modInt,  &w.modWis,  &w.modCha,    &w.modMagic,
                                        &w.modFire, &w.modCold, &w.modPoison, &w.modDisease,
                                        &w.modMana, &w.modAc,   &w.modHp};
        for (std::size_t i = 0; i < 15; ++i) {
            *mods[i] = clampToInt16(n[ModFirst + i]);
        }
        const bool primary = (slots & primarySlot) != 0;
        const bool secondary = (slots & secondarySlot) != 0;
        // A melee weapon has at least one of the two slot bits, so the last case can only be the
        // secondary slot alone.
        w.hand = primary && secondary ? handEither : primary ? handPrimaryOnly : handOffOnly;
        w.rangeSlot = (slots & rangeSlot) != 0;
        // importedText has trimmed the text, so blanks before the star do not hide it.
        w.lore = t[ItemLore - ItemNumberCount].starts_with('*');
        // These two columns count the other way round: 0 sets the flag and another value clears
        // it, unlike magic below.
        w.noDrop = n[NoDrop] == 0;
        w.noRent = n[NoRent] == 0;
        w.magic = n[Magic] != 0;
        w.notes = itemNumber;
        result.weapons.push_back(std::move(w));
    }

    const ImportProgress& m_progress;
    std::uint64_t m_total;
    std::uint64_t m_spellBytes = 0;
    bool m_spellTableHoldsItems = false; // the spell table given is an item table
    SpellTable m_spells;
};

std::uint64_t fileBytes(const std::string& path) {
    std::error_code ec;
    // The overload with an error code does not throw. A size of 0 affects the progress figures and
    // nothing else.
    const std::uintmax_t size = std::filesystem::file_size(pathFromUtf8(path), ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

} // namespace

namespace {

enum ZoneColumn : std::size_t {
    ZoneExpansion,
    ZoneNumberCount,
    ZoneShortName = ZoneNumberCount,
    ZoneLongName
};
// In the order of ZoneColumn. The short name is the key because source rows refer to a zone by it;
// an expansion of 0 gives no era.
constexpr Column zoneColumns[] = {{"expansion"}, {"short_name", true}, {"long_name"}};

enum SourceColumn : std::size_t {
    SourceItem,
    SourceNumberCount,
    SourceZone = SourceNumberCount,
    SourceHow
};
constexpr Column sourceColumns[] = {{"item_id", true}, {"zone", true}, {"how", true}};

struct Zone {
    std::string longName;
    long long expansion = 0;
};

bool readItemSources(TsvReader& zoneReader, TsvReader& sourceReader, ServerImport& imported,
                     std::string& error) {
    // Kept apart from the import's own reports until both tables are read, so a failure adds none.
    std::vector<ImportReport> reports;
    std::map<std::string, Zone> zones;
    TableReader zoneTable(zoneReader, ServerTable::Zones, zoneColumns, ZoneNumberCount, reports);
    error = zoneTable.read(
        [&](std::size_t, std::span<const long long> n, const RowTexts& t) {
            const std::string& longName = t[ZoneLongName - ZoneNumberCount];
            // A later row for the same short name replaces the earlier one without a report,
            // whereas among spells the first row counts. A zone without a long name goes by its
            // short one.
            zones[t[ZoneShortName - ZoneNumberCount]] = {
                longName.empty() ? t[ZoneShortName - ZoneNumberCount] : longName, n[ZoneExpansion]};
        },
        [] {});
    if (!error.empty()) {
        return false;
    }
    // Works on a copy that includes origins from an earlier call; new zones are added to those,
    // and repeats are removed at the end.
    WeaponSources sources = imported.sources;
    TableReader sourceTable(sourceReader, ServerTable::Sources, sourceColumns, SourceNumberCount,
                            reports);
    error = sourceTable.read(
        [&](std::size_t line, std::span<const long long> n, const RowTexts& t) {
            // find, not operator[], so that items unknown to the import are not added. Their rows
            // are passed over before "how" is checked and so cause no report about it.
            const auto item = sources.items.find(n[SourceItem]);
            if (item == sources.items.end()) {
                return;
            }
            const std::string& how = t[SourceHow - SourceNumberCount];
            const bool loot = how == "loot";
            if (!loot && how != "merchant") {
                reports.push_back(
                    {ServerTable::Sources, line,
                     "\"how\" is " + quotedField(how) + ", neither \"loot\" nor \"merchant\"",
                     true});
                return;
            }
            const std::string& shortName = t[SourceZone - SourceNumberCount];
            const auto zone = zones.find(shortName);
            ItemOrigin& origin = item->second;
            std::vector<std::string>& list = loot ? origin.drops : origin.merchants;
            list.push_back(zone == zones.end() ? shortName : zone->second.longName);
            const long long expansion = zone == zones.end() ? 0 : zone->second.expansion;
            // The lowest expansion wins whatever the order of the rows: 3 and then 1 gives 1.
            // Unknown is tested on its own because it is no bound to compare with. The cast needs
            // Era's enumerators to carry the expansion numbers.
            if (expansion >= 1 && expansion <= eraCount &&
                (origin.era == Era::Unknown || expansion < static_cast<long long>(origin.era))) {
                origin.era = static_cast<Era>(expansion);
            }
        },
        [] {});
    if (!error.empty()) {
        return false;
    }
    for (auto& [number, origin] : sources.items) {
        for (std::vector<std::string>* list : {&origin.drops, &origin.merchants}) {
            // unique removes only neighbours that are equal, so the list must be sorted first.
            // Zones with different short names but the same long name become one entry too.
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
    }
    // The import is changed only from here on, after the last check that can fail.
    imported.sources = std::move(sources);
    imported.hasSources = true;
    imported.reports.insert(imported.reports.end(), reports.begin(), reports.end());
    return true;
}

} // namespace

// The import must have been read before, since its sources say which items are looked for. Both
// files are opened before either is read.
bool addItemSources(const std::string& zonePath, const std::string& sourcesPath,
                    ServerImport& imported, std::string& error) {
    InputFile zones(zonePath);
    if (!zones) {
        error = "Cannot open the zone table " + zonePath + ": " + zones.problem() + ".";
        return false;
    }
    InputFile sources(sourcesPath);
    if (!sources) {
        error = "Cannot open the item source table " + sourcesPath + ": " + sources.problem() + ".";
        return false;
    }
    TsvReader zoneReader(zones.get());
    TsvReader sourceReader(sources.get());
    return readItemSources(zoneReader, sourceReader, imported, error);
}

bool addItemSourcesFromText(std::string_view zoneText, std::string_view sourcesText,
                            ServerImport& imported, std::string& error) {
    TsvReader zoneReader(zoneText);
    TsvReader sourceReader(sourcesText);
    return readItemSources(zoneReader, sourceReader, imported, error);
}

std::string reportText(const ImportReport& report) {
    std::string label(tableLabel(report.table));
    // Moves a lowercase ASCII letter to its capital, "item table" to "Item table".
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return formatText("%s, line %zu: ", label.c_str(), report.line) + report.problem +
           (report.skipped ? "; the row is left out." : ".");
}

ServerImport importServerTables(const std::string& itemsPath, const std::string& spellsPath,
                                const ImportProgress& progress) {
    auto cannotOpen = [](const char* table, const std::string& path, const InputFile& file) {
        ServerImport failed;
        failed.error =
            std::string("Cannot open the ") + table + " " + path + ": " + file.problem() + ".";
        return failed;
    };
    // Both files are opened before any reading, so a wrong spell path is reported at once. They
    // must stay open while the readers work on them.
    InputFile items(itemsPath);
    if (!items) {
        return cannotOpen("item table", itemsPath, items);
    }
    InputFile spells(spellsPath);
    if (!spells) {
        return cannotOpen("spell table", spellsPath, spells);
    }
    TsvReader itemReader(items.get());
    TsvReader spellReader(spells.get());
    Importer importer(progress, fileBytes(itemsPath) + fileBytes(spellsPath));
    return importer.run(itemReader, spellReader);
}

ServerImport importServerTablesFromText(std::string_view itemsText, std::string_view spellsText) {
    TsvReader itemReader(itemsText);
    TsvReader spellReader(spellsText);
    // A named object, because Importer keeps a reference to it: a temporary would be gone before
    // run uses it.
    const ImportProgress none;
    Importer importer(none, itemsText.size() + spellsText.size());
    return importer.run(itemReader, spellReader);
}

} // namespace hiltmark
