#pragma once
// An assets folder for one test: the scenes and settings of a fixture folder under tests/data,
// with the game's own templates (vehicles, garage) and the fixture's own templates, if it has a
// templates/ folder (a fixture template of the same name as a game template wins), linked into a
// temporary folder.

#include <filesystem>
#include <string>

#include "support/TempDir.h"

struct FixtureAssets {
    TempDir dir{"hv-assets"};

    // `fixture`: a folder of tests/data with scenes/ and settings.json, and maybe templates/.
    explicit FixtureAssets(const std::string& fixture) {
        namespace fs = std::filesystem;
        std::string from = std::string(HV_TEST_DATA) + "/" + fixture;
        fs::create_directory_symlink(from + "/scenes", dir.file("scenes"));
        fs::create_symlink(from + "/settings.json", dir.file("settings.json"));
        const fs::path templates = dir.file("templates");
        fs::create_directory(templates);
        for (const fs::path& folder : {fs::path(HV_SOURCE_DIR) / "assets/templates", fs::path(from) / "templates"}) {
            if (!fs::is_directory(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                const fs::path link = templates / entry.path().filename();
                fs::remove(link);
                fs::create_symlink(entry.path(), link);
            }
        }
    }
    const std::string& path() const { return dir.path; }
};
