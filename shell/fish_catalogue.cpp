#include "shell/fish_catalogue.h"

#include "shell/session.h"
#include "shell/shared_state.h"

namespace {
constexpr int kSetSize = 6;
constexpr int kPinataIndex = 7;
constexpr int kSkullIndex = 8;
} // namespace

// The picture prefixes as the files are named, spaces and capitals included. The skull and the
// pinata close the list so that the draws, which take from the front, never reach them. A
// function's own constant, so that a session made while the program starts finds it made.
const FishOrder& fishCatalogue()
{
    static const FishOrder catalogue = {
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
    return catalogue;
}

FishOrder& fishAry()
{
    return session().fishOrder;
}

FishSet& g_fishResetAry()
{
    return session().fishSet;
}

const std::array<std::string, 5> underSeaAry = {
    "underSea_01.png", "underSea_02.png", "underSea_03.png", "underSea_04.png", "underSea_05.png",
};

// Each drawn prefix moves to the end of the range still to draw from, so the six fish of a
// set differ and the shuffled order carries over into the next game.
void resetFishTexture(int count)
{
    FishOrder& order = fishAry();
    FishSet& set = g_fishResetAry();
    for (int i = 1; i <= kSetSize; ++i) {
        const int n = count - 2;
        const int b = static_cast<int>(gameRandom().next() % n);
        set[i] = order[b];
        std::string drawn = order[b];
        for (int j = b; j < n - 1; ++j) {
            order[j] = order[j + 1];
        }
        order[n - 1] = drawn;
        count = count - 1;
    }
    set[0] = "";
    set[kPinataIndex] = "PINATA-";
    set[kSkullIndex] = "SKULL-";
}
