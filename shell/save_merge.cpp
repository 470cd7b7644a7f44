/*
 * Merges two copies of a save, bytes in and bytes out, without touching the disk. Progress is
 * decoded over starting records, settled field by field for each level and encoded again, so a
 * level's rating and score may come from different sides. Score tables are joined by adding to
 * ours the runs it lacks. Where neither side is better, ours stays.
 */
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
    // A short file fills only the fields it covers: 9 bytes set level 1, and levels 2 to 99 keep
    // their starting values, which pick lets the other side override.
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

// A field still as a new run starts it says nothing about that level, so it never replaces the
// other side's (a damaged negative score is kept as read unless the other side won the level).
template <class T, class Better> T pick(T ours, T theirs, T starting, Better better)
{
    if (theirs == starting) {
        return ours;
    }
    if (ours == starting) {
        return theirs;
    }
    return better(theirs, ours) ? theirs : ours;
}

std::vector<EndlessRun> runsOf(std::string_view bytes)
{
    std::vector<EndlessRun> runs;
    // A damaged or oversized table counts as empty, so the other side's runs stand alone.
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
    Records starting{};
    startingProgress(starting.data());
    for (std::size_t i = 0; i < kLevelCount; ++i) {
        LEVEL_INFO& mine = merged[i];
        const LEVEL_INFO& their = other[i];
        mine.unlocked = pick(mine.unlocked, their.unlocked, starting[i].unlocked,
                             [](std::uint8_t a, std::uint8_t b) { return (a & 1) > (b & 1); });
        // Ratings are compared clamped but kept raw: ours 3 against theirs 7 is a tie, and 3
        // stays.
        mine.rating =
            pick(mine.rating, their.rating, starting[i].rating, [](std::int32_t a, std::int32_t b) {
                return countedRating(a) > countedRating(b);
            });
        mine.levelScore = pick(mine.levelScore, their.levelScore, starting[i].levelScore,
                               [](std::int32_t a, std::int32_t b) { return a > b; });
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
        // With one copy in ours and two in theirs, the first is skipped (1 > 1 fails) and the
        // second added (2 > 1). A run too low for a full table is dropped.
        if (copiesOnTheirSide > copiesOnOurs) {
            insertEndlessRun(merged, other[i]);
        }
    }
    return formatEndlessRuns(merged);
}
