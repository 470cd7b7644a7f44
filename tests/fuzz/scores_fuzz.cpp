// The scores file on any bytes, and the merge of two saves' tables: reading never fails, a
// table it accepts is best first and at most ten runs long and reads the same once written
// again; a merge of any two sides is a whole table that keeps every run of either side that
// ranks among the ten best, as often as that side has it.

#include "platform/core/storage.h"
#include "shell/endless_scores.h"
#include "shell/save_merge.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<EndlessRun> tableOf(std::string_view bytes)
{
    std::vector<EndlessRun> runs;
    if (bytes.size() > kScoresFileMaxBytes || !parseEndlessRuns(std::string(bytes), runs))
        return {};
    return runs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::setWritableDir(fuzz::scratchDir());
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::filesystem::remove(endlessScoresPath() + ".bad");
    fuzz::writeInput(endlessScoresPath(), data, size);
    forgetEndlessScoresState();
    const std::vector<EndlessRun> runs = loadEndlessRuns();
    fuzz::check(runs == tableOf(input));
    fuzz::check(runs.size() <= kEndlessTableSize);
    fuzz::check(std::is_sorted(runs.begin(), runs.end(),
                               [](const auto& a, const auto& b) { return a.score > b.score; }));
    std::vector<EndlessRun> again;
    fuzz::check(parseEndlessRuns(formatEndlessRuns(runs), again) && again == runs);

    // The input's first \x01 byte splits it into the two sides of a merge.
    const std::size_t cut = std::min(input.find('\x01'), input.size());
    const std::string_view ours = input.substr(0, cut);
    const std::string_view theirs = input.substr(std::min(cut + 1, input.size()));
    const std::vector<EndlessRun> merged = tableOf(mergeScoreFiles(ours, theirs));
    fuzz::check(mergeScoreFiles(ours, theirs) == formatEndlessRuns(merged));
    for (const std::vector<EndlessRun>& side : {tableOf(ours), tableOf(theirs)}) {
        for (const EndlessRun& run : side) {
            const bool ranks = merged.size() < kEndlessTableSize || run.score > merged.back().score;
            if (ranks)
                fuzz::check(std::count(merged.begin(), merged.end(), run) >=
                            std::count(side.begin(), side.end(), run));
        }
    }
    for (const EndlessRun& run : merged) {
        const auto a = tableOf(ours), b = tableOf(theirs);
        fuzz::check(
            std::count(merged.begin(), merged.end(), run) <=
            std::max(std::count(a.begin(), a.end(), run), std::count(b.begin(), b.end(), run)));
    }
    return 0;
}
