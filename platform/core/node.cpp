/*
 * Keeps the node tree, in which parents own their children in drawing order, and records each
 * node's actions and update hook. Adding or removing a child also corrects the hook counts of its
 * ancestors. A removed subtree is marked and handed to the stage rather than destroyed at once, so
 * code still running inside it keeps valid memory. Actions and hooks are stamped here with the
 * current tick serial but not run; stopped actions are flagged, then erased when no step is under
 * way.
 */
#include "platform/core/node.h"

#include "platform/core/actions.h"
#include "platform/core/internal.h"
#include "platform/core/stage.h"

#include <algorithm>

namespace platform {

namespace {

// Arrival order of children across the thread's whole run; equal z draws in this order. Per
// thread, as the stage is: only the order within one stage is ever compared.
thread_local std::uint64_t g_nextArrival = 0;

// Walks from `node` itself up to the root. A hook change starts at its own node; attaching or
// detaching a subtree starts at the parent, since the subtree's own counts stay right.
void addHookCount(Node* node, int delta)
{
    for (; node != nullptr; node = node->parent()) {
        node->internal().hooksBelow += delta;
    }
}

} // namespace

void syncHookCount(Node& node)
{
    Node::Internal& in = node.internal();
    const bool has = static_cast<bool>(in.hook);
    // Replacing one hook with another changes no count; only gaining the first or losing the last
    // moves it by one.
    if (has != in.hookCounted) {
        in.hookCounted = has;
        addHookCount(&node, has ? 1 : -1);
    }
}

void markRemoved(Node& node)
{
    Node::Internal& in = node.internal();
    in.removed = true;
    for (auto& child : in.children) {
        markRemoved(*child);
    }
}

Node::Node() : internal_(std::make_unique<Internal>()) {}

Node::~Node() = default;

Node* Node::addChild(std::unique_ptr<Node> child, int z, int tag)
{
    if (!child) {
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    // Without a tag argument the child keeps the tag it already had.
    if (tag != kNoTag) {
        raw->tag_ = tag;
    }
    raw->internal_->arrival = ++g_nextArrival;
    // A subtree may be built before it is attached: if it holds three hooks, this node and each
    // ancestor gain 3.
    if (raw->internal_->hooksBelow != 0) {
        addHookCount(this, raw->internal_->hooksBelow);
    }
    if (internal_->removed) {
        markRemoved(*raw);
    }
    auto& kids = internal_->children;
    // Later arrivals go after every sibling of the same z.
    auto at = std::upper_bound(kids.begin(), kids.end(), z,
                               [](int zz, const std::unique_ptr<Node>& n) { return zz < n->z_; });
    // With siblings at z 0, 0 and 5, a new child of z 0 lands at index 2, before the 5.
    kids.insert(at, std::move(child));
    return raw;
}

void Node::removeChild(Node* child)
{
    auto& kids = internal_->children;
    auto found = std::find_if(kids.begin(), kids.end(),
                              [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    if (found == kids.end()) {
        return;
    }
    // Ownership is taken out before the erase, which would otherwise destroy the node here instead
    // of leaving that to the stage.
    std::unique_ptr<Node> owned = std::move(*found);
    kids.erase(found);
    addHookCount(this, -owned->internal_->hooksBelow);
    owned->parent_ = nullptr;
    markRemoved(*owned);
    buryNode(std::move(owned));
}

bool Node::removeChildByTag(int tag)
{
    Node* child = childByTag(tag);
    if (child == nullptr) {
        return false;
    }
    removeChild(child);
    return true;
}

// Looks at direct children only; when tags repeat, the first in drawing order wins.
Node* Node::childByTag(int tag) const
{
    for (const auto& child : internal_->children) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::removeFromParent()
{
    if (parent_ != nullptr) {
        parent_->removeChild(this);
    }
}

void Node::removeAllChildren()
{
    // The list is detached first, so this node already has no children while the old ones are
    // marked and buried.
    auto kids = std::move(internal_->children);
    internal_->children.clear();
    for (auto& child : kids) {
        addHookCount(this, -child->internal_->hooksBelow);
        child->parent_ = nullptr;
        markRemoved(*child);
        buryNode(std::move(child));
    }
}

std::vector<Node*> Node::children() const
{
    std::vector<Node*> list;
    list.reserve(internal_->children.size());
    for (const auto& child : internal_->children) {
        list.push_back(child.get());
    }
    return list;
}

std::size_t Node::childCount() const
{
    return internal_->children.size();
}

bool Node::visibleInTree() const
{
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

Transform Node::nodeToParent() const
{
    Transform t;
    t.a = scaleX_;
    t.d = scaleY_;
    // The anchor point, not the corner, lands on the position: at x 100 with width 40, anchor 0.5
    // and scale 2, tx is 60, so the box runs from 60 to 140.
    t.tx = position_.x - scaleX_ * anchor_.x * contentSize_.width;
    t.ty = position_.y - scaleY_ * anchor_.y * contentSize_.height;
    return t;
}

Transform Node::nodeToWorld() const
{
    Transform t = nodeToParent();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // The parent's map goes on the left because the right-hand one is applied first.
        t = p->nodeToParent() * t;
    }
    return t;
}

Rect Node::boundingBox() const
{
    return nodeToParent().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Action* Node::runAction(std::unique_ptr<Action> action)
{
    if (!action) {
        return nullptr;
    }
    Action* raw = action.get();
    ActionSlot slot;
    slot.action = std::move(action);
    // The slot is left unstarted; the returned pointer is good only until the slot is erased.
    slot.addedAt = currentTickSerial();
    internal_->actions.push_back(std::move(slot));
    return raw;
}

namespace {

// Drops finished and stopped slots, unless the node is in the middle of stepping them (the
// stage compacts after the step then).
void compactActions(Node::Internal& in)
{
    if (in.stepping) {
        return;
    }
    std::erase_if(in.actions, [](const ActionSlot& s) { return s.done; });
}

} // namespace

void Node::stopAllActions()
{
    // stop() may restore a sprite's picture; it never runs game code, so iterating by index is
    // enough even though stop() sees this node.
    for (std::size_t i = 0; i < internal_->actions.size(); ++i) {
        ActionSlot& slot = internal_->actions[i];
        if (slot.done) {
            continue;
        }
        // Flagged before stop() runs, so the slot already counts as finished during that call; an
        // action that never started gets no stop().
        slot.done = true;
        if (slot.started) {
            slot.action->stop();
        }
    }
    compactActions(*internal_);
}

// The pointer is only compared until a live slot matches, so an action already finished or unknown
// here is ignored.
void Node::stopAction(Action* action)
{
    for (auto& slot : internal_->actions) {
        if (slot.action.get() == action && !slot.done) {
            slot.done = true;
            if (slot.started) {
                slot.action->stop();
            }
            break;
        }
    }
    compactActions(*internal_);
}

// Counts actions still waiting for their first step, but not stopped ones whose slots await
// erasure.
std::size_t Node::runningActionCount() const
{
    return static_cast<std::size_t>(std::count_if(internal_->actions.begin(),
                                                  internal_->actions.end(),
                                                  [](const ActionSlot& s) { return !s.done; }));
}

void Node::setUpdateHook(std::function<void(float)> hook)
{
    internal_->hook = std::move(hook);
    // The idle test belongs to the hook it was set for, so setUpdateHookIdle must be called after
    // this, not before.
    internal_->hookIdle = nullptr;
    internal_->hookAddedAt = currentTickSerial();
    ++internal_->hookGeneration;
    syncHookCount(*this);
}

void Node::setUpdateHookIdle(std::function<bool()> idle)
{
    internal_->hookIdle = std::move(idle);
}

void Node::clearUpdateHook()
{
    internal_->hook = nullptr;
    internal_->hookIdle = nullptr;
    ++internal_->hookGeneration;
    syncHookCount(*this);
}

void Node::draw(DrawList&, const Transform&, float) const {}

Layer::Layer()
{
    internal().kind = Internal::Kind::Layer;
    // The screen size is read once, at construction; a later change does not reach the layer from
    // here.
    setContentSize(Stage::get().screenSize());
}

void Layer::setTouchHandlers(TouchHandlers handlers)
{
    touch_ = std::make_unique<TouchHandlers>(std::move(handlers));
}

// Null until handlers are set. Setting them again destroys the previous set, so the pointer must
// not be kept across that.
const TouchHandlers* Layer::touchHandlers() const
{
    return touch_.get();
}

void Layer::setKeyHandlers(KeyHandlers handlers)
{
    keys_ = std::make_unique<KeyHandlers>(std::move(handlers));
}

const KeyHandlers* Layer::keyHandlers() const
{
    return keys_.get();
}

Scene::Scene()
{
    setContentSize(Stage::get().screenSize());
}

} // namespace platform
