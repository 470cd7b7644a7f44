#pragma once

#include <filesystem>
#include <string>

namespace shoal {

// The progress file of a balance run is nobody's: each process writes its own, in a folder
// made for it and removed afterwards. The folder's name carries the process id
// (shoal-sim-<pid>-XXXXXX), so that folders of killed runs can be told from live ones.
class ScratchDataDir {
public:
    // Under /dev/shm where there is one (every won level writes the file: memory keeps that
    // off the disk), else the temporary folder.
    ScratchDataDir();
    explicit ScratchDataDir(const std::filesystem::path& base);
    ~ScratchDataDir();
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }

    static std::filesystem::path defaultBase();

private:
    std::string path_;
};

// Removes the scratch folders under `base` whose process no longer exists (a run killed before
// it could clean up). Folders of live processes, and anything else, are left alone. Returns
// how many it removed.
int removeStaleScratchDirs(const std::filesystem::path& base);

} // namespace shoal
