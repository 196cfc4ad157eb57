/*
 * Lays out a parser command's help page as wrapped plain text and finds how wide that text may be.
 * make_help first gathers the arguments, grouped options and verbs into label and description
 * rows, since the description column depends on the longest label of all sections. Only then does
 * it write the description, usage line, sections and footer, in that order. Small helpers turn the
 * parser's data about one option into words, and wrapText does the line breaking for the running
 * text. The width is fixed when the formatter is built; outputColumns works out one from the
 * environment or the terminal.
 */
#include "cli/help_format.h"

#include "data/line_reader.h"

#include <cstdlib>
#include <optional>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "data/windows_api.h"
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace hiltmark::cli {

namespace {

// A description column narrower than this puts each description under its
// option instead of beside it.
constexpr std::size_t narrowestDescription = 24;

// One row of a list: an option, an argument or a verb, and what it does.
struct Row {
    std::string label;
    // May be empty; the label then stands alone on its line.
    std::string text;
};

// The separator goes in only once something has been written, so "-h" and "--help" with ", " give
// "-h, --help" and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : std::string(between)) + part;
    }
    return out;
}

// The value's name as the verb declared it: the parser appends what its
// checks test ("N:INT in [0 - 65535]") and what it was built from (INT,
// TEXT), which mean nothing to a reader.
std::string valueName(const CLI::Option* option) {
    std::string name = option->get_type_name();
    // With no colon, find returns npos and substr keeps the whole name.
    name = name.substr(0, name.find(':'));
    if (name == "INT" || name == "UINT") {
        return "N";
    }
    if (name == "FLOAT") {
        return "NUMBER";
    }
    return name;
}

// Short names come before long ones, then the value. A text set on the option itself replaces the
// value name; a flag has type size 0 and shows no value.
std::string optionLabel(const CLI::Option* option) {
    std::vector<std::string> names;
    for (const std::string& s : option->get_snames()) {
        names.push_back("-" + s);
    }
    for (const std::string& l : option->get_lnames()) {
        names.push_back("--" + l);
    }
    std::string label = joined(names, ", ");
    if (!option->get_option_text().empty()) {
        return label + " " + option->get_option_text();
    }
    if (option->get_type_size() != 0) {
        const std::string value = valueName(option);
        if (!value.empty()) {
            label += " " + value;
        }
    }
    return label;
}

std::string optionNames(const std::set<CLI::Option*>& options) {
    std::vector<std::string> names;
    for (const CLI::Option* o : options) {
        names.push_back(o->get_name());
    }
    return joined(names, " or ");
}

// The description, with what the parser enforces said in words.
std::string optionText(const CLI::Option* option) {
    std::vector<std::string> notes;
    if (option->get_required()) {
        notes.emplace_back("required");
    }
    if (const std::set<CLI::Option*> needs = option->get_needs(); !needs.empty()) {
        notes.push_back("only with " + optionNames(needs));
    }
    if (const std::set<CLI::Option*> excludes = option->get_excludes(); !excludes.empty()) {
        notes.push_back("not with " + optionNames(excludes));
    }
    if (!option->get_envname().empty()) {
        notes.push_back("or from the environment variable " + option->get_envname());
    }
    std::string text = option->get_description();
    if (!notes.empty()) {
        std::string said = joined(notes, "; ");
        // There is at least one note and none is empty, so said[0] exists. The cast to unsigned
        // char is needed because toupper is undefined for negative char values.
        said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
        text += (text.empty() ? "" : ". ") + said;
    }
    return text;
}

// An argument without an upper limit gets dots, an optional one brackets: an optional, repeatable
// FILE reads "[FILE...]".
std::string argumentUsage(const CLI::Option* argument) {
    std::string usage = argument->get_name();
    if (argument->get_expected_max() >= CLI::detail::expected_max_vector_size) {
        usage += "...";
    }
    return argument->get_required() ? usage : "[" + usage + "]";
}

// The parser keeps option groups as subcommands without a name, so the name test stops them from
// being listed as verbs.
std::vector<const CLI::App*> verbsOf(const CLI::App* app) {
    return app->get_subcommands(
        [](const CLI::App* sub) { return !sub->get_disabled() && !sub->get_name().empty(); });
}

// A group's heading: the parser's own names for its groups read as this
// program's words.
std::string heading(const std::string& group) {
    if (group == "Subcommands") {
        return "Verbs";
    }
    if (group == "Positionals") {
        return "Arguments";
    }
    return group;
}

} // namespace

