// The generated pack against what the game asks of it: every name the code can build or spell
// exists, every picture decodes and holds the rectangles cut from it, every sound decodes.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/lines.h"
#include "platform/core/text_raster.h"
#include "platform/core/texture_cache.h"
#include "shell/asset_names.h"
#include "shell/fish_catalogue.h"
#include "shell/session.h"
#include "tests/sdl/png_surface.h"

namespace fs = std::filesystem;

namespace {

// Both paths come from macros that the build must define. SHOAL_ROOT has to be the source tree,
// because the tests read the board, screens and shell sources and the help examples below it.
const fs::path kAssets = SHOAL_ASSETS_DIR;
const fs::path kRoot = SHOAL_ROOT;

// Fractions of the screen are turned into pixels with these, so a picture drawn at the design size
// can be measured directly.
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 1136;

// Binary mode keeps signature bytes such as the PNG header's line ends as they are. A file that
// cannot be opened reads as an empty string, which the callers notice by its content or size.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Drops comments so that a file name mentioned in prose is not taken for one the code loads.
std::string withoutComments(const std::string& src)
{
    std::string out;
    out.reserve(src.size());
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        const char next = i + 1 < src.size() ? src[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                ++i;
                continue;
            }
            if (c == '/' && next == '*') {
                state = Block;
                ++i;
                continue;
            }
            if (c == '"')
                state = Str;
            if (c == '\'')
                state = Chr;
            out += c;
            break;
        case Line:
            if (c == '\n') {
                state = Code;
                // The line end is kept, so the code before and after a line comment does not run
                // together.
                out += c;
            }
            break;
        case Block:
            if (c == '*' && next == '/') {
                state = Code;
                ++i;
            }
            break;
        case Str:
        case Chr:
            out += c;
            // An escaped character is copied together with its backslash, so an escaped quote does
            // not end the literal.
            if (c == '\\' && next != '\0') {
                out += next;
                ++i;
                continue;
            }
            if ((state == Str && c == '"') || (state == Chr && c == '\''))
                state = Code;
            break;
        }
    }
    return out;
}

// Every string literal in the game's sources that names a picture, a sound or a font.
std::set<std::string> namesSpeltInSources()
{
    // Group 1 is the name without its quotes. At least one character must stand before the dot, so
    // a bare ".png" used as a suffix is not taken for a name; names put together from parts come
    // from namesBuiltByRule.
    const std::regex literal(R"re("([^"\\]+\.(png|jpg|mp3|ttf))")re");
    std::set<std::string> names;
    for (const char* area : {"board", "screens", "shell"}) {
        const fs::path dir = kRoot / area;
        // A missing directory is passed over here; the tests that use the result check that at
        // least some name was found.
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            // Kept in a named variable because the regex iterators point into this string for the
            // whole loop.
            const std::string code = withoutComments(readFile(entry.path()));
            for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
                names.insert((*it)[1].str());
        }
    }
    return names;
}

// The families the game builds from numbers, through its own tables and name functions.
std::set<std::string> namesBuiltByRule()
{
    // The session outlives a single test and holds the fish order, so starting afresh keeps an
    // earlier test in this process from influencing the names.
    resetSession();
    std::set<std::string> names;
    for (const auto& prefix : fishAry())
        for (int frame = 1; frame <= 4; ++frame)
            names.insert(fishFrameName(prefix, frame));
    for (const auto& decor : underSeaAry)
        names.insert(decor);
    for (int d = 0; d <= 9; ++d)
        names.insert(digitPictureName(d));
    for (int n = 1; n <= 12; ++n)
        names.insert(splashMarkName(n));
    for (int n = 1; n <= 4; ++n)
        names.insert(crabFrameName(n));
    return names;
}

// Frees through SDL whenever a Surface goes out of scope, which includes the early return of a
// failed ASSERT.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The returned Surface owns the picture. A failed load shows as an empty Surface, so callers check
// it before touching its size or pixels.
Surface loadPicture(const std::string& name)
{
    return Surface(probe::loadPicture((kAssets / name).string()));
}

// The picture in a known 32-bit layout, so alpha can be read pixel by pixel.
Surface loadRgba(const std::string& name)
{
    Surface raw = loadPicture(name);
    if (!raw)
        return nullptr;
    // The conversion makes a new surface, and the original is freed on return. RGBA32 means the
    // bytes lie as R, G, B, A in memory on any byte order, which alphaAt relies on.
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// The surface must be in the layout of loadRgba, and x and y must lie inside it, as nothing is
// checked here. Rows are stepped by pitch, which may be larger than width times 4. With a pitch of
// 2560, pixel (2, 1) starts at byte 2560 + 8 = 2568 and its alpha is byte 2571.
Uint8 alphaAt(SDL_Surface* s, int x, int y)
{
    const auto* px =
        static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t{y} * s->pitch + std::ptrdiff_t{x} * 4;
    return px[3];
}

class AssetPack : public ::testing::Test {};

TEST_F(AssetPack, EveryNameTheCodeAsksForExists)
{
    const auto spelt = namesSpeltInSources();
    ASSERT_FALSE(spelt.empty()) << "no asset names found under " << kRoot;
    std::set<std::string> wanted = spelt;
    wanted.merge(namesBuiltByRule());

    // Missing names are gathered first, so one failure lists them all instead of stopping at the
    // first.
    std::vector<std::string> missing;
    for (const auto& name : wanted)
        if (!fs::is_regular_file(kAssets / name))
            missing.push_back(name);
    std::ostringstream list;
    for (const auto& name : missing)
        list << "\n  \"" << name << "\"";
    EXPECT_TRUE(missing.empty()) << missing.size() << " names missing from " << kAssets
                                 << list.str();
}

TEST_F(AssetPack, EveryPictureDecodesAndJpegsAreRealJpeg)
{
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(kAssets)) {
        const auto ext = entry.path().extension();
        if (ext != ".png" && ext != ".jpg")
            continue;
        ++pictures;
        const std::string name = entry.path().filename().string();
        Surface s = loadPicture(name);
        EXPECT_TRUE(s) << name << ": " << SDL_GetError();
        const std::string head = readFile(entry.path()).substr(0, 8);
        // The first bytes are compared as well as decoding the picture, because a loader that goes
        // by content would accept a PNG saved under a .jpg name.
        if (ext == ".jpg")
            EXPECT_EQ(head.substr(0, 3), std::string("\xFF\xD8\xFF"))
                << name << " is not JPEG data";
        else
            EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8)) << name << " is not PNG data";
    }
    // Without this, a directory holding no pictures would pass.
    EXPECT_GT(pictures, 0);
}

