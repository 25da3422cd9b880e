#pragma once
// An outcome fixed in advance for the next ad shown (scenario scripts: "ads next RESULT").

#include <optional>
#include <string_view>

namespace hv {

enum class AdOutcome {
    Finished,  // the ad plays to its end (a rewarded ad pays) and closes itself
    Skipped,   // the ad closes at once, as if the player skipped or closed it
    Failed,    // the ad cannot be shown
    Unfilled,  // the ads loaded now are withdrawn and the next load of each kind finds no fill
};

inline std::optional<AdOutcome> adOutcomeFromName(std::string_view name) {
    if (name == "finished") return AdOutcome::Finished;
    if (name == "skipped") return AdOutcome::Skipped;
    if (name == "failed") return AdOutcome::Failed;
    if (name == "unfilled") return AdOutcome::Unfilled;
    return std::nullopt;
}

}  // namespace hv
