/*
 * Turns script text into a list of typed commands, stopping with a ScriptError at the first line
 * it cannot accept. load reads the file and hands its text to parse, which splits each line with
 * tokenize, picks a branch by the first word and fills one ScriptCommand. The commands until and
 * expect pass the rest of their words to parseCondition. Numbers go through number(), so range
 * errors carry the file and line like the rest. Comparison values are checked here but kept as
 * text, so whatever evaluates a condition converts them again.
 */
#include "app/ScenarioScript.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <set>
#include <sstream>

#include "app/Options.h"
#include "engine/services/DataFile.h"

namespace {

// Limits of what a script may ask for: an hour of game time a command, a screen's worth of
// pointer movement many times over, and numbers a float (every value the game shows) holds.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxPixels = 100000;
constexpr double kMaxScroll = 10000;
// Also number()'s default limit in both directions, so a caller that gives no range accepts
// -FLT_MAX to FLT_MAX.
constexpr double kMaxValue = FLT_MAX;

// Gives nullopt for anything but the six operators, leaving the caller to word the error, since
// only it knows the script position.
std::optional<CompareOp> parseOp(const std::string& s) {
    if (s == "==") return CompareOp::Eq;
    if (s == "!=") return CompareOp::Ne;
    if (s == "<") return CompareOp::Lt;
    if (s == "<=") return CompareOp::Le;
    if (s == ">") return CompareOp::Gt;
    if (s == ">=") return CompareOp::Ge;
    return std::nullopt;
}

// Default stream formatting keeps six significant digits, so limits read short in messages: 100000
// stays 100000 and FLT_MAX becomes 3.40282e+38.
std::string shown(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Whether the whole of s reads as a number (nan, inf and 1e400 included).
bool numeric(const std::string& s, double& value) {
    // strtod skips leading blanks, and on an empty string it stops where it started, which the end
    // test below would take for success. Both cases are refused first, so a quoted " 5" counts as
    // text.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use. For "12abc" end points at the a, so the
    // word is not a number.
    return end == s.c_str() + s.size();
}

// A number as written in a script: finite and from min to max, or the script is malformed.
double number(const std::string& s, const std::string& what, const std::string& at, double min = -kMaxValue,
              double max = kMaxValue) {
    double d = 0;
    if (!numeric(s, d)) throw ScriptError(at + ": " + what + " must be a number, not \"" + s + "\"");
    // The finite test must stand beside the range test: nan compares false with both limits and
    // would otherwise pass. Both limits themselves are accepted.
    if (!std::isfinite(d) || d < min || d > max)
        throw ScriptError(at + ": " + what + " must be a number from " + shown(min) + " to " + shown(max) + ", not " + s);
    return d;
}

// A comparison value: a text, true or false, or a number that number() accepts.
void checkValue(const std::string& s, const std::string& at) {
    double d = 0;
    // A word that reads as a number has to pass number() as well, so 1e400 or nan is refused here
    // instead of being taken as text. Words such as true or abc pass unchanged.
    if (numeric(s, d)) number(s, "the value", at);
}

// The words of one line with their script position. w and quoted run in parallel, one flag per
// word, so anything that shortens one must shorten the other.
struct Words {
    std::vector<std::string> w;
    std::vector<bool> quoted;
    std::string at;
    size_t size() const { return w.size(); }
    // n counts the command word too: "wait 5" needs 2. Passing this check is what makes the fixed
    // indexes after it valid.
    void need(size_t n, const std::string& usage) const {
        if (w.size() != n) throw ScriptError(at + ": expected \"" + usage + "\"");
    }
};

// Reads a condition whose keyword is at index from and which runs to the end of the words. Any
// trailing words that belong to the command must be removed beforehand, because most branches
// demand an exact count.
Condition parseCondition(const Words& t, size_t from, const std::string& at) {
    if (from >= t.size()) throw ScriptError(at + ": a condition is missing");
    Condition c;
    const std::string& k = t.w[from];
    size_t n = t.size() - from;
    // The index is relative to the condition's keyword and is not checked, so need must run first.
    // In "expect fill Bar >= 0.5", from is 1 and op(2) reads word 3, the >=.
    auto op = [&](size_t i) {
        auto o = parseOp(t.w[from + i]);
        if (!o) throw ScriptError(at + ": \"" + t.w[from + i] + "\" is not one of == != < <= > >=");
        return *o;
    };
    // Counts from the condition's keyword, unlike Words::need, which counts the whole line.
    // "expect scene Menu" has three words but n is 2.
    auto need = [&](size_t count, const char* usage) {
        if (n != count) throw ScriptError(at + ": expected \"" + usage + "\"");
    };
    if (k == "scene") {
        need(2, "scene NAME");
        c.kind = Condition::Kind::Scene;
        c.path = t.w[from + 1];
    } else if (k == "active" || k == "inactive") {
        need(2, "active PATH");
        c.kind = k == "active" ? Condition::Kind::Active : Condition::Kind::Inactive;
        c.path = t.w[from + 1];
    } else if (k == "text") {
        need(3, "text PATH \"STRING\"");
        // The quotes are gone from the word by now, so the flag recorded by tokenize is the only
        // way to tell "Go" from a bare Go.
        if (!t.quoted[from + 2]) throw ScriptError(at + ": the expected text must be in double quotes");
        c.kind = Condition::Kind::Text;
        c.path = t.w[from + 1];
        c.text = t.w[from + 2];
    } else if (k == "fill" || k == "speed") {
        need(4, k == "fill" ? "fill PATH OP NUMBER" : "speed PATH OP NUMBER");
        c.kind = k == "fill" ? Condition::Kind::Fill : Condition::Kind::Speed;
        c.path = t.w[from + 1];
        c.op = op(2);
        c.text = t.w[from + 3];
        // The result is dropped; the call is made for its error. The condition keeps the value as
        // written.
        number(c.text, "the value", at);
    } else if (k == "profile" || k == "saved" || k == "state") {
        // These three take a text, a boolean or a number as their value, so they use checkValue
        // where fill and speed insist on a number.
        need(4, (k + " FIELD OP VALUE").c_str());
        c.kind = k == "profile" ? Condition::Kind::Profile : k == "saved" ? Condition::Kind::Saved : Condition::Kind::State;
        c.path = t.w[from + 1];
        c.op = op(2);
        c.text = t.w[from + 3];
        checkValue(c.text, at);
    } else if (k == "position") {
        need(5, "position PATH AXIS OP NUMBER");
        c.kind = Condition::Kind::Position;
        c.path = t.w[from + 1];
        c.name = t.w[from + 2];
        if (c.name != "x" && c.name != "y" && c.name != "z") throw ScriptError(at + ": AXIS must be x, y or z");
        c.op = op(3);
        c.text = t.w[from + 4];
        number(c.text, "the value", at);
    } else if (k == "heading") {
        // heading PATH DEGREES TOLERANCE: facing within TOLERANCE degrees of DEGREES (clockwise
        // from +z seen from above, so 90 faces +x).
        need(4, "heading PATH DEGREES TOLERANCE");
        // This kind has no operator: name carries the degrees and text the tolerance, both still
        // as text after being checked.
        c.kind = Condition::Kind::Heading;
        c.path = t.w[from + 1];
        c.name = t.w[from + 2];
        c.text = t.w[from + 3];
        number(c.name, "the heading", at);
        number(c.text, "the tolerance", at);
    } else if (k == "field") {
        need(5, "field PATH TYPE.FIELD OP VALUE");
        c.kind = Condition::Kind::Field;
        c.path = t.w[from + 1];
        c.name = t.w[from + 2];
        if (c.name.find('.') == std::string::npos) throw ScriptError(at + ": expected TYPE.FIELD, e.g. Rigidbody.isKinematic");
        c.op = op(3);
        c.text = t.w[from + 4];
        checkValue(c.text, at);
    } else if (k == "log") {
        need(2, "log \"STRING\"");
        c.kind = Condition::Kind::Log;
        c.text = t.w[from + 1];
    } else if (k == "event") {
        // The one condition of variable length: the name is required and any number of parameters
        // may follow, including none.
        if (n < 2) throw ScriptError(at + ": expected \"event NAME [KEY=VALUE ...]\"");
        c.kind = Condition::Kind::Event;
        c.name = t.w[from + 1];
        for (size_t i = from + 2; i < t.size(); ++i) {
            // Splits at the first =, so a=b=c gives key a and value b=c. An empty value is allowed
            // but an empty key is not. Repeated keys are all kept, in script order.
            auto eq = t.w[i].find('=');
            if (eq == std::string::npos || eq == 0) throw ScriptError(at + ": event parameters are KEY=VALUE, not \"" + t.w[i] + "\"");
            c.params.emplace_back(t.w[i].substr(0, eq), t.w[i].substr(eq + 1));
        }
    } else {
        throw ScriptError(at + ": unknown condition \"" + k + "\"");
    }
    return c;
}

}  // namespace

// Flags are appended to quoted without clearing it, so pass an empty vector to keep them in step
// with the returned words. A blank or comment line gives no words and leaves quotedLast false.
// Errors carry no position; parse adds it.
std::vector<std::string> ScenarioScript::tokenize(const std::string& line, bool& quotedLast, std::vector<bool>* quoted) {
    std::vector<std::string> out;
    size_t i = 0;
    quotedLast = false;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A # starts a comment only where a word could begin. Inside a word or a string it is an
        // ordinary character, so a#b stays one word.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        bool q = false;
        if (line[i] == '"') {
            q = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                // A backslash makes the next character literal, whichever it is: \" gives a quote
                // and \n gives a plain n.
                if (ch == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (ch == '"') {
                    // The closing quote ends the word even with no blank after it, so "a"b gives
                    // two words.
                    closed = true;
                    break;
                } else {
                    w += ch;
                }
            }
            if (!closed) throw ScriptError("a string is not closed with \"");
        } else {
            // KEY="VALUE" keeps the quoted part in the same word.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                // KEY="a b" becomes the single word KEY=a b. Its quoted flag stays false, since
                // the word did not start with a quote.
                if (line[i] == '"') {
                    ++i;
                    while (i < line.size() && line[i] != '"') {
                        if (line[i] == '\\' && i + 1 < line.size()) ++i;
                        w += line[i++];
                    }
                    if (i >= line.size()) throw ScriptError("a string is not closed with \"");
                    ++i;
                } else {
                    w += line[i++];
                }
            }
        }
        // An empty string "" is pushed as an empty word, so it still counts as an argument.
        out.push_back(w);
        if (quoted) quoted->push_back(q);
        quotedLast = q;
    }
    return out;
}

