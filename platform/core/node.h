#pragma once

#include "platform/core/geometry.h"
#include "platform/core/keys.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Action;
class DrawList;

inline constexpr int kNoTag = -1;

// A node owns its children. Game code keeps plain, non-owning pointers to nodes it added.
//
// Removal and destruction are safe at any time, including from inside the node's own action
// callbacks or update hook: a removed node stops at once (none of its hooks or actions runs
// again) and its memory is released at the end of the current tick.
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---------------------------------------------------------------------------
    // Children of equal z draw in the order in which they were added, later ones on top.
    Node* addChild(std::unique_ptr<Node> child, int z = 0, int tag = kNoTag);
    template <class T> T* add(std::unique_ptr<T> child, int z = 0, int tag = kNoTag)
    {
        T* raw = child.get();
        addChild(std::unique_ptr<Node>(std::move(child)), z, tag);
        return raw;
    }
    void removeChild(Node* child);
    // Removes the first child with this tag, if any. Returns whether one was removed.
    bool removeChildByTag(int tag);
    Node* childByTag(int tag) const;
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // Children in drawing order (z, then arrival).
    std::vector<Node*> children() const;
    std::size_t childCount() const;

    int zOrder() const { return z_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // --- placement ----------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    // Anchor as a share of the content size; (0.5, 0.5) is the centre. Plain nodes, layers,
    // scenes and menus default to (0, 0), sprites, buttons, labels and bars to (0.5, 0.5).
    void setAnchor(Vec2 a) { anchor_ = a; }
    Vec2 anchor() const { return anchor_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy)
    {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Mirrors the node's own picture, not its children.
    void setFlipX(bool f) { flipX_ = f; }
    bool flipX() const { return flipX_; }
    void setVisible(bool v) { visible_ = v; }
    bool visible() const { return visible_; }
    // Visible itself and every ancestor up to the root.
    bool visibleInTree() const;
    void setOpacity(float o) { opacity_ = o; } // 0 to 1
    float opacity() const { return opacity_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }

    // Maps the node's own coordinates (origin at the bottom-left of its content) to its
    // parent's: anchor, scale and position included.
    Transform nodeToParent() const;
    Transform nodeToWorld() const;
    Vec2 toWorld(Vec2 local) const { return nodeToWorld().apply(local); }
    Vec2 toLocal(Vec2 world) const { return nodeToWorld().inverse().apply(world); }
    // The content rectangle in the parent's coordinates.
    Rect boundingBox() const;

    // --- time ---------------------------------------------------------------------------
    // Actions start on the next tick after they are run.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t runningActionCount() const;
    // Called once a frame with the frame's duration in seconds, for as long as the node lives
    // in the running scene.
    void setUpdateHook(std::function<void(float)> hook);
    void clearUpdateHook();
    // While `idle` returns true the update hook changes nothing anyone could see, so a still
    // screen need not wake up for it (it still runs every tick). Cleared with the hook.
    void setUpdateHookIdle(std::function<bool()> idle);

    // --- drawing ------------------------------------------------------------------------
    // Appends what this node itself shows (not its children) to the list.
    virtual void draw(DrawList& list, const Transform& world, float opacity) const;

    // Internals used by the stage; game code does not call these.
    struct Internal;
    Internal& internal() { return *internal_; }
    const Internal& internal() const { return *internal_; }

private:
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    bool flipX_ = false;
    bool visible_ = true;
    float opacity_ = 1;
    Size contentSize_;
    int z_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    std::unique_ptr<Internal> internal_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location; // screen points, y up
};

// Hooks for touch batches. Each is optional.
struct TouchHandlers {
    std::function<void(const std::vector<Touch>&)> began;
    std::function<void(const std::vector<Touch>&)> moved;
    std::function<void(const std::vector<Touch>&)> ended;
    std::function<void(const std::vector<Touch>&)> cancelled;
};

// Hooks for keys and for the window's focus. Each is optional.
struct KeyHandlers {
    // True when the key was used; a key no layer uses goes to the focus ring over the buttons.
    std::function<bool(const KeyPress&)> key;
    // The window lost (false) or got back (true) the player's attention.
    std::function<void(bool)> focus;
};

// A full-screen node that can listen to touches and keys. The listeners live and die with the
// layer.
class Layer : public Node {
public:
    Layer();
    void setTouchHandlers(TouchHandlers handlers);
    const TouchHandlers* touchHandlers() const;
    void setKeyHandlers(KeyHandlers handlers);
    const KeyHandlers* keyHandlers() const;

private:
    std::unique_ptr<TouchHandlers> touch_;
    std::unique_ptr<KeyHandlers> keys_;
};

// The root of what is on screen. The stage runs one scene at a time.
class Scene : public Node {
public:
    Scene();
};

} // namespace platform
