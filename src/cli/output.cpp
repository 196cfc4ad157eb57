#include "cli/output.h"

#include "engine/labels.h"
#include "engine/text.h"

namespace hiltmark::cli {

namespace {

// The data files' texts are 8-bit, read as Latin-1 as the window does; JSON
// is UTF-8.
std::string utf8Text(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::string integerText(int value) {
    return formatText(integerFormat.data(), value);
}
std::string ratingText(double value) {
    return formatText(ratingFormat.data(), value);
}
std::string percentText(int value) {
    return formatText(percentFormat.data(), value);
}

// What a hand's type, damage and delay fields show for its choice.
struct HandFields {
    std::string name;
    std::string type;
    std::string damage;
    std::string delay;
    bool hasWeaponFields = false;
    int damageValue = 0;
    int delayValue = 0;
};

HandFields handFields(const HandChoice& choice, const std::string& shownName,
                      const CharacterProfile& profile) {
    HandFields f;
    if (!choice.hasEntry()) {
        return f;
    }
    f.name = shownName;
    f.hasWeaponFields = true;
    if (const Weapon* w = choice.carried()) {
        f.type = std::string(typeDisplayName(w->type));
        f.damageValue = w->damage;
        f.delayValue = w->delay;
    } else {
        f.type = std::string(typeDisplayName(WeaponType::HandToHand));
        f.damageValue = handToHandDamage(profile);
        f.delayValue = handToHandDelay(profile);
    }
    f.damage = integerText(f.damageValue);
    f.delay = integerText(f.delayValue);
    return f;
}

// The five value fields in the window's order: Min, Max, Mode, Mean, SPM.
struct ValueField {
    const char* label;
    const char* key;
    double HandRating::*value;
};

constexpr ValueField valueFields[5] = {
    {"Min:", "min", &HandRating::minHit},          {"Max:", "max", &HandRating::maxHit},
    {"Mode:", "mode", &HandRating::modeHit},       {"Mean:", "mean", &HandRating::meanHit},
    {"SPM:", "spm", &HandRating::swingsPerMinute},
};

void line(std::string& out, const char* label, const std::string& value) {
    out += formatText("  %-28s", label);
    out += value;
    // No trailing blanks after an empty field.
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    out += '\n';
}

void handGroup(std::string& out, const char* title, const HandFields& f, const HandRating& r,
               bool showValues) {
    out += title;
    out += '\n';
    line(out, "Name:", f.name);
    line(out, "Type:", f.type);
    line(out, "Damage:", f.damage);
    line(out, "Nom. Delay:", f.delay);
    for (const ValueField& v : valueFields) {
        line(out, v.label, showValues ? ratingText(r.*v.value) : std::string());
    }
}

nlohmann::ordered_json handJson(const HandFields& f, const HandRating& r, bool showValues, int dpm,
                                int share) {
    nlohmann::ordered_json hand;
    hand["name"] = utf8Text(f.name);
    hand["type"] = f.type;
    hand["damage"] = f.hasWeaponFields ? nlohmann::ordered_json(f.damageValue) : nullptr;
    hand["delay"] = f.hasWeaponFields ? nlohmann::ordered_json(f.delayValue) : nullptr;
    for (const ValueField& v : valueFields) {
        hand[v.key] = showValues ? nlohmann::ordered_json(r.*v.value) : nullptr;
    }
    hand["dpm"] = dpm;
    hand["share"] = share;
    return hand;
}

} // namespace

std::string ratingReport(const Choices& choices, const Evaluation& e) {
    const CharacterProfile& profile = choices.profile;
    std::string out = "Profile\n";
    line(out, "Class:", classNameOf(profile.classBit));
    line(out, "Level:", integerText(profile.level));
    line(out, "Base STR:", integerText(profile.str));
    line(out, "Best non-weapon haste item:", choices.hasteText);

    handGroup(out, "Primary hand weapon", handFields(choices.primary, choices.primaryName, profile),
              e.primary, e.primaryShowsValues);
    handGroup(out, "Off hand weapon", handFields(choices.offHand, choices.offHandName, profile),
              e.offHand, e.offHandShowsValues);

    out += "Damage/minute rating\n";
    line(out, "Primary hand:", integerText(e.primaryDpm) + "  " + percentText(e.primaryShare));
    line(out, e.offHandIsBash ? "Bash:" : "Off hand:",
         integerText(e.offHandDpm) + "  " + percentText(e.offHandShare));
    line(out, "Total:", integerText(e.totalDpm));
    return out;
}

nlohmann::ordered_json ratingJson(const Choices& choices, const Evaluation& e) {
    const CharacterProfile& profile = choices.profile;
    nlohmann::ordered_json json;
    json["profile"] = {
        {"class", classNameOf(profile.classBit)},
        {"level", profile.level},
        {"str", profile.str},
        {"hasteItem", utf8Text(profile.hasteItemName)},
        {"haste", profile.haste},
    };
    json["primary"] = handJson(handFields(choices.primary, choices.primaryName, profile), e.primary,
                               e.primaryShowsValues, e.primaryDpm, e.primaryShare);
    nlohmann::ordered_json off =
        handJson(handFields(choices.offHand, choices.offHandName, profile), e.offHand,
                 e.offHandShowsValues, e.offHandDpm, e.offHandShare);
    off["rated"] = e.offHandRated;
    off["bash"] = e.offHandIsBash;
    json["offHand"] = off;
    json["total"] = e.totalDpm;
    return json;
}

std::string careerCsv(const std::array<std::int32_t, careerLevels>& series) {
    std::string out = "level,dpm\n";
    for (int level = 1; level <= careerLevels; ++level) {
        out += formatText("%d,%d\n", level, static_cast<int>(series[level - 1]));
    }
    return out;
}

} // namespace hiltmark::cli
