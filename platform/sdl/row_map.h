#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::sdl {

// Which of a copy's kept rows each of its shown rows is. A picture stretched taller than its
// file shows each of the file's rows once or twice in a row: its copy keeps each of them once,
// and is drawn a run of rows at a time, each run an exact copy of kept rows.
class RowMap {
public:
    // Every shown row is the kept row of the same number.
    RowMap() = default;
    // The software renderer's nearest-pixel steps from `kept` rows to `shown` ones: 16.16,
    // from the middle of the first row.
    static RowMap stretched(int kept, int shown)
    {
        RowMap map;
        if (kept <= 0 || shown <= 0 || kept == shown)
            return map;
        map.rows_.resize(static_cast<std::size_t>(shown));
        const std::uint32_t step = (static_cast<std::uint32_t>(kept) << 16) / shown;
        std::uint32_t at = step / 2;
        for (int& row : map.rows_) {
            row = static_cast<int>(at >> 16);
            at += step;
        }
        return map;
    }
    // Shown rows given one by one, each the number of its kept row; they never go back.
    static RowMap of(std::vector<int> rows)
    {
        RowMap map;
        map.rows_ = std::move(rows);
        return map;
    }

    bool identity() const { return rows_.empty(); }
    // How many rows are kept (the copy's height), for a copy `shown` rows high.
    int keptFor(int shown) const { return rows_.empty() ? shown : rows_.back() + 1; }
    int kept(int shown) const
    {
        return rows_.empty() ? shown : rows_[static_cast<std::size_t>(shown)];
    }

    // Calls fn(firstShown, firstKept, count) for each run of shown rows in [from, to) whose
    // kept rows lie in [keptFrom, keptTo) and follow one another.
    template <typename Fn> void forEachRun(int from, int to, int keptFrom, int keptTo, Fn fn) const
    {
        if (rows_.empty()) {
            const int first = std::max(from, keptFrom);
            const int last = std::min(to, keptTo);
            if (first < last)
                fn(first, first, last - first);
            return;
        }
        to = std::min(to, static_cast<int>(rows_.size()));
        from = std::max(from, 0);
        if (from >= to)
            return;
        // Kept rows never go back: the shown rows of [keptFrom, keptTo) are one stretch.
        auto at = std::lower_bound(rows_.begin() + from, rows_.begin() + to, keptFrom);
        int runShown = -1, runKept = -1, runLength = 0;
        for (int j = static_cast<int>(at - rows_.begin()); j < to; ++j) {
            const int k = rows_[static_cast<std::size_t>(j)];
            if (k >= keptTo)
                break;
            if (runLength > 0 && k == runKept + runLength) {
                ++runLength;
                continue;
            }
            if (runLength > 0)
                fn(runShown, runKept, runLength);
            runShown = j;
            runKept = k;
            runLength = 1;
        }
        if (runLength > 0)
            fn(runShown, runKept, runLength);
    }

    // The same for drawing into a copy that keeps rows once itself: `into[u]` is the shown row
    // that the target's row u stands for, and this map's shown row 0 lies on the target's
    // shown row `offset`. Calls fn(firstTargetRow, firstKept, count).
    template <typename Fn>
    void forEachRunInto(const std::vector<int>& into, int offset, int shown, int keptFrom,
                        int keptTo, Fn fn) const
    {
        int runTarget = -1, runKept = -1, runLength = 0;
        for (int u = 0; u < static_cast<int>(into.size()); ++u) {
            const int j = into[static_cast<std::size_t>(u)] - offset;
            const int k = j >= 0 && j < shown ? kept(j) : -1;
            if (k < keptFrom || k >= keptTo)
                continue;
            if (runLength > 0 && u == runTarget + runLength && k == runKept + runLength) {
                ++runLength;
                continue;
            }
            if (runLength > 0)
                fn(runTarget, runKept, runLength);
            runTarget = u;
            runKept = k;
            runLength = 1;
        }
        if (runLength > 0)
            fn(runTarget, runKept, runLength);
    }

private:
    std::vector<int> rows_;
};

} // namespace platform::sdl
