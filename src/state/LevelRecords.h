#pragma once
// The local records board: for each level played, how often, how often won, the fastest winning
// time and the last result. Kept in a file of its own in the persistent data folder
// ("/LevelRecords.json", versioned JSON), beside the profile, whose format is fixed. The results
// screen calls recordResult once per finished mission; the menu's board reads the records.
//
// A file that cannot be understood (not JSON, a wrong field, a newer version, over 2 MB) is
// kept aside under a new name with one error and the board starts empty; one that cannot be read
// for another reason, or cannot be moved aside, is left as it is and never overwritten this run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct LevelRecord {
    int level = 0;  // 1-based level number
    int plays = 0;
    int wins = 0;
    std::optional<double> bestSeconds;  // the fastest win; none before the first win
    bool lastWon = false;
    double lastSeconds = 0;

    bool operator==(const LevelRecord&) const = default;
};

class LevelRecords {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "/LevelRecords.json";

    // The records of the file at `path`, read now.
    explicit LevelRecords(std::string path);

    // Adds one finished mission and saves the file. A level below 1 or a time that is negative
    // or not finite is refused (false, with a warning) and changes nothing.
    bool recordResult(int level, bool won, double seconds);

    // Levels in ascending order; the record of one level, or null before it has been played.
    const std::vector<LevelRecord>& all() const { return records_; }
    const LevelRecord* find(int level) const;
    const std::string& path() const { return path_; }
    // False once the file could not be read and was left where it is: saves are skipped.
    bool writable() const { return writable_; }

    // The board of this run's data folder, read on first use (again when the folder changes).
    static LevelRecords& current();
    static void resetCurrent();

    // The file's text, and its reading; decode throws std::runtime_error naming the fault.
    static std::string encode(const std::vector<LevelRecord>& records);
    static std::vector<LevelRecord> decode(const std::string& text, const std::string& where);

private:
    void load();
    void save();

    std::string path_;
    std::vector<LevelRecord> records_;
    bool writable_ = true;

    static inline std::unique_ptr<LevelRecords> current_;
};

// "1:05.3": minutes and seconds to a tenth; "--:--" when there is no time.
std::string formatRecordTime(const std::optional<double>& seconds);
