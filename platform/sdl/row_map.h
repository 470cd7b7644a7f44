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
        Runs<Fn> runs{fn};
        for (int j = static_cast<int>(at - rows_.begin()); j < to; ++j) {
            const int k = rows_[static_cast<std::size_t>(j)];
            if (k >= keptTo)
                break;
            runs.add(j, k);
        }
        runs.flush();
    }

    // The same for drawing into a copy that keeps rows once itself: `into[u]` is the shown row
    // that the target's row u stands for, and this map's shown row 0 lies on the target's
    // shown row `offset`. Calls fn(firstTargetRow, firstKept, count).
    template <typename Fn>
    void forEachRunInto(const std::vector<int>& into, int offset, int shown, int keptFrom,
                        int keptTo, Fn fn) const
    {
        Runs<Fn> runs{fn};
        for (int u = 0; u < static_cast<int>(into.size()); ++u) {
            const int j = into[static_cast<std::size_t>(u)] - offset;
            const int k = j >= 0 && j < shown ? kept(j) : -1;
            if (k >= keptFrom && k < keptTo)
                runs.add(u, k);
        }
        runs.flush();
    }

private:
    // Pairs of a row drawn to and a kept row, joined while both go up by one, and handed to
    // fn(first, firstKept, count) a run at a time.
    template <typename Fn> struct Runs {
        Fn& fn;
        int first = -1, firstKept = -1, count = 0;

        void add(int row, int keptRow)
        {
            if (count > 0 && row == first + count && keptRow == firstKept + count) {
                ++count;
                return;
            }
            flush();
            first = row;
            firstKept = keptRow;
            count = 1;
        }
        void flush()
        {
            if (count > 0)
                fn(first, firstKept, count);
            count = 0;
        }
    };

    std::vector<int> rows_;
};

} // namespace platform::sdl
