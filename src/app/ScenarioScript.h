#pragma once
// Scenario scripts: plain text, one command a line, '#' starts a comment, strings in double
// quotes. Parsing checks every line before anything runs, every number included: finite and
// within what its command can use.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

struct Condition {
    enum class Kind { Scene, Active, Inactive, Text, Fill, Profile, Saved, State, Position, Heading, Speed, Field, Log, Event };
    Kind kind = Kind::Scene;
    std::string path;   // object path, field name or scene name
    std::string name;   // TYPE.FIELD, axis, event name, heading degrees
    std::string text;   // expected string, or the comparison value as written
    CompareOp op = CompareOp::Eq;
    std::vector<std::pair<std::string, std::string>> params;  // event KEY=VALUE
};

struct ScriptCommand {
    enum class Kind { Frames, Wait, Until, Click, Key, Press, Hold, Drag, Scroll, Focus, AdsNext, Expect, Report, Screenshot, Quit, Place, Level, Autopilot };
    Kind kind = Kind::Frames;
    int line = 0;
    std::string source;  // the line as written
    long count = 0;  // frames, level number
    double seconds = 0, x = 0, y = 0;
    std::string arg;  // path, key, input, ad result, file
    std::vector<double> numbers;  // place: X Y Z and, when given, Euler angles X Y Z
    bool down = false;  // key down; focus gained; autopilot on
    std::optional<Condition> cond;
};

class ScenarioScript {
public:
    // Far beyond any script's length; a device or a huge file is refused, not read whole.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    // Throws ScriptError "file:line: message".
    static ScenarioScript parse(const std::string& text, const std::string& file);
    // Throws ScriptError "path: ..." for a file that cannot be read, a folder or a file over
    // kMaxBytes, or as parse.
    static ScenarioScript load(const std::string& path);
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    const std::string& file() const { return file_; }

    // Splits a line into words and double-quoted strings (\" and \\ inside them).
    static std::vector<std::string> tokenize(const std::string& line, bool& quotedLast, std::vector<bool>* quoted = nullptr);

private:
    std::string file_;
    std::vector<ScriptCommand> commands_;
};
