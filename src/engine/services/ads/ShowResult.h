#pragma once
// How a video of the video-ad service ended, as reported to its result callback.

namespace hv {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

}  // namespace hv