// The frames are cut from fixed rectangles at the top-left of their pictures.
TEST_F(AssetPack, PicturesHoldTheRectanglesCutFromThem)
{
    struct Cut {
        std::string name;
        int width;
        int height;
    };
    std::vector<Cut> cuts;
    resetSession();
    for (const auto& prefix : fishAry())
        for (int frame = 1; frame <= 4; ++frame)
            cuts.push_back({fishFrameName(prefix, frame), 104, 77});
    for (int n = 1; n <= 4; ++n)
        cuts.push_back({crabFrameName(n), 230, 175});
    for (int n = 1; n <= 12; ++n)
        cuts.push_back({splashMarkName(n), 255, 247});

    // Larger pictures are fine, since the cut starts at the top-left corner; a smaller one would
    // leave the rectangle reaching past its edge.
    for (const auto& cut : cuts) {
        Surface s = loadPicture(cut.name);
        ASSERT_TRUE(s) << cut.name;
        EXPECT_GE(s->w, cut.width) << cut.name;
        EXPECT_GE(s->h, cut.height) << cut.name;
    }
}

// The tile carries its rating skulls at fixed places of its own pixels (y up from its bottom);
// each skull must lie wholly on the tile.
TEST_F(AssetPack, LevelTileHoldsItsThreeSkulls)
{
    Surface tile = loadPicture("LEVELS.png");
    ASSERT_TRUE(tile);
    struct Skull {
        const char* name;
        int x;
        int y;
    };
    for (const Skull& skull : {Skull{"SKULL_left.png", 30, 48}, Skull{"SKULL_center.png", 78, 38},
                               Skull{"SKULL_right.png", 125, 48}}) {
        Surface s = loadPicture(skull.name);
        ASSERT_TRUE(s) << skull.name;
        // x and y are the skull's centre, so half its size is taken to each side: a skull 40 wide
        // at x 30 would span 10 to 50.
        EXPECT_GE(skull.x - s->w / 2, 0) << skull.name;
        EXPECT_LE(skull.x + s->w / 2, tile->w) << skull.name;
        EXPECT_GE(skull.y - s->h / 2, 0) << skull.name;
        EXPECT_LE(skull.y + s->h / 2, tile->h) << skull.name;
    }
    // Shown at 0.9 of the design scale, the tile fits its grid cell of 0.2843 x 0.169 of the
    // screen.
    EXPECT_LE(tile->w * 0.9, 0.2843 * kDesignWidth);
    // In pixels the cell is 181.952 by 191.984, so at 0.9 the tile may be at most 202 wide and 213
    // high.
    EXPECT_LE(tile->h * 0.9, 0.169 * kDesignHeight);
}

