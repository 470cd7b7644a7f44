#pragma once

#include <string>

namespace platform {

// The app's writable directory, ending in "/", created if missing. On the desktop
// $XDG_DATA_HOME/shoal/, else ~/.local/share/shoal/; $SHOAL_DATA_DIR or setWritableDir()
// (the --data-dir option) override it.
std::string writableDir();
void setWritableDir(const std::string& dir);

} // namespace platform
