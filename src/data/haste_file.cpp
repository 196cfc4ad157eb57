#include "data/haste_file.h"

#include "data/line_reader.h"
#include "data/names.h"
#include "engine/text.h"

#include <algorithm>

namespace hiltmark {

namespace {

constexpr char separator = '|';

// The first four fields of an item line. A run of separators counts as one
// and separators at the start are ignored, so no field but the last can be
// empty; fields a line does not have stay empty.
struct HasteFields {
    std::string_view name;
    std::string_view percent;
    std::string_view notes;
};

HasteFields splitHasteLine(std::string_view line) {
    std::string_view fields[4];
    std::size_t i = 0;
    for (int n = 0; n < 4; ++n) {
        while (i < line.size() && line[i] == separator) {
            ++i;
        }
        const std::size_t end = std::min(line.find(separator, i), line.size());
        fields[n] = line.substr(i, end - i);
        i = end;
    }
    return HasteFields{fields[0], fields[1], fields[3]};
}

// Calls visit with the fields of every item line, in file order; false when
// the file cannot be opened.
template <typename Visit> bool readHasteFile(const std::string& path, Visit visit) {
    return forEachRecordLine(path,
                             [&visit](std::string_view line) { visit(splitHasteLine(line)); });
}

} // namespace

std::vector<HasteEntry> loadHasteEntries(const std::string& path) {
    std::vector<HasteEntry> entries;
    entries.push_back(HasteEntry{std::string(noneLabel), 0});
    const bool opened = readHasteFile(path, [&entries](const HasteFields& fields) {
        entries.push_back(HasteEntry{std::string(fields.name),
                                     truncateToInt(leadingReal(fields.percent) * 10.0)});
    });
    if (!opened) {
        entries.clear();
    }
    return entries;
}

std::vector<HasteItem> loadHasteItems(const std::string& path) {
    std::vector<HasteItem> items;
    readHasteFile(path, [&items](const HasteFields& fields) {
        items.push_back(HasteItem{std::string(fields.name), leadingReal(fields.percent) * 0.01,
                                  std::string(fields.notes)});
    });
    return items;
}

std::string hasteFileText(std::span<const HasteItem* const> items) {
    std::string content;
    for (const HasteItem* item : items) {
        if (item == nullptr) {
            continue;
        }
        // An empty name would let the percentage take the name's place, and
        // one that begins with "//" would turn the line into a comment; a
        // blank in front keeps the item.
        if (item->name.empty() || hidesLineStart(item->name)) {
            content.push_back(' ');
        }
        appendFieldText(content, item->name);
        content.push_back(separator);
        content.append(generalNumber(item->haste * 100.0));
        content.append("|QZQ|");
        appendFieldText(content, item->notes);
        content.append("\r\n");
    }
    return content;
}

WriteResult saveHasteItems(const std::string& path, std::span<const HasteItem* const> items) {
    return writeFileAtomically(path, hasteFileText(items));
}

} // namespace hiltmark
