/*
 * Converts text pictures of a board to cell arrays and back, and steps a 48-bit random generator.
 * Text rows run from the top down while index 0 is the bottom left cell, so readers and writers
 * alike start at the highest row and count down. The readers throw std::invalid_argument on a
 * wrong number of rows or a row of the wrong length.
 */
#include "tests/board/board_picture.h"

#include <stdexcept>
#include <vector>

namespace picture {

namespace {

// One space anywhere switches the row to split mode. "12r" gives "1", "2", "r", so a suffix works
// only in a row that has a space. Runs of spaces yield no empty token, which lets columns be
// padded.
std::vector<std::string> tokensOf(std::string_view row)
{
    std::vector<std::string> tokens;
    if (row.find(' ') == std::string_view::npos) {
        for (char ch : row) {
            tokens.emplace_back(1, ch);
        }
        return tokens;
    }
    std::string current;
    for (char ch : row) {
        if (ch == ' ') {
            if (!current.empty()) {
                tokens.push_back(current);
                current.clear();
            }
        } else {
            current += ch;
        }
    }
    // The last token has no space after it to push it; after trailing padding there is nothing
    // left to add.
    if (!current.empty()) {
        tokens.push_back(current);
    }
    return tokens;
}

// The first character sets the colour: 'C' gives 'C' - 'A' + 1 = 3 and a net. Suffixes then apply
// from left to right, so a later kind letter replaces an earlier one, or the pinata kind.
BALL_INFO cellOf(const std::string& token)
{
    BALL_INFO cell;
    const char base = token.at(0);
    if (base >= '1' && base <= '6') {
        cell.color = base - '0';
    } else if (base >= 'A' && base <= 'F') {
        cell.color = base - 'A' + 1;
        cell.locked = 1;
    } else if (base == 'S') {
        cell.color = kColorSkull;
    } else if (base == 'P') {
        cell.color = kColorPinata;
        cell.kind = kKindPinata;
    } else if (base == '.') {
        cell.color = kColorEmpty;
    } else {
        throw std::invalid_argument("unknown cell " + token);
    }
    for (std::size_t i = 1; i < token.size(); ++i) {
        switch (token[i]) {
        case 'r':
            cell.kind = kKindRowClearer;
            break;
        case 'c':
            cell.kind = kKindColumnClearer;
            break;
        case 'b':
            cell.kind = kKindBomb;
            break;
        case '#':
            cell.locked = 1;
            break;
        default:
            throw std::invalid_argument("unknown suffix in " + token);
        }
    }
    return cell;
}

void checkRowCount(std::size_t rows)
{
    if (rows != kBoardRows) {
        throw std::invalid_argument("a picture needs 8 rows");
    }
}

} // namespace

Cells boardFrom(const std::vector<std::string_view>& rowsFromTop)
{
    checkRowCount(rowsFromTop.size());
    Cells cells{};
    // The first text row fills indexes 42 to 47, the last one 0 to 5.
    int row = kBoardRows - 1;
    for (std::string_view text : rowsFromTop) {
        const std::vector<std::string> tokens = tokensOf(text);
        // Checked before the loop below, which indexes tokens without a bounds check.
        if (tokens.size() != kBoardCols) {
            throw std::invalid_argument("a picture row needs 6 cells: " + std::string(text));
        }
        for (int col = 0; col < kBoardCols; ++col) {
            cells[row * kBoardCols + col] = cellOf(tokens[col]);
        }
        --row;
    }
    return cells;
}

CellInts intsFrom(const std::vector<std::string_view>& rowsFromTop)
{
    checkRowCount(rowsFromTop.size());
    CellInts ints{};
    int row = kBoardRows - 1;
    for (std::string_view text : rowsFromTop) {
        // Each character is one cell here, so a row spaced out like "1 2 3 4 5 6" is refused as
        // too long.
        if (text.size() != kBoardCols) {
            throw std::invalid_argument("a grid row needs 6 digits: " + std::string(text));
        }
        for (int col = 0; col < kBoardCols; ++col) {
            ints[row * kBoardCols + col] = text[col] - '0';
        }
        --row;
    }
    return ints;
}

std::string drawBoard(const Cells& cells)
{
    std::string out;
    for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const BALL_INFO& cell = cells[row * kBoardCols + col];
            std::string token;
            if (cell.color == kColorEmpty) {
                token = ".";
            } else if (cell.color == kColorSkull) {
                token = "S";
            } else if (cell.color == kColorPinata) {
                token = "P";
            } else {
                token = std::to_string(cell.color);
            }
            if (cell.kind == kKindRowClearer) {
                token += 'r';
            } else if (cell.kind == kKindColumnClearer) {
                token += 'c';
            } else if (cell.kind == kKindBomb) {
                token += 'b';
            }
            if (cell.locked == 1) {
                token += '#';
            }
            // Padding to four keeps columns aligned; "1r#" still leaves one space before the next
            // cell.
            token.resize(4, ' ');
            out += token;
        }
        out += '\n';
    }
    return out;
}

std::string drawInts(const CellInts& ints)
{
    std::string out;
    for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardCols; ++col) {
            out += std::to_string(ints[row * kBoardCols + col]);
        }
        out += '\n';
    }
    return out;
}

// Only the low 32 bits of the seed count: seed 1 gives the state 0x1330E.
Lrand48Replay::Lrand48Replay(long seed)
    : state_(((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFu) << 16) | 0x330Eu)
{
}

long Lrand48Replay::next()
{
    // The product may wrap at 64 bits without harm, since 2^48 divides 2^64 and the mask keeps the
    // low 48 bits.
    state_ = (0x5DEECE66DULL * state_ + 0xBULL) & ((1ULL << 48) - 1);
    return static_cast<long>(state_ >> 17);
}

} // namespace picture
