#pragma once

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hiltmark::cli {

// Where a verb prints: results to out, warnings to err.
struct Console {
    std::ostream& out;
    std::ostream& err;
};

// A typed value or a path as the messages show it: "text".
inline std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Whether the text holds nothing but the digits 0-9 (an empty text does).
inline bool digitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A value the verb cannot use: the message names the option and the value.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be read or written; the message names it.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One verb as its add function declares it: the subcommand on the parser and
// what runs it. The run function may throw UsageError or FileError.
struct Verb {
    CLI::App* command = nullptr;
    std::function<int(Console&)> run;
};

// Each adds its subcommand to the parser. A new verb is one more file with
// one more of these, listed in runCli.
Verb addRateVerb(CLI::App& parser);
Verb addCareerVerb(CLI::App& parser);
Verb addFindVerb(CLI::App& parser);
Verb addImportVerb(CLI::App& parser);
Verb addSplitVerb(CLI::App& parser);
Verb addOwnedVerb(CLI::App& parser);
Verb addCompareVerb(CLI::App& parser);
Verb addServersVerb(CLI::App& parser);

} // namespace hiltmark::cli
