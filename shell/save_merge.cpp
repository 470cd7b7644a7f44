#include "shell/save_merge.h"

#include "shell/endless_scores.h"
#include "shell/progress.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Records = std::array<LEVEL_INFO, kLevelCount>;

Records readSide(std::string_view bytes)
{
    Records records{};
    startingProgress(records.data());
    const std::size_t length = std::min(bytes.size(), static_cast<std::size_t>(kProgressFileBytes));
    readProgressBytes(records.data(), reinterpret_cast<const unsigned char*>(bytes.data()), length);
    return records;
}

std::int32_t countedRating(std::int32_t rating)
{
    return std::clamp(rating, std::int32_t{0}, kMaxRating);
}

std::vector<EndlessRun> runsOf(std::string_view bytes)
{
    std::vector<EndlessRun> runs;
    if (bytes.size() > kScoresFileMaxBytes || !parseEndlessRuns(std::string(bytes), runs)) {
        return {};
    }
    return runs;
}

} // namespace

std::string mergeProgressFiles(std::string_view ours, std::string_view theirs)
{
    Records merged = readSide(ours);
    const Records other = readSide(theirs);
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        LEVEL_INFO& mine = merged[i];
        const LEVEL_INFO& their = other[i];
        if ((mine.unlocked & 1) == 0 && (their.unlocked & 1) != 0) {
            mine.unlocked = their.unlocked;
        }
        if (countedRating(their.rating) > countedRating(mine.rating)) {
            mine.rating = their.rating;
        }
        mine.levelScore = std::max(mine.levelScore, their.levelScore);
    }
    const ProgressImage image = progressImageOf(merged.data());
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

std::string mergeScoreFiles(std::string_view ours, std::string_view theirs)
{
    std::vector<EndlessRun> merged = runsOf(ours);
    const std::vector<EndlessRun> mine = merged;
    const std::vector<EndlessRun> other = runsOf(theirs);
    for (std::size_t i = 0; i < other.size(); ++i) {
        // The k-th copy of a line on their side is new only when ours has fewer than k.
        const auto copiesOnTheirSide =
            std::count(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(i) + 1, other[i]);
        const auto copiesOnOurs = std::count(mine.begin(), mine.end(), other[i]);
        if (copiesOnTheirSide > copiesOnOurs) {
            insertEndlessRun(merged, other[i]);
        }
    }
    return formatEndlessRuns(merged);
}
