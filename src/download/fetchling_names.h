#pragma once

namespace korvian {

// The download server on the session bus.
inline constexpr char kFetchlingService[] = "org.korvian.Fetchling";
inline constexpr char kWebDownloadInterface[] = "org.korvian.Fetchling.WebDownload";

}  // namespace korvian
