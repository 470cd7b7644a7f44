/*
 * Builds small trees of nodes, sprites and labels and checks what comes out of them: draw order,
 * inherited opacity and visibility, rectangles in world space, lookup by tag and label sizes. Much
 * of it is read from the draw list, the flat sequence of items made from the tree. The last two
 * tests check how a remembered item or frame is compared with a later one, and whether it counts
 * as looking the same.
 */
#include "fixture.h"

#include "platform/core/label.h"
#include "platform/core/sprite.h"

#include <functional>
#include <memory>
#include <string>

using namespace platform;
using testing_platform::StageTest;

namespace {

class NodeTreeTest : public StageTest {
protected:
    Sprite* sprite(Node& parent, const std::string& name, int z)
    {
        // The file has to exist before the sprite is created, which takes its size from it.
        picture(name, 10, 10);
        return parent.add(Sprite::create(name), z);
    }
};

} // namespace

TEST_F(NodeTreeTest, DrawsByZThenByArrivalWithNegativeZUnderTheParent)
{
    sprite(scene(), "z2-first.png", 2);
    Sprite* holder = sprite(scene(), "z0-holder.png", 0);
    sprite(scene(), "z2-second.png", 2);
    sprite(scene(), "z-1.png", -1);
    sprite(*holder, "holder-above.png", 0);
    // Z counts among siblings only, so this is still drawn after z-1.png, although -3 is lower:
    // the holder's whole subtree comes at the holder's place.
    sprite(*holder, "holder-below.png", -3);
    sprite(scene(), "z0-later.png", 0);

    EXPECT_EQ(runner().drawnNames(),
              (std::vector<std::string>{"z-1.png", "holder-below.png", "z0-holder.png",
                                        "holder-above.png", "z0-later.png", "z2-first.png",
                                        "z2-second.png"}));
    std::vector<Node*> kids = scene().children();
    // Direct children only, sorted by z: the two sprites under the holder are not among them.
    ASSERT_EQ(kids.size(), 5u);
    EXPECT_EQ(kids.front()->zOrder(), -1);
    EXPECT_EQ(kids.back()->zOrder(), 2);
}

TEST_F(NodeTreeTest, HiddenNodeHidesItsSubtreeAndOpacityMultipliesDown)
{
    Sprite* parent = sprite(scene(), "parent.png", 0);
    Sprite* child = sprite(*parent, "child.png", 0);
    parent->setOpacity(0.5f);
    child->setOpacity(0.5f);

    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 2u);
    // Item 0 is the parent, drawn before its child; the child's 0.5 times the parent's 0.5 gives
    // 0.25.
    EXPECT_FLOAT_EQ(list.items()[1].opacity, 0.25f);
    EXPECT_EQ(list.items()[1].node, child);

    parent->setVisible(false);
    EXPECT_TRUE(runner().drawnNames().empty());
    // Hiding the parent leaves the child's own flag as it was; visibleInTree() takes the ancestors
    // into account.
    EXPECT_TRUE(child->visible());
    EXPECT_FALSE(child->visibleInTree());
}

TEST_F(NodeTreeTest, BoundingBoxAndWorldRectFollowAnchorScaleAndPosition)
{
    picture("box.png", 40, 20);
    auto* holder = scene().add(std::make_unique<Node>());
    holder->setPosition(100, 200);
    auto* s = holder->add(Sprite::create("box.png"));
    s->setPosition(10, 10);
    s->setScale(2.0f, 0.5f);
    s->setFlipX(true); // mirrors the picture, not the box

    // The 40 x 20 picture is scaled to 80 x 10 and its centre, the anchor, sits at (10, 10), so
    // the corner is at (10 - 40, 10 - 5) = (-30, 5). The holder's (100, 200) moves that to (70,
    // 205) in the world.
    EXPECT_EQ(s->boundingBox(), (Rect{-30, 5, 80, 10}));
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.items()[0].worldRect, (Rect{70, 205, 80, 10}));
    EXPECT_TRUE(list.items()[0].flipX);
    EXPECT_EQ(s->toWorld({0, 0}), (Vec2{70, 205}));
    // Back through the same steps: (150 - 70) / 2 = 40 and (215 - 205) / 0.5 = 20, the far corner
    // of the unscaled picture.
    Vec2 back = s->toLocal({150, 215});
    EXPECT_NEAR(back.x, 40, 1e-4f);
    EXPECT_NEAR(back.y, 20, 1e-4f);
}

