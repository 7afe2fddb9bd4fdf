/*
 * Turns the text of an input script into a list of commands, or into one message about the first
 * line that cannot be used. The text is cut at line feeds; each piece is checked for bad bytes,
 * skipped when blank or only a comment, and otherwise parsed into one command carrying its line
 * number. Number commands are driven by a table, while keys, files and expect-log have their own
 * branches. The helpers pass views into the caller's text, so it must stay alive during the call;
 * the finished commands hold their own strings.
 */
#include "hosts/desktop/drive/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "hosts/desktop/drive/Numbers.h"
#include "hosts/desktop/drive/ScriptLimits.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A comment starts at a '#' that opens the text or follows a blank.
std::string_view withoutComment(std::string_view s) {
    // A '#' inside a word stays: "dump a#b" is kept whole, while "tap 1 2 # go" becomes "tap 1 2
    // ".
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        // Trailing blanks carry i to the end with nothing after them; without this test they would
        // add an empty word and spoil the argument counts.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Only s is folded to lower case, so tail must be given in lower case: "A.PNG" matches ".png".
bool endsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - tail.size(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Why a raw line cannot be a script line, or empty. Tabs and the carriage return of a CRLF ending
// are fine; other control bytes (a NUL above all) mean the file is not a text script, and would
// cut or garble the messages that quote it.
std::string badBytes(std::string_view line) {
    // Length is measured before the carriage return is dropped, so that byte counts toward the
    // limit; a line of exactly the limit passes.
    if (line.size() > limits::kMaxScriptLine)
        return "the line is longer than " + std::to_string(limits::kMaxScriptLine) + " characters";
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (const char ch : line) {
        // Where char is signed, a UTF-8 byte such as 0xc3 would be negative and fall below 0x20;
        // the unsigned value keeps such text legal.
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) return "the line holds a NUL byte";
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            char text[48];
            std::snprintf(text, sizeof text, "the line holds the control character 0x%02x", c);
            return text;
        }
    }
    return {};
}

struct Form {
    std::string_view name;
    Kind kind;
    int numbers;              // how many numbers follow the command
    std::string_view syntax;  // for messages
};