TEST_F(AssetPack, FullScreenPicturesMatchTheDesignSpace)
{
    for (const char* name :
         {"GAMEBACKGROUND.jpg", "main_bg.jpg", "levelbackground.png", "gamemask.png",
          "gamemask1.png", "mainmask.png", "Howtoplay_01_02.png", "Howtoplay_02_02.png",
          "Howtoplay_03_02.png", "Howtoplay_04_02.png", "Howtoplay_05_02.png"}) {
        Surface s = loadPicture(name);
        ASSERT_TRUE(s) << name;
        // Exact equality, unlike the minimum sizes asked of the cut pictures.
        EXPECT_EQ(s->w, kDesignWidth) << name;
        EXPECT_EQ(s->h, kDesignHeight) << name;
    }
}

// The board band runs from 0.175 to 0.744 of the height over the full width.
TEST_F(AssetPack, GridCoversTheBoardBand)
{
    Surface grid = loadPicture("GAMEGRID.png");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->w, kDesignWidth);
    // The band is 0.569 * 1136 = 646.384 pixels high, so the picture needs at least 647 rows.
    EXPECT_GE(grid->h, (0.744 - 0.175) * kDesignHeight);
}

// The mask hangs from the top-left corner. Above the board it must be opaque across the whole
// width, because new pieces wait stacked there; over the cells it must let the fish show.
TEST_F(AssetPack, BoardMaskHidesWaitingPiecesAndShowsTheBoard)
{
    Surface mask = loadRgba("ball_mask.png");
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->w, kDesignWidth);
    // The band's fractions count up from the bottom while picture rows count down from the top,
    // hence the subtraction. The top edge is 1136 - 845.184 = 290.816 and the bottom edge is 1136
    // - 198.8 = 937.2.
    const double boardTopRow = kDesignHeight - 0.744 * kDesignHeight;
    const double boardBottomRow = kDesignHeight - 0.175 * kDesignHeight;
    ASSERT_GE(mask->h, boardTopRow);

    int clearAbove = 0;
    // The edge at 290.816 is cut to 290, so rows 0 to 289 are checked; row 290, which the edge
    // crosses, is left out.
    for (int y = 0; y < static_cast<int>(boardTopRow); ++y)
        for (int x = 0; x < mask->w; ++x)
            if (alphaAt(mask.get(), x, y) != 255)
                ++clearAbove;
    EXPECT_EQ(clearAbove, 0) << "pixels above the board are not fully opaque";

    // Six columns and eight rows give cells of about 106.67 by 80.8 pixels. The centre of the
    // top-left cell falls on x 53, y 331.
    const double cellW = kDesignWidth / 6.0;
    const double cellH = (boardBottomRow - boardTopRow) / 8.0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 6; ++col) {
            const int x = static_cast<int>(cellW * (col + 0.5));
            const int y = static_cast<int>(boardTopRow + cellH * (row + 0.5));
            // The mask may end before the lowest cells, and where it has no pixels it covers
            // nothing.
            if (y >= mask->h)
                continue;
            EXPECT_EQ(alphaAt(mask.get(), x, y), 0)
                << "cell centre " << row << "," << col << " is covered";
        }
}