TEST_F(NodeTreeTest, DefaultAnchorsAndLayerSize)
{
    stage().setScreenSize({320, 480});
    Layer layer;
    EXPECT_EQ(layer.contentSize(), (Size{320, 480}));
    EXPECT_EQ(layer.anchor(), (Vec2{0, 0}));
    EXPECT_EQ(Node().anchor(), (Vec2{0, 0}));
    EXPECT_EQ(Sprite().anchor(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Label().anchor(), (Vec2{0.5f, 0.5f}));
}

TEST_F(NodeTreeTest, TagsFindAndRemoveChildren)
{
    auto* a = scene().add(std::make_unique<Node>(), 0, 7);
    scene().add(std::make_unique<Node>(), 0, 8);
    EXPECT_EQ(scene().childByTag(7), a);
    EXPECT_TRUE(scene().removeChildByTag(7));
    EXPECT_FALSE(scene().removeChildByTag(7));
    EXPECT_EQ(scene().childByTag(7), nullptr);
    EXPECT_EQ(scene().childCount(), 1u);
    scene().removeAllChildren();
    EXPECT_EQ(scene().childCount(), 0u);
}

TEST_F(NodeTreeTest, LabelSizeFollowsItsTextAndEachChangeBumpsTheRevision)
{
    auto* label = scene().add(Label::create("1234", "impact.ttf", 20));
    EXPECT_FLOAT_EQ(label->contentSize().width, 4 * 0.55f * 20);
    EXPECT_FLOAT_EQ(label->contentSize().height, 1.2f * 20);
    unsigned before = label->revision();
    label->setText("\xc3\xa9t\xc3\xa9"); // three characters in five bytes
    EXPECT_GT(label->revision(), before);
    // Width counts characters, not bytes: three characters give 33, where five bytes would give
    // 55.
    EXPECT_FLOAT_EQ(label->contentSize().width, 3 * 0.55f * 20);
    EXPECT_EQ(runner().drawnNames(), std::vector<std::string>{"\xc3\xa9t\xc3\xa9"});
}

// What a renderer keeps of its last frame tells a frame that draws the same from one that does
// not, by every part of an item's look. A label made where a freed one was has the same node and
// the same revision count: only its text tells it apart.
TEST(RememberedItem, TellsAnItemThatLooksTheSameFromOneThatChanged)
{
    const std::string seven = "7", fortyTwo = "42";
    Texture picture, otherPicture;
    picture.native = std::make_shared<int>(1);
    DrawItem label;
    label.kind = DrawItem::Kind::Label;
    // Only an address to compare: there is no Node behind it, so nothing may read through it.
    label.node = reinterpret_cast<const Node*>(&seven);
    label.texture = &picture;
    label.world = {1, 0, 0, 1, 10, 20};
    label.text = &seven;
    label.textRevision = 1;

    struct Case {
        const char* change;
        std::function<void(DrawItem&)> apply;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](DrawItem&) {}, true},
        {"moved", [](DrawItem& i) { i.world.tx = 11; }, false},
        {"turned", [](DrawItem& i) { i.world.b = 0.5f; }, false},
        {"another picture", [&](DrawItem& i) { i.texture = &otherPicture; }, false},
        {"the picture's pixels made anew",
         [&](DrawItem&) { picture.native = std::make_shared<int>(2); }, false},
        {"another part of the picture",
         [](DrawItem& i) {
             i.source = {0, 0, 4, 4};
         },
         false},
        {"flipped", [](DrawItem& i) { i.flipX = true; }, false},
        {"faded", [](DrawItem& i) { i.opacity = 0.5f; }, false},
        {"tinted",
         [](DrawItem& i) {
             i.color = {255, 0, 0, 255};
         },
         false},
        {"next revision", [](DrawItem& i) { i.textRevision = 2; }, false},
        {"a new label in the old one's place", [&](DrawItem& i) { i.text = &fortyTwo; }, false},
        {"another node", [](DrawItem& i) { i.node = nullptr; }, false},
        {"sparks", [](DrawItem& i) { i.particleCount = 1; }, false},
    };
    for (const Case& c : cases) {
        RememberedItem kept;
        // Taken afresh in each round. The case that replaces picture.native alters the shared
        // texture for good, but later rounds see the new pixels on both sides and so still test
        // one change each.
        kept.take(label);
        DrawItem now = label;
        c.apply(now);
        EXPECT_EQ(kept.sameLook(now), c.same) << c.change;
        kept.take(now);
        // An item just taken matches itself, except the one with a particle, which does not count
        // as unchanged even then.
        EXPECT_EQ(kept.sameLook(now), now.particleCount == 0) << c.change << ", taken again";
    }
}

TEST_F(NodeTreeTest, ARememberedFrameIsTheSameOnlyItemForItemInOrder)
{
    Sprite* a = sprite(scene(), "a.png", 0);
    Sprite* b = sprite(scene(), "b.png", 1);
    DrawList list;
    stage().buildDrawList(list);
    RememberedFrame kept;
    kept.take(list);
    EXPECT_TRUE(kept.sameLook(list));

    DrawList swapped;
    swapped.add() = list.items()[1];
    swapped.add() = list.items()[0];
    EXPECT_FALSE(kept.sameLook(swapped)) << "the same items in another order";

    b->setVisible(false);
    stage().buildDrawList(list);
    EXPECT_FALSE(kept.sameLook(list)) << "one item fewer";
    b->setVisible(true);
    a->setOpacity(0.5f);
    // `kept` still holds the first frame. With b visible again, the opacity of a is the sole
    // difference.
    stage().buildDrawList(list);
    EXPECT_FALSE(kept.sameLook(list)) << "one item changed";
    kept.take(list);
    EXPECT_TRUE(kept.sameLook(list));
}
