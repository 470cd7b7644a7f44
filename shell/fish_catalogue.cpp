#include "shell/fish_catalogue.h"

#include "shell/shared_state.h"

#include <iterator>
#include <vector>

namespace {
constexpr int kSetSize = 6;
constexpr int kPinataIndex = 7;
constexpr int kSkullIndex = 8;
} // namespace

// The picture prefixes as the files are named, spaces and capitals included. The skull and the
// pinata close the list so that the draws, which take from the front, never reach them.
std::string fishAry[kFishAryCount] = {
    "alfonsino-",
    "Anglerfish-",
    "damsel-",
    "damselffish-",
    "fiddlercrab-",
    "goldspotted-",
    "piracanthidae-",
    "ray-",
    "Rhodeus-",
    "saddleback-",
    "shortbigeye-",
    "silverfish-",
    "starfish3-",
    "sunburst-",
    "1111-",
    "2222-",
    "5555-",
    "albacore-",
    "alewife-",
    "ambasidae-",
    "american sole-",
    "barbus barbus-",
    "bicolor goat fish-",
    "bassfish-",
    "black bass-",
    "black tetra-",
    "bluefish-",
    "bluegill-",
    "bonito-",
    "brook trout-",
    "comon dab-",
    "crab4-",
    "crab5-",
    "cuttlefish-",
    "dolpin-",
    "flier fish-",
    "golden fish-",
    "illinois state-",
    "john dory-",
    "juvenile barbel-",
    "Lesser-electric-ray-",
    "light fish-",
    "lobster2-",
    "louisiana-state-",
    "octopus1-",
    "octopus2-",
    "parrot fish-",
    "parrot-",
    "sauger-",
    "scup-",
    "sebastes-",
    "shellfish1-",
    "shrimp-",
    "starfish2-",
    "starry rockfish-",
    "Taxonomy-",
    "whale-",
    "wild discus-",
    "yellow Bass-",
    "SKULL-",
    "PINATA-",
};

namespace {
// Taken before any draw: both are defined in this file, in this order, so fishAry is filled first.
const std::vector<std::string> kStartOrder(std::begin(fishAry), std::end(fishAry));
} // namespace

std::string g_fishResetAry[9];

std::string underSeaAry[5] = {
    "underSea_01.png", "underSea_02.png", "underSea_03.png", "underSea_04.png", "underSea_05.png",
};

// Each drawn prefix moves to the end of the range still to draw from, so the six fish of a
// set differ and the shuffled order carries over into the next game.
void resetFishTexture(int count)
{
    for (int i = 1; i <= kSetSize; ++i) {
        const int n = count - 2;
        const int b = static_cast<int>(gameRandom().next() % n);
        g_fishResetAry[i] = fishAry[b];
        std::string drawn = fishAry[b];
        for (int j = b; j < n - 1; ++j) {
            fishAry[j] = fishAry[j + 1];
        }
        fishAry[n - 1] = drawn;
        count = count - 1;
    }
    g_fishResetAry[0] = "";
    g_fishResetAry[kPinataIndex] = "PINATA-";
    g_fishResetAry[kSkullIndex] = "SKULL-";
}

void resetFishCatalogue()
{
    for (int i = 0; i < kFishAryCount; ++i) {
        fishAry[i] = kStartOrder[static_cast<std::size_t>(i)];
    }
    for (std::string& entry : g_fishResetAry) {
        entry.clear();
    }
}
