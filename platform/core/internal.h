#pragma once

// What the stage and the node classes share behind the public headers. Game code never
// includes this file.

#include "platform/core/actions.h"
#include "platform/core/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Button;
class Layer;
class ParticleEmitter;
class Scene;

struct ActionSlot {
    std::unique_ptr<Action> action;
    // Tick serial at which it was run; it steps from the following tick on.
    std::uint64_t addedAt = 0;
    bool started = false;
    bool done = false;
};

struct Node::Internal {
    // Kept in drawing order: z, then arrival.
    std::vector<std::unique_ptr<Node>> children;
    std::uint64_t arrival = 0;
    // Detached from the tree: nothing of it runs again, it waits in the stage's graveyard.
    bool removed = false;
    // Its actions are being stepped right now, so stopped ones must outlive this step.
    bool stepping = false;

    enum class Kind : std::uint8_t { Plain, Layer, Menu, Button, Emitter };
    Kind kind = Kind::Plain;

    std::vector<ActionSlot> actions;

    std::function<void(float)> hook;
    std::function<bool()> hookIdle;
    std::uint64_t hookAddedAt = 0;
    // Bumped whenever the hook is set or cleared, so a hook replaced from inside itself is not
    // put back after it returns.
    unsigned hookGeneration = 0;
    // Nodes with a hook in this subtree, itself included, so a tick's search for hooks skips
    // the many subtrees that have none. `hookCounted` is whether this node's own hook is in it.
    int hooksBelow = 0;
    bool hookCounted = false;
};

// Brings the subtree counts of hooks in line with whether `node` has a hook now.
void syncHookCount(Node& node);

// Marks a node and everything below it as gone from the tree.
void markRemoved(Node& node);

// The serial of the tick running now (or of the last one, between ticks).
std::uint64_t currentTickSerial();

// Hands a detached node to the stage, which destroys it once the current tick or dispatch is
// over.
void buryNode(std::unique_ptr<Node> node);

} // namespace platform
