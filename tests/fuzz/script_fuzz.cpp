// Input scripts are written by hand and handed to the host on its command line: any bytes must
// parse or fail with a message naming the line, and whatever parses must hold only numbers in their
// ranges. The commands written back out in their plain form must parse to the same commands again,
// so the reader never keeps a value it would not read the same way a second time.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "hosts/desktop/drive/InputScript.h"
#include "hosts/desktop/drive/ScriptLimits.h"

namespace {

using host::GameKey;
using Kind = host::ScriptCommand::Kind;

constexpr std::array<std::pair<GameKey, const char*>, 6> kKeyNames{{{GameKey::Left, "left"},
                                                                    {GameKey::Right, "right"},
                                                                    {GameKey::Up, "up"},
                                                                    {GameKey::Down, "down"},
                                                                    {GameKey::Pause, "pause"},
                                                                    {GameKey::Bomb, "bomb"}}};

const char* keyName(GameKey key) {
    for (const auto& [k, name] : kKeyNames)
        if (k == key) return name;
    __builtin_trap();
}

bool inRange(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}
bool pointInRange(kite::Vec2 p) {
    using host::limits::kMaxCoordinate;
    return inRange(p.x, -kMaxCoordinate, kMaxCoordinate) && inRange(p.y, -kMaxCoordinate, kMaxCoordinate);
}
bool secondsInRange(double s) {
    return inRange(s, 0, host::limits::kMaxWaitSeconds);
}

// A file name or log text the reader kept: no line break, no control byte, no surrounding blank.
bool plainText(const std::string& s) {
    if (s.empty() || s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\t')
        return false;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    return true;
}

// A screenshot is a PNG file, whatever the letter case of its ending.
bool endsInPng(const std::string& s) {
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& ch : tail) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return tail == ".png";
}

// Checks the command's values and writes it back as one script line.
std::string lineOf(const host::ScriptCommand& c) {
    char text[160];
    const auto point = [](kite::Vec2 p) {
        char out[64];
        std::snprintf(out, sizeof out, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
        return std::string(out);
    };
    switch (c.kind) {
        case Kind::Wait:
            if (!secondsInRange(c.seconds)) __builtin_trap();
            std::snprintf(text, sizeof text, "wait %.17g", c.seconds);
            return text;
        case Kind::Tap:
        case Kind::Down:
        case Kind::Move:
        case Kind::Up: {
            if (!pointInRange(c.at)) __builtin_trap();
            const char* name = c.kind == Kind::Tap    ? "tap"
                               : c.kind == Kind::Down ? "down"
                               : c.kind == Kind::Move ? "move"
                                                      : "up";
            return std::string(name) + " " + point(c.at);
        }
        case Kind::Drag:
            if (!pointInRange(c.at) || !pointInRange(c.to) || !secondsInRange(c.seconds)) __builtin_trap();
            std::snprintf(text, sizeof text, " %.17g", c.seconds);
            return "drag " + point(c.at) + " " + point(c.to) + text;
        case Kind::KeyBack:
            return "key back";
        case Kind::KeyMenu:
            return "key menu";
        case Kind::KeyPress:
            if (host::isDirection(c.key)) __builtin_trap();  // directions are held, never pressed
            return std::string("key ") + keyName(c.key);
        case Kind::KeyDown:
        case Kind::KeyUp:
            if (!host::isDirection(c.key)) __builtin_trap();
            return std::string(c.kind == Kind::KeyDown ? "key-down " : "key-up ") + keyName(c.key);
        case Kind::Screenshot:
        case Kind::Dump: {
            if (!plainText(c.text) || c.text.find_first_of(" \t") != std::string::npos) __builtin_trap();
            const bool shot = c.kind == Kind::Screenshot;
            if (shot && !endsInPng(c.text)) __builtin_trap();
            return (shot ? "screenshot " : "dump ") + c.text;
        }
        case Kind::ExpectLog:
            if (!plainText(c.text)) __builtin_trap();
            return "expect-log " + c.text;
    }
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string name = "fuzz.txt";
    const host::InputScript script = host::parseScript(text, name);
    if (!script.ok()) {
        // A failure names the script and its line, and keeps nothing of the lines before it.
        if (script.error.rfind(name + ":", 0) != 0 || !script.commands.empty()) __builtin_trap();
        return 0;
    }

    std::string again;
    int previousLine = 0;
    for (const host::ScriptCommand& c : script.commands) {
        if (c.line <= previousLine) __builtin_trap();  // lines count up from 1, each used once
        previousLine = c.line;
        again += lineOf(c);
        again += '\n';
    }
    const host::InputScript reread = host::parseScript(again, name);
    if (!reread.ok() || reread.commands.size() != script.commands.size()) __builtin_trap();
    for (size_t i = 0; i < script.commands.size(); ++i) {
        host::ScriptCommand expected = script.commands[i];
        expected.line = static_cast<int>(i) + 1;
        if (!(reread.commands[i] == expected)) __builtin_trap();
    }
    return 0;
}
