#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace hiltmark::cli {

// The help of the program and of each verb as a person reads it: a verb is
// called a verb, an option shows its value's name ("--level N") and, in
// words, whether it is required and what it may not be given with; ranges,
// choices and defaults are for the descriptions to tell. Every line is
// wrapped to the width given. The same layout serves every verb and option.
class HelpFormatter : public CLI::FormatterBase {
public:
    explicit HelpFormatter(std::size_t width);

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

private:
    std::size_t m_width;
};

// The width of standard output: $COLUMNS when it is set to a number, else
// the columns of the terminal it goes to, else (a file, a pipe) 80.
std::size_t outputColumns();

// The text in lines of at most width characters, broken between words (a
// word longer than a line stands alone); a line break in the text starts a
// new line. Each line but the first begins with indent spaces, which the
// width does not count.
std::string wrapText(std::string_view text, std::size_t width, std::size_t indent);

} // namespace hiltmark::cli
