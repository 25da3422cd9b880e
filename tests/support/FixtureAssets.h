#pragma once
// An assets folder for one test: the scenes and settings of a fixture folder under tests/data,
// with the game's own templates (vehicles, garage), linked into a temporary folder.

#include <filesystem>
#include <string>

#include "support/TempDir.h"

struct FixtureAssets {
    TempDir dir{"hv-assets"};

    // `fixture`: a folder of tests/data with scenes/ and settings.json.
    explicit FixtureAssets(const std::string& fixture) {
        namespace fs = std::filesystem;
        std::string from = std::string(HV_TEST_DATA) + "/" + fixture;
        fs::create_directory_symlink(from + "/scenes", dir.file("scenes"));
        fs::create_directory_symlink(std::string(HV_SOURCE_DIR) + "/assets/templates", dir.file("templates"));
        fs::create_symlink(from + "/settings.json", dir.file("settings.json"));
    }
    const std::string& path() const { return dir.path; }
};
