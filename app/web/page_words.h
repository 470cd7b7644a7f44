#pragma once

#include "platform/core/words.h"

// What the page says before the program runs (its loading screen) or beside it, in English. They
// are wrapped in translatable() so that the translators' template takes them; the site build
// (make_site.py) reads them from this file, and their translations from po/, into the page.
namespace shoal::page {

inline constexpr const char* kLoading = platform::translatable("Loading");
inline constexpr const char* kTryAgain = platform::translatable("Try again");
inline constexpr const char* kNoWebAssembly =
    platform::translatable("This browser cannot run Shoal: it has no WebAssembly");
inline constexpr const char* kNoWebGl2 =
    platform::translatable("This browser cannot draw Shoal: it has no WebGL 2");
inline constexpr const char* kNotDownloaded =
    platform::translatable("Shoal could not be downloaded. Check the connection");
inline constexpr const char* kNotStarted =
    platform::translatable("Shoal could not start in this browser");
inline constexpr const char* kTurnUpright =
    platform::translatable("Turn your phone upright to play");

} // namespace shoal::page
