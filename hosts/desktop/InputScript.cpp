#include "hosts/desktop/InputScript.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "hosts/desktop/Numbers.h"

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
    // In "a#1.png" the '#' belongs to the name; in "tap 5 5 #here" the comment starts at the '#'.
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    return s;
}

// The words are views into s and last only as long as the text behind it.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Only s is lowered, so tail must be given in lower case: "SHOT.PNG" ends with ".png".
bool endsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - tail.size(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The syntax is more than message text: parseLine splits it to learn what each number is. It must
// hold the command's name and then exactly as many words as numbers says.
struct Form {
    std::string_view name;
    Kind kind;
    int numbers;              // how many numbers follow the command
    std::string_view syntax;  // for messages
};

constexpr Form kForms[] = {
    {"wait", Kind::Wait, 1, "wait SECONDS"}, {"tap", Kind::Tap, 2, "tap X Y"},
    {"down", Kind::Down, 2, "down X Y"},     {"move", Kind::Move, 2, "move X Y"},
    {"up", Kind::Up, 2, "up X Y"},           {"drag", Kind::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
};

// Parses one line that is not blank or a comment; on failure sets why.
std::optional<ScriptCommand> parseLine(std::string_view raw, std::string& why) {
    std::string_view line = trim(raw);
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
        double n[5] = {};
        for (int i = 0; i < form.numbers; ++i) {
            auto v = parseDecimal(args[i]);
            if (!v) {
                why = std::string(name) + ": '" + std::string(args[i]) + "' is not a number (" +
                      std::string(form.syntax) + ")";
                return std::nullopt;
            }
            n[i] = *v;
        }
        ScriptCommand c{.kind = form.kind};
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
        if (c.seconds < 0) {
            why = std::string(name) + " needs SECONDS of 0 or more";
            return std::nullopt;
        }
        return c;
    }

    if (name == "key") {
        if (args.size() != 1 || (args[0] != "back" && args[0] != "menu")) {
            why = "key takes back or menu";
            return std::nullopt;
        }
        return ScriptCommand{.kind = args[0] == "back" ? Kind::KeyBack : Kind::KeyMenu};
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
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (trim(withoutComment(line)).empty()) continue;
        std::string why;
        std::optional<ScriptCommand> command = parseLine(line, why);
        if (!command) {
            script.commands.clear();
            script.error = name + ":" + std::to_string(lineNumber) + ": " + why;
            return script;
        }
        command->line = lineNumber;
        script.commands.push_back(std::move(*command));
    }
    return script;
}

InputScript loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, path + ": cannot read the script"};
    std::stringstream text;
    text << in.rdbuf();
    return parseScript(text.str(), path);
}

}  // namespace host
