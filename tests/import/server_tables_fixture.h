#pragma once

// Small item and spell tables of our own, written as a database client
// exports them, for the import's tests.

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace hiltmark::test {

// A table with the given header; every row names only what it needs, the
// other columns take the defaults.
class Table {
public:
    Table(std::vector<std::string> header, std::map<std::string, std::string> defaults)
        : m_header(std::move(header)), m_defaults(std::move(defaults)) {
        for (std::size_t i = 0; i < m_header.size(); ++i) {
            m_text += (i ? "\t" : "") + m_header[i];
        }
        m_text += "\n";
    }

    Table& row(const std::map<std::string, std::string>& values) {
        for (std::size_t i = 0; i < m_header.size(); ++i) {
            std::string key = m_header[i];
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto given = values.find(key);
            const auto fallback = m_defaults.find(key);
            m_text += i ? "\t" : "";
            m_text += given != values.end()          ? given->second
                      : fallback != m_defaults.end() ? fallback->second
                                                     : "0";
        }
        m_text += "\n";
        return *this;
    }

    Table& line(const std::string& text) {
        m_text += text + "\n";
        return *this;
    }

    const std::string& text() const { return m_text; }

private:
    std::vector<std::string> m_header;
    std::map<std::string, std::string> m_defaults;
    std::string m_text;
};

// The item table's columns in an order of their own, in mixed case, with
// columns the import does not use among them.
inline const std::vector<std::string> itemHeader = {
    "ProcLevel", "id",       "Name",       "lore",      "comment",    "itemclass", "itemtype",
    "damage",    "delay",    "classes",    "slots",     "nodrop",     "norent",    "magic",
    "astr",      "adex",     "aagi",       "asta",      "aint",       "awis",      "acha",
    "mr",        "fr",       "cr",         "pr",        "dr",         "mana",      "ac",
    "hp",        "worntype", "worneffect", "wornlevel", "proceffect", "proctype",  "icon"};

// A plain 1H slashing sword for a Warrior in either hand, neither NO DROP
// nor NO RENT.
inline const std::map<std::string, std::string> itemDefaults = {
    {"name", "Blade"}, {"lore", "Blade"},  {"itemtype", "0"},  {"damage", "10"},
    {"delay", "30"},   {"classes", "1"},   {"slots", "24576"}, {"nodrop", "1"},
    {"norent", "1"},   {"comment", "NULL"}};

inline std::vector<std::string> spellHeader() {
    std::vector<std::string> header = {"id", "name", "buffdurationformula", "buffduration"};
    for (int n = 1; n <= 12; ++n) {
        for (const char* stem : {"effectid", "formula", "effect_base_value", "max"}) {
            header.push_back(stem + std::to_string(n));
        }
    }
    header.push_back("classes1");
    return header;
}

inline std::map<std::string, std::string> spellDefaults() {
    std::map<std::string, std::string> defaults;
    for (int n = 1; n <= 12; ++n) {
        defaults["effectid" + std::to_string(n)] = "254";
        defaults["formula" + std::to_string(n)] = "100";
    }
    return defaults;
}

// 500 Haste: 100 + 1 a level from 105, at most 140. 600 Flame Bite: 150
// direct damage. 700 Rot: 10 a tick for L + 10 ticks, at most 5.
inline Table spells() {
    Table t(spellHeader(), spellDefaults());
    t.row({{"id", "500"},
           {"name", "Haste"},
           {"effectid1", "11"},
           {"formula1", "1"},
           {"effect_base_value1", "105"},
           {"max1", "140"}});
    t.row({{"id", "600"},
           {"name", "Flame Bite"},
           {"effectid1", "79"},
           {"effect_base_value1", "-150"}});
    t.row({{"id", "700"},
           {"name", "Rot"},
           {"buffdurationformula", "8"},
           {"buffduration", "5"},
           {"effectid1", "0"},
           {"effect_base_value1", "-10"}});
    return t;
}

} // namespace hiltmark::test