// numbers must equal the count of words after the name in syntax, and may not exceed 5, the size
// of the array parseLine fills.
constexpr Form kForms[] = {
    {"wait", Kind::Wait, 1, "wait SECONDS"}, {"tap", Kind::Tap, 2, "tap X Y"},
    {"down", Kind::Down, 2, "down X Y"},     {"move", Kind::Move, 2, "move X Y"},
    {"up", Kind::Up, 2, "up X Y"},           {"drag", Kind::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
};

// Parses one line that is not blank or a comment; on failure sets why.
std::optional<ScriptCommand> parseLine(std::string_view raw, std::string& why) {
    std::string_view line = trim(raw);
    // A line with no blank gives npos, which min turns into the line's length: "dump" yields the
    // name "dump" and no arguments.
    const size_t nameEnd = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view name = line.substr(0, nameEnd);
    // expect-log takes the rest of the line as it stands: the text may hold '#'.
    if (name == "expect-log") {
        std::string_view text = trim(line.substr(nameEnd));
        if (text.empty()) {
            why = "expect-log needs the TEXT to look for";
            return std::nullopt;
        }
        return ScriptCommand{.kind = Kind::ExpectLog, .text = std::string(text)};
    }
    const std::vector<std::string_view> args = words(withoutComment(line.substr(nameEnd)));

    for (const Form& form : kForms) {
        if (name != form.name) continue;
        if (static_cast<int>(args.size()) != form.numbers) {
            why = std::string(name) + " takes " + std::to_string(form.numbers) +
                  (form.numbers == 1 ? " number" : " numbers") + " (" + std::string(form.syntax) + "), got " +
                  std::to_string(args.size());
            return std::nullopt;
        }
        // The syntax names each number: the last one of wait and drag is SECONDS, the rest coordinates.
        const std::vector<std::string_view> names = words(form.syntax);
        double n[5] = {};
        for (int i = 0; i < form.numbers; ++i) {
            // Word 0 of the syntax is the command itself, so argument i belongs to word i + 1.
            const std::string_view what = names[i + 1];
            const bool seconds = what == "SECONDS";
            const double low = seconds ? 0 : -limits::kMaxCoordinate;
            const double high = seconds ? limits::kMaxWaitSeconds : limits::kMaxCoordinate;
            auto v = parseDecimal(args[i]);
            if (!v) {
                why = std::string(name) + ": '" + std::string(args[i]) + "' is not a number (" +
                      std::string(form.syntax) + ")";
                return std::nullopt;
            }
            if (*v < low || *v > high) {
                why = std::string(name) + " needs " + std::string(what) + " from " + formatNumber(low) +
                      " to " + formatNumber(high) + ", got '" + std::string(args[i]) + "'";
                return std::nullopt;
            }
            n[i] = *v;
        }
        ScriptCommand c{.kind = form.kind};
        // "drag 10 20 30 40 1.5" fills n in order: point(0) is (10, 20), point(2) is (30, 40) and
        // n[4] is the 1.5 seconds.
        auto point = [&](int i) {
            return kite::Vec2{static_cast<float>(n[i]), static_cast<float>(n[i + 1])};
        };
        if (form.kind == Kind::Wait) {
            c.seconds = n[0];
        } else {
            c.at = point(0);
        }
        if (form.kind == Kind::Drag) {
            c.to = point(2);
            c.seconds = n[4];
        }
        return c;
    }

    if (name == "key") {
        const std::optional<GameKey> key = args.size() == 1 ? gameKeyNamed(args[0]) : std::nullopt;
        if (args.size() == 1 && (args[0] == "back" || args[0] == "menu"))
            return ScriptCommand{.kind = args[0] == "back" ? Kind::KeyBack : Kind::KeyMenu};
        // back and menu have already returned, so what fails here is an unknown name, a wrong
        // count of words or a direction.
        if (!key || isDirection(*key)) {
            why = "key takes back, menu, pause or bomb (a direction is held with key-down and key-up)";
            return std::nullopt;
        }
        return ScriptCommand{.kind = Kind::KeyPress, .key = *key};
    }
    if (name == "key-down" || name == "key-up") {
        const std::optional<GameKey> key = args.size() == 1 ? gameKeyNamed(args[0]) : std::nullopt;
        if (!key || !isDirection(*key)) {
            why = std::string(name) + " takes left, right, up or down";
            return std::nullopt;
        }
        return ScriptCommand{.kind = name == "key-down" ? Kind::KeyDown : Kind::KeyUp, .key = *key};
    }
    if (name == "screenshot" || name == "dump") {
        const bool shot = name == "screenshot";
        if (args.size() != 1) {
            why = std::string(name) + " takes one FILE" + (args.empty() ? "" : " (no blanks in the name)");
            return std::nullopt;
        }
        if (shot && !endsWith(args[0], ".png")) {
            why = "screenshot needs a file name ending in .png, got '" + std::string(args[0]) + "'";
            return std::nullopt;
        }
        return ScriptCommand{.kind = shot ? Kind::Screenshot : Kind::Dump, .text = std::string(args[0])};
    }
    why = "unknown command '" + std::string(name) + "'";
    return std::nullopt;
}

}  // namespace

InputScript parseScript(std::string_view text, const std::string& name) {
    InputScript script;
    int lineNumber = 0;
    // Using <= gives text that ends in a line feed one last empty line, which is skipped; empty
    // text likewise parses to no commands and no error. For two one-letter lines, 3 characters in
    // all, start goes 0, 2, 4 and the loop ends.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        std::string why = badBytes(line);
        // Bytes are judged first, so a control character fails the script even inside a comment.
        if (why.empty() && trim(withoutComment(line)).empty()) continue;
        std::optional<ScriptCommand> command;
        if (why.empty()) command = parseLine(line, why);
        if (!command) {
            // Commands read before the bad line are dropped, so a failed script never holds a part
            // that could be played.
            script.commands.clear();
            script.error = name + ":" + std::to_string(lineNumber) + ": " + why;
            return script;
        }
        command->line = lineNumber;
        script.commands.push_back(std::move(*command));
    }
    return script;
}

}  // namespace host