ScenarioScript ScenarioScript::parse(const std::string& text, const std::string& file) {
    ScenarioScript s;
    s.file_ = file;
    std::istringstream in(text);
    std::string line;
    int number_ = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so positions match the file,
        // starting from 1.
        ++number_;
        std::string at = file + ":" + std::to_string(number_);
        Words t;
        t.at = at;
        bool ql = false;
        try {
            t.w = tokenize(line, ql, &t.quoted);
        } catch (const ScriptError& e) {
            // tokenize knows neither file nor line, so its error is thrown again with the position
            // in front.
            throw ScriptError(at + ": " + e.what());
        }
        if (t.w.empty()) continue;
        ScriptCommand c;
        c.line = number_;
        c.source = line;
        const std::string& k = t.w[0];
        using K = ScriptCommand::Kind;
        if (k == "frames") {
            t.need(2, "frames N");
            c.kind = K::Frames;
            double v = number(t.w[1], "N", at, 0, static_cast<double>(Options::kMaxFrames));
            // Forms such as 1e3 are accepted as 1000, while 2.5 is refused. The cast below comes
            // after the range check, so it cannot overflow.
            if (v != std::floor(v)) throw ScriptError(at + ": N must be a whole number of frames");
            c.count = static_cast<long>(v);
        } else if (k == "wait") {
            t.need(2, "wait S");
            c.kind = K::Wait;
            c.seconds = number(t.w[1], "S", at, 0, kMaxSeconds);
        } else if (k == "until") {
            c.kind = K::Until;
            // The time limit in seconds when the line has no "within".
            c.seconds = 30;
            size_t end = t.size();
            // Four words are the least that leave something for a condition: until, one word,
            // within, S. The flag lets a quoted "within" be an ordinary argument, as in until text
            // "within" "Go".
            if (t.size() >= 4 && t.w[t.size() - 2] == "within" && !t.quoted[t.size() - 2]) {
                c.seconds = number(t.w.back(), "the time limit", at, 0, kMaxSeconds);
                end = t.size() - 2;
            }
            // Cuts "within S" off a copy before the condition is read. "until scene Race within 5"
            // has five words, so end is 3 and parseCondition sees just scene Race. Left in, the
            // two words would break its exact counts.
            Words sub = t;
            sub.w.resize(end);
            sub.quoted.resize(end);
            c.cond = parseCondition(sub, 1, at);
        } else if (k == "click" || k == "report") {
            t.need(2, k + " PATH");
            c.kind = k == "click" ? K::Click : K::Report;
            c.arg = t.w[1];
        } else if (k == "key") {
            t.need(3, "key down|up KEY");
            if (t.w[1] != "down" && t.w[1] != "up") throw ScriptError(at + ": expected \"key down KEY\" or \"key up KEY\"");
            c.kind = K::Key;
            c.down = t.w[1] == "down";
            c.arg = t.w[2];
        } else if (k == "press") {
            t.need(2, "press KEY");
            c.kind = K::Press;
            c.arg = t.w[1];
        } else if (k == "hold") {
            t.need(3, "hold INPUT S");
            static const std::set<std::string> inputs = {"gas", "brake", "left", "right", "handbrake", "nitro"};
            if (!inputs.count(t.w[1])) throw ScriptError(at + ": INPUT must be gas, brake, left, right, handbrake or nitro");
            c.kind = K::Hold;
            c.arg = t.w[1];
            c.seconds = number(t.w[2], "S", at, 0, kMaxSeconds);
        } else if (k == "drag") {
            t.need(3, "drag DX DY");
            c.kind = K::Drag;
            c.x = number(t.w[1], "DX", at, -kMaxPixels, kMaxPixels);
            c.y = number(t.w[2], "DY", at, -kMaxPixels, kMaxPixels);
        } else if (k == "scroll") {
            t.need(2, "scroll V");
            c.kind = K::Scroll;
            c.x = number(t.w[1], "V", at, -kMaxScroll, kMaxScroll);
        } else if (k == "focus") {
            t.need(2, "focus lost|gained");
            if (t.w[1] != "lost" && t.w[1] != "gained")
                throw ScriptError(at + ": expected \"focus lost\" or \"focus gained\"");
            c.kind = K::Focus;
            // The two states share the down flag: true for gained here, and true for on in the
            // autopilot branch.
            c.down = t.w[1] == "gained";
        } else if (k == "autopilot") {
            t.need(2, "autopilot on|off");
            if (t.w[1] != "on" && t.w[1] != "off") throw ScriptError(at + ": expected \"autopilot on\" or \"autopilot off\"");
            c.kind = K::Autopilot;
            c.down = t.w[1] == "on";
        } else if (k == "ads") {
            t.need(3, "ads next RESULT");
            static const std::set<std::string> results = {"finished", "skipped", "failed", "unfilled"};
            if (t.w[1] != "next" || !results.count(t.w[2]))
                throw ScriptError(at + ": expected \"ads next finished|skipped|failed|unfilled\"");
            c.kind = K::AdsNext;
            c.arg = t.w[2];
        } else if (k == "expect") {
            c.kind = K::Expect;
            c.cond = parseCondition(t, 1, at);
        } else if (k == "screenshot") {
            t.need(2, "screenshot FILE");
            c.kind = K::Screenshot;
            c.arg = t.w[1];
        } else if (k == "place") {
            // The angles come all together or not at all: five words for a position alone, eight
            // with rotation. So numbers holds exactly 3 or 6 values.
            if (t.size() != 5 && t.size() != 8) throw ScriptError(at + ": expected \"place PATH X Y Z [EX EY EZ]\"");
            c.kind = K::Place;
            c.arg = t.w[1];
            static const char* names[] = {"X", "Y", "Z", "EX", "EY", "EZ"};
            // Words 2 to 7 map to names 0 to 5, so a bad sixth word, index 5, is reported as EX.
            for (size_t i = 2; i < t.size(); ++i) c.numbers.push_back(number(t.w[i], names[i - 2], at));
        } else if (k == "level") {
            t.need(2, "level N");
            c.kind = K::Level;
            double v = number(t.w[1], "N", at, 1, 1000);
            // The range check above keeps the cast in bounds. 3.5 truncates to 3, differs, and is
            // refused.
            if (v != static_cast<long>(v)) throw ScriptError(at + ": N must be a level number from 1");
            c.count = static_cast<long>(v);
        } else if (k == "quit") {
            t.need(1, "quit");
            c.kind = K::Quit;
        } else {
            throw ScriptError(at + ": unknown command \"" + k + "\"");
        }
        // Reached only when the whole line was accepted. An error on a later line leaves parse by
        // exception, so a caller never receives part of a script.
        s.commands_.push_back(std::move(c));
    }
    return s;
}

ScenarioScript ScenarioScript::load(const std::string& path) {
    std::string text, error;
    // A missing file and a failed read get the same wording; for the other failures the reader's
    // own message follows the path. The path then serves as the file name in parse's messages.
    switch (hv::DataFile::readText(path, kMaxBytes, text, error)) {
        case hv::DataFile::ReadStatus::Ok: break;
        case hv::DataFile::ReadStatus::Missing:
        case hv::DataFile::ReadStatus::Failed: throw ScriptError(path + ": cannot be read (" + error + ")");
        default: throw ScriptError(path + ": " + error);
    }
    return parse(text, path);
}
