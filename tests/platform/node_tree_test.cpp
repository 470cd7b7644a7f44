#include "fixture.h"

#include "platform/core/label.h"
#include "platform/core/sprite.h"

using namespace platform;
using testing_platform::StageTest;

namespace {

class NodeTreeTest : public StageTest {
protected:
    Sprite* sprite(Node& parent, const std::string& name, int z)
    {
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
    sprite(*holder, "holder-below.png", -3);
    sprite(scene(), "z0-later.png", 0);

    EXPECT_EQ(runner().drawnNames(),
              (std::vector<std::string>{"z-1.png", "holder-below.png", "z0-holder.png",
                                        "holder-above.png", "z0-later.png", "z2-first.png",
                                        "z2-second.png"}));
    std::vector<Node*> kids = scene().children();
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
    EXPECT_FLOAT_EQ(list.items()[1].opacity, 0.25f);
    EXPECT_EQ(list.items()[1].node, child);

    parent->setVisible(false);
    EXPECT_TRUE(runner().drawnNames().empty());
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

    EXPECT_EQ(s->boundingBox(), (Rect{-30, 5, 80, 10}));
    DrawList list = runner().drawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.items()[0].worldRect, (Rect{70, 205, 80, 10}));
    EXPECT_TRUE(list.items()[0].flipX);
    EXPECT_EQ(s->toWorld({0, 0}), (Vec2{70, 205}));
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
    EXPECT_FLOAT_EQ(label->contentSize().width, 3 * 0.55f * 20);
    EXPECT_EQ(runner().drawnNames(), std::vector<std::string>{"\xc3\xa9t\xc3\xa9"});
}