// The floor of 20 keeps the unsigned subtraction m_width - column in make_help from wrapping: the
// narrow layout uses column 6, which leaves at least 14.
HelpFormatter::HelpFormatter(std::size_t width) : m_width(std::max<std::size_t>(width, 20)) {}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode /*mode*/) const {
    // The sections, each a heading and its rows, in the order shown.
    std::vector<std::pair<std::string, std::vector<Row>>> sections;

    std::vector<Row> arguments;
    for (const CLI::Option* a : app->get_options(
             [](const CLI::Option* o) { return o->get_positional() && !o->get_group().empty(); })) {
        arguments.push_back({a->get_name(), optionText(a)});
    }
    if (!arguments.empty()) {
        sections.emplace_back(heading("Positionals"), std::move(arguments));
    }
    // An option of no group is hidden.
    for (const std::string& group : app->get_groups()) {
        std::vector<Row> rows;
        for (const CLI::Option* o : app->get_options([&group](const CLI::Option* o) {
                 return o->get_group() == group && o->nonpositional();
             })) {
            rows.push_back({optionLabel(o), optionText(o)});
        }
        // A group that holds only positional arguments yields no rows here, and would otherwise
        // print a bare heading.
        if (!group.empty() && !rows.empty()) {
            sections.emplace_back(heading(group), std::move(rows));
        }
    }
    const std::vector<const CLI::App*> verbs = verbsOf(app);
    if (!verbs.empty()) {
        std::vector<Row> rows;
        for (const CLI::App* verb : verbs) {
            rows.push_back({verb->get_name(), verb->get_description()});
        }
        sections.emplace_back(heading("Subcommands"), std::move(rows));
    }

    // One column for the descriptions of every section, just right of the
    // longest label that is not too long; a longer label has its description
    // on the line below.
    std::size_t longest = 0;
    for (const auto& [title, rows] : sections) {
        for (const Row& row : rows) {
            longest = std::max(longest, row.label.size());
        }
    }
    // Two spaces before the label and at least two after it. At width 80 labels count up to 26, so
    // a longest label of 20 gives column 24. At width 40 the cap is 13 and the column 17; 17 + 24
    // exceeds 40, so the narrow layout applies.
    std::size_t column = 2 + std::min(longest, std::max<std::size_t>(m_width / 3, 12)) + 2;
    const bool narrow = m_width < column + narrowestDescription;
    if (narrow) {
        column = 6;
    }

    std::ostringstream out;
    const std::string description = app->get_description();
    if (!description.empty()) {
        out << wrapText(description, m_width, 0) << "\n\n";
    }
    std::string usage = "Usage: " + name;
    if (!app->get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty()) {
        usage += " [options]";
    }
    for (const CLI::Option* a :
         app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        usage += " " + argumentUsage(a);
    }
    if (!verbs.empty()) {
        // Brackets mark the verb as optional when the parser accepts a command line without one.
        usage += app->get_require_subcommand_min() == 0 ? " [VERB]" : " VERB";
    }
    out << wrapText(usage, m_width, 4) << "\n";
    if (app->get_require_option_min() == 1 && app->get_require_option_max() == 1) {
        out << "\n" << wrapText("Give exactly one of the options below.", m_width, 0) << "\n";
    }

    for (const auto& [title, rows] : sections) {
        out << "\n" << title << ":\n";
        for (const Row& row : rows) {
            const std::string label = "  " + row.label;
            out << label;
            if (row.text.empty()) {
                out << "\n";
                continue;
            }
            // The label already includes its two leading spaces; the other 2 is the smallest gap
            // before the description.
            if (narrow || label.size() + 2 > column) {
                out << "\n" << std::string(column, ' ');
            } else {
                out << std::string(column - label.size(), ' ');
            }
            // wrapText does not count the indent in its width, so the column is taken off here.
            out << wrapText(row.text, m_width - column, column) << "\n";
        }
    }

    // The program's footer; a verb's help has its own or none.
    const std::string footer = app->get_footer();
    // A subcommand inherits its parent's footer when it is created, so an equal footer is taken as
    // inherited and left out.
    const CLI::App* parent = app->get_parent();
    if (!footer.empty() && (parent == nullptr || parent->get_footer() != footer)) {
        out << "\n" << wrapText(footer, m_width, 0) << "\n";
    }
    return out.str();
}

// A COLUMNS value outside 1 to 10000 is passed over for the terminal's width; with output sent to
// a file or pipe there is no terminal to ask, and 80 is used.
std::size_t outputColumns() {
    // As for other programs, an exported $COLUMNS names the width, over the
    // terminal's own.
    if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
        const std::optional<long long> n = digitsNumber(columns);
        if (n && *n > 0 && *n <= 10000) {
            return static_cast<std::size_t>(*n);
        }
    }
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0) {
        // Both edges are inclusive, hence the 1: Left 0 and Right 119 make 120 columns.
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0) {
            return static_cast<std::size_t>(columns);
        }
    }
#else
    winsize size{};
    if (isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return size.ws_col;
    }
#endif
    return 80;
}

// Breaks only at spaces and keeps the text's own newlines; runs of spaces shrink to one. The
// indent goes before every line but the first, whose start the caller has already placed. A word
// longer than the width is left whole.
std::string wrapText(std::string_view text, std::size_t width, std::size_t indent) {
    std::string out;
    std::size_t lineLength = 0;
    bool lineStarted = false;
    auto newLine = [&] {
        out += "\n" + std::string(indent, ' ');
        lineLength = 0;
        lineStarted = false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            newLine();
            ++at;
            continue;
        }
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the joining space. At width 10, "alpha beta" fills the line exactly and "gamma"
        // moves to the next. Testing lineStarted keeps an overlong first word from leaving an
        // empty line above it.
        if (lineStarted && lineLength + 1 + word.size() > width) {
            newLine();
        }
        if (lineStarted) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        lineStarted = true;
        at = end;
    }
    return out;
}

} // namespace hiltmark::cli
