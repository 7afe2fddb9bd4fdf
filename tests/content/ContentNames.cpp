/*
 * Scans C++ text with a small hand-written tokenizer and compares the file names found in its
 * strings with a given list. One index walks the source, and the readers for quoted and raw
 * strings advance that index and the line counter by reference, so both stay in step with the main
 * loop. Text from neighbouring literals gathers in one buffer, which is tested and emptied when an
 * identifier, an operator or the end of the source follows. A literal is then looked up exactly,
 * or through a regular expression when it holds a percent sign.
 */
#include "tests/content/ContentNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>

namespace contentnames {
namespace {

bool endsWith(const std::string& s, std::string_view tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isContentName(const std::string& s) {
    return endsWith(s, ".png") || endsWith(s, ".jpg") || endsWith(s, ".plist") || endsWith(s, ".wav");
}

// Reads a quoted literal starting at the opening quote; returns its text and moves i past it.
std::string readQuoted(std::string_view src, size_t& i, int& line) {
    std::string out;
    ++i;
    while (i < src.size() && src[i] != '"') {
        char c = src[i];
        if (c == '\n') ++line;
        if (c == '\\' && i + 1 < src.size()) {
            char e = src[++i];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case '\n':
                    // A backslash before a newline joins two source lines: nothing is added to the
                    // text, but the line still counts.
                    ++line;
                    break;
                default:
                    out += e;
            }
        } else {
            out += c;
        }
        ++i;
    }
    ++i;
    return out;
}

// R"delim( … )delim", starting at the quote after R.
std::string readRaw(std::string_view src, size_t& i, int& line) {
    size_t open = src.find('(', i);
    if (open == std::string_view::npos) {
        i = src.size();
        return {};
    }
    // The index is on the opening quote, so the delimiter lies between it and the parenthesis: for
    // R"x(a)x" the closing mark is )x" and a plain )" inside the text does not end it.
    std::string close = ")" + std::string(src.substr(i + 1, open - i - 1)) + "\"";
    size_t end = src.find(close, open);
    if (end == std::string_view::npos) end = src.size();
    std::string out(src.substr(open + 1, end - open - 1));
    line += static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    i = std::min(src.size(), end + close.size());
    return out;
}

// A printf pattern as a regular expression over names.
std::regex patternRegex(const std::string& literal) {
    std::string re;
    for (size_t i = 0; i < literal.size(); ++i) {
        char c = literal[i];
        if (c == '%' && i + 1 < literal.size()) {
            size_t j = i + 1;
            if (literal[j] == '%') {
                re += '%';
                i = j;
                continue;
            }
            bool zero = false;
            while (j < literal.size() && std::strchr("-+ #0", literal[j])) zero |= literal[j++] == '0';
            int width = 0;
            while (j < literal.size() && std::isdigit(static_cast<unsigned char>(literal[j])))
                width = width * 10 + (literal[j++] - '0');
            while (j < literal.size() && std::strchr(".0123456789hlLqjzt", literal[j])) ++j;
            // A pattern that stops before its conversion letter is treated like %s, which matches
            // any text.
            char conv = j < literal.size() ? literal[j] : 's';
            switch (conv) {
                case 'd':
                case 'i':
                case 'u':
                    // Zero padding sets a least number of digits, not an exact one: %02d becomes
                    // -?[0-9]{2,} and so accepts 012, while %d or an unpadded width accepts one
                    // digit or more.
                    re += zero && width > 1 ? "-?[0-9]{" + std::to_string(width) + ",}" : "-?[0-9]+";
                    break;
                case 'x':
                case 'X':
                    re += "[0-9a-fA-F]+";
                    break;
                case 'c':
                    re += ".";
                    break;
                case 'f':
                case 'g':
                case 'e':
                    re += "[-+0-9.eE]+";
                    break;
                default:
                    re += ".*";
            }
            // This leaves the index on the conversion letter, and the loop's own increment steps
            // past it.
            i = j;
            continue;
        }
        // Literal characters that mean something in a regular expression are escaped, so
        // enemy%d_0.png becomes enemy-?[0-9]+_0\.png and its dot matches only a dot.
        if (std::strchr(".^$|()[]{}*+?\\", c)) re += '\\';
        re += c;
    }
    return std::regex(re);
}

}  // namespace

std::vector<Literal> contentLiterals(std::string_view src) {
    std::vector<Literal> out;
    int line = 1;
    // The literal being built: adjacent literals ("a" "b.png") are one string.
    std::string pending;
    int pendingLine = 0;
    bool open = false;
    // Whitespace and comments do not call this, which is what lets literals separated by them
    // join. The open flag tells an empty literal from no literal, so the line recorded is that of
    // the first piece.
    auto flush = [&] {
        if (open && isContentName(pending)) out.push_back({pending, pendingLine});
        open = false;
        pending.clear();
    };
    for (size_t i = 0; i < src.size();) {
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (src.compare(i, 2, "//") == 0) {
            // With no newline left, find gives npos and min turns it into the end of the source.
            // Otherwise the index stops on the newline itself, so the branch above counts it.
            i = std::min(src.size(), src.find('\n', i));
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = std::min(src.size(), src.find("*/", i + 2));
            line += static_cast<int>(std::count(src.begin() + i, src.begin() + end, '\n'));
            i = std::min(src.size(), end + 2);
        } else if (c == '\'') {
            // A character literal, perhaps '"' or '\''.
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
            ++i;
        } else if (c == '"') {
            if (!open) pendingLine = line;
            open = true;
            pending += readQuoted(src, i, line);
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = i;
            while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_')) ++i;
            std::string_view word = src.substr(start, i - start);
            static constexpr std::string_view kPrefixes[] = {"u8",  "u",  "U",  "L", "R",
                                                             "u8R", "uR", "UR", "LR"};
            bool prefix = i < src.size() && src[i] == '"' &&
                          std::find(std::begin(kPrefixes), std::end(kPrefixes), word) != std::end(kPrefixes);
            if (!prefix) {
                flush();
                continue;
            }
            if (!open) pendingLine = line;
            open = true;
            // An encoding prefix such as u8 changes nothing about the text, but a prefix ending in
            // R means a raw string, where backslashes are ordinary characters and the delimiter
            // decides the end.
            pending += word.back() == 'R' ? readRaw(src, i, line) : readQuoted(src, i, line);
        } else {
            flush();
            ++i;
        }
    }
    flush();
    return out;
}

bool isKnown(const std::string& literal, const std::vector<std::string>& names) {
    bool pattern = literal.find('%') != std::string::npos;
    std::vector<std::string> candidates = {literal};
    // A literal that already starts with the folder is not prefixed again; click.wav is tried as
    // it stands and then as sound/click.wav. Patterns get the same second form before they become
    // expressions.
    if (endsWith(literal, ".wav") && literal.rfind("sound/", 0) != 0)
        candidates.push_back("sound/" + literal);
    for (const std::string& wanted : candidates) {
        if (!pattern) {
            if (std::find(names.begin(), names.end(), wanted) != names.end()) return true;
            continue;
        }
        std::regex re = patternRegex(wanted);
        // The whole name has to match, not a part of it, so a pattern cannot fit a name that
        // merely contains it.
        for (const std::string& name : names)
            if (std::regex_match(name, re)) return true;
    }
    return false;
}

std::vector<std::string> unknownNames(std::string_view source, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const Literal& l : contentLiterals(source))
        if (!isKnown(l.text, names)) out.push_back(std::to_string(l.line) + ": " + l.text);
    return out;
}

}  // namespace contentnames
