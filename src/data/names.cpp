/*
 * Builds the program's file names by putting programVersion between a prefix and a suffix, so
 * changing that one constant renames them all together.
 */
#include "data/names.h"

namespace hiltmark {

namespace {

// The dots around the version come from the arguments: "haste." and ".txt" give haste.1.85.txt.
std::string versioned(std::string_view prefix, std::string_view suffix) {
    std::string name;
    name.reserve(prefix.size() + programVersion.size() + suffix.size());
    name.append(prefix).append(programVersion).append(suffix);
    return name;
}

} // namespace

std::string weaponFileName() {
    return versioned("weapon.", ".txt");
}
std::string hasteFileName() {
    return versioned("haste.", ".txt");
}
std::string defaultProfileName() {
    return versioned("default.", ".pro");
}
std::string announcementFileName() {
    return versioned("announcement.", ".txt");
}
std::string hiddenAnnouncementFileName() {
    return versioned("_announcement.", ".txt");
}
std::string revisionsFileName() {
    return versioned("revisions.", ".txt");
}
std::string serverFileName() {
    return versioned("server.", ".txt");
}
std::string profileExtension() {
    return versioned("", ".pro");
}

std::string profileFilter() {
    // The version stands both in the label before the bar and in the pattern after it, hence two
    // calls.
    return versioned("Profiles (*.", ".pro)") + versioned("|*.", ".pro");
}

} // namespace hiltmark
