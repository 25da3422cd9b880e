/*
 * Keeps the board in memory, sorted by level, and writes the whole of it after each recorded
 * result. The constructor reads the file through decode, which refuses the entire text at the
 * first fault; load catches that, moves the file aside and goes on with an empty board. The binary
 * searches rely on the sorted order, which decode sets up and recordResult keeps. writable_
 * decides whether save touches the file, while results are counted in memory either way.
 */
#include "state/LevelRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/services/Application.h"
#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "engine/services/JsonText.h"
#include "engine/services/Log.h"
#include "state/StoredFile.h"

namespace {

using nlohmann::json;

[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// The result refers into o, so o must outlive it.
const json& member(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) refuse(where, std::string("\"") + key + "\" is missing");
    return *it;
}

int count(const json& o, const char* key, const std::string& where, int min) {
    const json& v = member(o, key, where);
    // The type is checked before the value is read, so 3.0 is refused. The upper limit keeps the
    // later narrowing to int exact.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > 1000000000)
        refuse(where, std::string("\"") + key + "\" must be a whole number of at least " + std::to_string(min));
    return v.get<int>();
}

double seconds(const json& v, const std::string& where, const char* key) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
        refuse(where, std::string("\"") + key + "\" must be a number of seconds, 0 or more");
    return v.get<double>();
}

LevelRecord decodeOne(const json& o, const std::string& where) {
    if (!o.is_object()) refuse(where, "must be an object");
    LevelRecord r;
    r.level = count(o, "level", where, 1);
    r.plays = count(o, "plays", where, 0);
    r.wins = count(o, "wins", where, 0);
    if (r.wins > r.plays) refuse(where, "\"wins\" is more than \"plays\"");
    // The key must be present even without a win; null then stands for no best time.
    const json& best = member(o, "bestSeconds", where);
    if (!best.is_null()) r.bestSeconds = seconds(best, where, "bestSeconds");
    // The reverse, wins with a null bestSeconds, is accepted; the next win fills it in.
    if (r.wins == 0 && r.bestSeconds) refuse(where, "\"bestSeconds\" is given for a level never won");
    const json& won = member(o, "lastWon", where);
    if (!won.is_boolean()) refuse(where, "\"lastWon\" must be true or false");
    r.lastWon = won.get<bool>();
    r.lastSeconds = seconds(member(o, "lastSeconds", where), where, "lastSeconds");
    return r;
}

}  // namespace

LevelRecords::LevelRecords(std::string path) : path_(std::move(path)) { load(); }

std::string LevelRecords::encode(const std::vector<LevelRecord>& records) {
    json levels = json::array();
    for (const LevelRecord& r : records) {
        levels.push_back({{"level", r.level},
                          {"plays", r.plays},
                          {"wins", r.wins},
                          {"bestSeconds", r.bestSeconds ? json(*r.bestSeconds) : json(nullptr)},
                          {"lastWon", r.lastWon},
                          {"lastSeconds", r.lastSeconds}});
    }
    return json{{"version", kVersion}, {"levels", levels}}.dump(1) + "\n";
}

std::vector<LevelRecord> LevelRecords::decode(const std::string& text, const std::string& where) {
    json root;
    try {
        root = hv::JsonText::parse(text, where);
    } catch (const hv::EngineError& e) {
        // Rethrown as the one type that decode promises its callers.
        throw std::runtime_error(e.what());
    }
    if (!root.is_object()) refuse(where, "must hold one JSON object");
    const json& version = member(root, "version", where);
    if (!version.is_number_integer() || version.get<long long>() < 1)
        refuse(where, "\"version\" must be a whole number of at least 1");
    // Checked before "levels" is read, so a newer layout is reported as newer and not as a wrong
    // field.
    if (version.get<long long>() > kVersion)
        refuse(where, "written by a newer version of the game (version " + std::to_string(version.get<long long>()) +
                          ", this one reads " + std::to_string(kVersion) + ")");
    const json& levels = member(root, "levels", where);
    if (!levels.is_array()) refuse(where, "\"levels\" must be a list");
    std::vector<LevelRecord> out;
    for (std::size_t i = 0; i < levels.size(); ++i) out.push_back(decodeOne(levels[i], where + ": levels[" + std::to_string(i) + "]"));
    // The file may list levels in any order; find and recordResult need them ascending.
    std::sort(out.begin(), out.end(), [](const LevelRecord& a, const LevelRecord& b) { return a.level < b.level; });
    // Sorting has put equal levels side by side: 3, 1, 3 becomes 1, 3, 3 and is refused at index
    // 2.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i].level == out[i - 1].level) refuse(where, "level " + std::to_string(out[i].level) + " is listed twice");
    return out;
}

