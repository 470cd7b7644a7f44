#include "platform/core/focus_ring.h"

#include "platform/core/draw_list.h"
#include "platform/core/internal.h"
#include "platform/core/menu.h"
#include "platform/core/sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// The ring stands this much larger than the button it surrounds.
constexpr float kRingMargin = 1.12f;

Rect screenBox(const Button& button)
{
    const Size size = button.contentSize();
    return button.nodeToWorld().applyToRect({0, 0, size.width, size.height});
}

Vec2 centreOf(const Rect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Walks depth first, and a hidden node takes its whole subtree out. Only a button directly under a
// menu counts. The cast relies on the node's kind alone, so a node marked Button must really be
// one.
void collectButtons(Node& node, std::vector<Button*>& out)
{
    if (!node.visible())
        return;
    Node::Internal& in = node.internal();
    if (in.kind == Node::Internal::Kind::Button && node.parent() != nullptr &&
        node.parent()->internal().kind == Node::Internal::Kind::Menu)
        out.push_back(static_cast<Button*>(&node));
    for (auto& child : in.children)
        collectButtons(*child, out);
}

bool holds(Node& node, const Node* wanted)
{
    if (&node == wanted)
        return true;
    for (auto& child : node.internal().children)
        if (holds(*child, wanted))
            return true;
    return false;
}

} // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete Sprite to
// delete it, and the header only declares that class.
FocusRing::FocusRing() = default;
FocusRing::~FocusRing() = default;

void FocusRing::reset()
{
    focused_ = nullptr;
    ring_.reset();
}

void FocusRing::keepWithin(Node& scene)
{
    if (focused_ != nullptr && !holds(scene, focused_))
        forget();
}

std::vector<Button*> FocusRing::candidates(Node& scene, Size screen) const
{
    std::vector<Button*> all;
    collectButtons(scene, all);
    std::vector<Button*> out;
    for (Button* b : all) {
        if (!b->focusable())
            continue;
        // A button slid out of sight (a closed drawer's) is not one the player can see.
        const Vec2 c = centreOf(screenBox(*b));
        // The centre decides: a button half over the edge stays, and a centre exactly on the edge
        // still counts.
        if (c.x < 0 || c.y < 0 || c.x > screen.width || c.y > screen.height)
            continue;
        out.push_back(b);
    }
    // Reading order: rows from the top (y grows upwards), then left to right.
    std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) {
        const Vec2 ca = centreOf(screenBox(*a));
        const Vec2 cb = centreOf(screenBox(*b));
        if (std::abs(ca.y - cb.y) > 1)
            return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

// Leaves focused_ as it is when the button is not a candidate, so the focus comes back if that
// button is shown again.
Button* FocusRing::focused(Node& scene, Size screen) const
{
    if (focused_ == nullptr)
        return nullptr;
    const auto list = candidates(scene, screen);
    return std::find(list.begin(), list.end(), focused_) != list.end() ? focused_ : nullptr;
}

bool FocusRing::handle(Node& scene, Size screen, const KeyPress& press)
{
    const auto list = candidates(scene, screen);
    if (list.empty())
        return false;
    auto at = std::find(list.begin(), list.end(), focused_);
    const bool known = at != list.end();

    if (press.key == Key::Enter || press.key == Key::Space) {
        if (!press.plain())
            return false;
        // On a screen that named no main button the first press only shows where the ring is:
        // pressing an unseen guess could leave the screen.
        if (!known) {
            focused_ = list.front();
            shown_ = true;
        } else {
            focused_->activate();
        }
        return true;
    }
    // Moving an unseen ring would leave the player guessing where it went: the first Tab or
    // arrow shows it where it stands.
    const bool unseen = known && !shown_;
    if (press.key == Key::Tab) {
        shown_ = true;
        if (!known) {
            focused_ = press.shift ? list.back() : list.front();
        } else if (unseen) {
            return true;
        } else if (press.shift) {
            focused_ = at == list.begin() ? list.back() : *(at - 1);
        } else {
            focused_ = at + 1 == list.end() ? list.front() : *(at + 1);
        }
        return true;
    }
    int dx = 0, dy = 0;
    if (!press.plain() || !keyDirection(press.key, dx, dy))
        return false;
    shown_ = true;
    if (!known) {
        focused_ = list.front();
        return true;
    }
    if (unseen)
        return true;
    // The nearest button whose centre lies that way, the straight line counting double.
    const Vec2 from = centreOf(screenBox(*focused_));
    Button* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (Button* b : list) {
        if (b == focused_)
            continue;
        const Vec2 c = centreOf(screenBox(*b));
        const float along = (c.x - from.x) * float(dx) + (c.y - from.y) * float(dy);
        const float across = std::abs((c.x - from.x) * float(dy) - (c.y - from.y) * float(dx));
        if (along <= 1)
            continue;
        const float cost = along + 2 * across;
        if (cost < bestCost) {
            bestCost = cost;
            best = b;
        }
    }
    if (best != nullptr)
        focused_ = best;
    return true;
}

void FocusRing::draw(Node& scene, Size screen, DrawList& out) const
{
    Button* button = focused(scene, screen);
    if (button == nullptr)
        return;
    // Also makes the picture again after reset() has let it go.
    if (!ring_)
        ring_ = Sprite::create("focus_ring.png");
    const Rect box = screenBox(*button);
    const Size picture = ring_->contentSize();
    // An empty picture would make the scale below divide by zero.
    if (picture.width <= 0 || picture.height <= 0)
        return;
    ring_->setPosition(centreOf(box));
    // Each axis has its own scale, so the ring stretches to the button's shape: a 200 x 50 box and
    // a 100 x 100 picture give 2.24 and 0.56.
    ring_->setScale(box.width * kRingMargin / picture.width,
                    box.height * kRingMargin / picture.height);
    ring_->draw(out, ring_->nodeToParent(), 1.0f);
}

} // namespace platform