TEST_F(AssetPack, SoundsDecodeAndTheMusicIsRealMpegOfTwentySeconds)
{
    // The dummy driver lets the audio device open on a machine without sound hardware. It has to
    // be set before SDL_Init, which picks the driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();

    std::set<std::string> sounds;
    for (const auto& name : namesSpeltInSources())
        if (fs::path(name).extension() == ".mp3")
            sounds.insert(name);
    EXPECT_FALSE(sounds.empty());
    for (const auto& name : sounds) {
        const std::string path = (kAssets / name).string();
        // Frame sync (11 set bits) at the start: MPEG audio, not a WAV that would decode too.
        const std::string head = readFile(path).substr(0, 2);
        // Has to stop the test on a short or missing file, because the next check indexes both
        // bytes.
        ASSERT_EQ(head.size(), 2u) << name;
        // The casts matter where char is signed, as 0xFF would otherwise compare as -1. The mask
        // 0xE0 takes the top three bits of the second byte, which with the eight of the first make
        // the eleven. A file that opens with an ID3 tag fails here, even if it would play.
        EXPECT_TRUE(static_cast<unsigned char>(head[0]) == 0xFF &&
                    (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0)
            << name << " does not start with an MPEG frame";
        // Despite its name, this call decodes any format the mixer supports. It converts the whole
        // file to the opened device's format, so the device must be open by now.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_TRUE(chunk) << name << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u) << name;
            Mix_FreeChunk(chunk);
        }
    }

    // The menu music is also loaded through the mixer's music interface, the one that can report
    // its type and length.
    Mix_Music* music = Mix_LoadMUS((kAssets / "mainmenu.mp3").string().c_str());
    ASSERT_TRUE(music) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
    // The length is in seconds. The mixer answers with a negative number when it cannot tell,
    // which fails as well.
    EXPECT_GE(Mix_MusicDuration(music), 20.0);
    Mix_FreeMusic(music);

    // The chunks and the music are already freed at this point; they must go before the mixer
    // closes.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Help page 1 teaches with the swaps of help_examples.txt; the generator draws exactly those.
// Each must be a move the game keeps: no line before it, a line through a swapped piece after.
TEST_F(AssetPack, HelpPageExamplesAreMovesTheBoardKeeps)
{
    std::istringstream file(readFile(kRoot / "tools/assets/help_examples.txt"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(file, line)) {
        // Everything from # on is a remark. With no # in the line, find gives npos and substr
        // keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string name, board, first, second;
        // Blank lines and pure remarks yield no fields and are skipped. A line that does have a
        // name and a board must also give both cells, or the test stops.
        if (!(fields >> name >> board))
            continue;
        ASSERT_TRUE(fields >> first >> second) << line;
        names.insert(name);

        // The little board sits in the bottom-left corner; skulls round it never line up.
        Cells cells{};
        for (BALL_INFO& c : cells)
            c.color = kColorSkull;
        std::istringstream rowsText(board);
        std::string rowText;
        int fromTop = 0;
        for (; std::getline(rowsText, rowText, '/'); ++fromTop) {
            ASSERT_EQ(rowText.size(), 3u) << name;
            for (int col = 0; col < 3; ++col) {
                ASSERT_TRUE(rowText[col] >= 'A' && rowText[col] <= 'E') << name;
                // The text lists rows from the top while board rows count from the bottom, so the
                // first text row goes to row 2. Letters A to E become colours 1 to 5. On a board
                // six columns wide, a B in the middle of the first text row sets cell 2 * 6 + 1 =
                // 13 to colour 2.
                cells[(2 - fromTop) * kBoardCols + col].color = rowText[col] - 'A' + 1;
            }
        }
        ASSERT_EQ(fromTop, 3) << name;
        // Turns a "row,column" pair, its row counted from the top, into a board index with the
        // same flip as above. It uses EXPECT because a fatal ASSERT returns without a value, which
        // a lambda returning an index cannot do.
        auto index = [&](const std::string& cell) {
            const int r = std::stoi(cell.substr(0, cell.find(',')));
            const int c = std::stoi(cell.substr(cell.find(',') + 1));
            EXPECT_TRUE(r >= 0 && r < 3 && c >= 0 && c < 3) << name << " " << cell;
            return (2 - r) * kBoardCols + c;
        };
        const int a = index(first);
        const int b = index(second);
        const int apart = std::abs(a - b);
        // Vertical neighbours are one row length apart. A difference of 1 counts only within one
        // row: with six columns, cells 5 and 6 are adjacent numbers but lie at opposite ends of
        // two rows.
        EXPECT_TRUE(apart == kBoardCols || (apart == 1 && a / kBoardCols == b / kBoardCols))
            << name << ": the two cells are not neighbours";

        CellInts marks{};
        rules::searchLines(cells, marks, -1, -1, 1);
        // A cell outside any line reads kCodeNone, so finding it in all kBoardCells cells means
        // that no line stands yet.
        EXPECT_EQ(std::count(marks.begin(), marks.end(), kCodeNone), kBoardCells)
            << name << " shows a line before the swap";
        std::swap(cells[a], cells[b]);
        rules::searchLines(cells, marks, a, b, 0);
        // The marked cells are those left after taking away the kCodeNone ones, and the shortest
        // line has three.
        EXPECT_GE(kBoardCells - std::count(marks.begin(), marks.end(), kCodeNone), 3)
            << name << ": the swap makes no line, the game would swap it back";
    }
    // Compares the whole set, so a lost example fails just as an added or renamed one does.
    EXPECT_EQ(names, (std::set<std::string>{"drag", "taps"}));
}

TEST_F(AssetPack, FontLoadsWithItsLicenceBeside)
{
    platform::setAssetsDir(kAssets.string() + "/");
    platform::TextRasteriser fonts;
    ::testing::internal::CaptureStderr();
    // The captured error output must stay empty too, so a complaint printed while opening the font
    // fails the test even when has() answers true.
    EXPECT_TRUE(fonts.has("impact.ttf"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the pack's font did not open";
    // The first and last digit and capital letter stand in for their ranges.
    for (int ch : {0x30, 0x39, 0x41, 0x5a}) // 0, 9, A, Z
        EXPECT_TRUE(fonts.hasGlyph("impact.ttf", ch)) << ch;
    EXPECT_TRUE(fs::is_regular_file(kAssets / "impact.LICENSE.txt"));
}

} // namespace