void LevelRecords::load() {
    records_.clear();
    writable_ = true;
    std::string text, reason;
    switch (hv::DataFile::readText(path_, StoredFile::kMaxBytes, text, reason)) {
        // No file yet is normal: the board is empty and stays writable, so the first result
        // creates the file.
        case hv::DataFile::ReadStatus::Missing: return;
        case hv::DataFile::ReadStatus::Folder:
        case hv::DataFile::ReadStatus::Failed:
            writable_ = false;
            hv::Log::Error("Records " + path_ + " cannot be read (" + reason +
                           "); it is left as it is and no record is saved this run");
            return;
        // Leaves the switch to be moved aside like a file that fails to decode.
        case hv::DataFile::ReadStatus::TooLarge: break;
        case hv::DataFile::ReadStatus::Ok:
            try {
                // records_ is assigned only when decode returns, so a fault leaves it empty as
                // cleared above.
                records_ = decode(text, path_);
                return;
            } catch (const std::exception& e) {
                reason = e.what();
            }
            break;
    }
    // Not understood: kept aside whole, so nothing in it is lost, and the board starts empty.
    std::string moveError;
    std::string aside = hv::DataFile::moveAside(path_, "damaged", moveError);
    // An empty name means the file is still in place, and a save would replace it. After a
    // successful move writable_ stays true, and the next save starts a new file at path_.
    if (aside.empty()) {
        writable_ = false;
        hv::Log::Error("Records " + path_ + " cannot be read (" + reason + ") and could not be moved aside (" +
                       moveError + "); it is left as it is and no record is saved this run");
    } else {
        hv::Log::Error("Records " + path_ + " cannot be read (" + reason + "); kept as " + aside +
                       "; the records board starts empty");
    }
}

void LevelRecords::save() {
    if (!writable_) return;
    std::string text = encode(records_), error;
    // A failed write is only logged. The records stay in memory, and since each save writes all of
    // them, the next one that succeeds catches up.
    if (!hv::DataFile::replace(path_, std::vector<std::uint8_t>(text.begin(), text.end()), error))
        hv::Log::Error("Records not saved to " + path_ + ": " + error);
}

// The pointer refers into records_, so do not keep it across recordResult, which may insert a
// level and move the entries.
const LevelRecord* LevelRecords::find(int level) const {
    auto it = std::lower_bound(records_.begin(), records_.end(), level,
                               [](const LevelRecord& r, int l) { return r.level < l; });
    return it != records_.end() && it->level == level ? &*it : nullptr;
}

bool LevelRecords::recordResult(int level, bool won, double secs) {
    if (level < 1 || !std::isfinite(secs) || secs < 0) {
        hv::Log::Warning("Records: a result of level " + std::to_string(level) + " in " + std::to_string(secs) +
                         " seconds is not a result; nothing is recorded");
        return false;
    }
    // Finds the level or the place where it belongs: with 1, 2 and 5 stored, a result for level 4
    // goes in before 5, which keeps the order.
    auto it = std::lower_bound(records_.begin(), records_.end(), level,
                               [](const LevelRecord& r, int l) { return r.level < l; });
    if (it == records_.end() || it->level != level) {
        it = records_.insert(it, LevelRecord{});
        it->level = level;
    }
    ++it->plays;
    if (won) {
        ++it->wins;
        // A first win sets the time, and later only a faster one replaces it; a lost mission never
        // reaches this.
        if (!it->bestSeconds || secs < *it->bestSeconds) it->bestSeconds = secs;
    }
    it->lastWon = won;
    it->lastSeconds = secs;
    save();
    // True means the result was counted in memory, even if the save was skipped or failed.
    return true;
}

LevelRecords& LevelRecords::current() {
    std::string path = hv::Application::persistentDataPath() + kFileName;
    // A changed data folder gives another path, so the old board is dropped and the new file read.
    // References from earlier calls are then no longer valid.
    if (!current_ || current_->path() != path) current_ = std::make_unique<LevelRecords>(path);
    return *current_;
}

// Writes nothing, as recordResult has already tried to save each result; the next current() reads
// the file again.
void LevelRecords::resetCurrent() { current_.reset(); }

std::string formatRecordTime(const std::optional<double>& seconds) {
    if (!seconds) return "--:--";
    // Rounding to tenths before splitting lets the carry reach the minutes: 59.96 becomes 600
    // tenths and prints as 1:00.0, not 0:60.0.
    long tenths = std::lround(*seconds * 10);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return buf;
}
