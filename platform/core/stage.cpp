#include "platform/core/stage.h"

#include "platform/core/focus_ring.h"
#include "platform/core/internal.h"
#include "platform/core/menu.h"
#include "platform/core/particles.h"

#include <algorithm>

namespace platform {

namespace {

// Never reset, so actions and hooks recorded before a Stage::reset compare correctly. Per
// thread, as the stage is.
thread_local std::uint64_t g_tickSerial = 0;

// What quietFor() says of a stage on which nothing at all runs.
constexpr double kForever = 3600.0;

} // namespace

struct Stage::Internal {
    std::unique_ptr<Scene> scene;
    // Detached nodes and replaced scenes, destroyed once nothing of theirs can be on the stack.
    std::vector<std::unique_ptr<Node>> graveyard;
    // Nesting of tick and dispatch: the graveyard is emptied only at the outermost level.
    int depth = 0;

    struct Claim {
        int id;
        Button* button; // null once the button left the tree: the touch stays swallowed
    };
    std::vector<Claim> claims;

    // A replaced scene waits in the graveyard; once it is gone, so are the cache's holds on
    // its pictures.
    bool sceneBuried = false;
    TextureCache* textures = nullptr;

    std::vector<Node*> walk;
    std::vector<Node*> touchWalk;

    FocusRing focus;
    bool keyboardInUse = false;
    std::size_t lastDrawCount = 64;

    void flush();
    bool claimButton(Scene& scene, const Touch& touch);
    bool followClaim(TouchPhase phase, const Touch& touch);
    void passToLayers(Scene& scene, TouchPhase phase, const std::vector<Touch>& touches);
    Claim* findClaim(int id)
    {
        for (auto& c : claims) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }
};

namespace {

thread_local Stage::Internal* g_stageInternal = nullptr;

// Nodes with hooks, in tree order; subtrees without any are not entered.
void collectHooked(Node& node, std::vector<Node*>& out, std::uint64_t serial)
{
    const Node::Internal& in = node.internal();
    if (in.hooksBelow == 0) {
        return;
    }
    if (in.hook && in.hookAddedAt < serial) {
        out.push_back(&node);
    }
    for (auto& child : in.children) {
        collectHooked(*child, out, serial);
    }
}

template <class Want> void collect(Node& node, std::vector<Node*>& out, Want want)
{
    if (want(node)) {
        out.push_back(&node);
    }
    for (auto& child : node.internal().children) {
        collect(*child, out, want);
    }
}

// Visible subtrees only, in drawing order (children below zero first, then the node).
template <class Want> void collectDrawn(Node& node, std::vector<Node*>& out, Want want)
{
    if (!node.visible()) {
        return;
    }
    auto& kids = node.internal().children;
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) {
        collectDrawn(*kids[i], out, want);
    }
    if (want(node)) {
        out.push_back(&node);
    }
    for (; i < kids.size(); ++i) {
        collectDrawn(*kids[i], out, want);
    }
}

void drawNode(const Node& node, const Transform& parentWorld, float parentOpacity, DrawList& out)
{
    if (!node.visible()) {
        return;
    }
    Transform world = parentWorld * node.nodeToParent();
    float opacity = parentOpacity * node.opacity();
    const auto& kids = node.internal().children;
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) {
        drawNode(*kids[i], world, opacity, out);
    }
    node.draw(out, world, opacity);
    for (; i < kids.size(); ++i) {
        drawNode(*kids[i], world, opacity, out);
    }
}

void runHook(Node& node, float dt)
{
    Node::Internal& in = node.internal();
    // Moved out while it runs, so a hook that clears or replaces itself does not destroy the
    // function under its own feet.
    std::function<void(float)> hook = std::move(in.hook);
    in.hook = nullptr;
    unsigned generation = in.hookGeneration;
    hook(dt);
    if (in.hookGeneration == generation) {
        in.hook = std::move(hook);
    }
    syncHookCount(node);
}

void stepActions(Node& node, double dt, std::uint64_t serial)
{
    Node::Internal& in = node.internal();
    in.stepping = true;
    // Actions run from inside these steps are appended and wait for the next tick.
    std::size_t count = in.actions.size();
    for (std::size_t i = 0; i < count; ++i) {
        ActionSlot& slot = in.actions[i];
        if (slot.done || slot.addedAt >= serial) {
            continue;
        }
        Action* action = slot.action.get();
        if (!slot.started) {
            slot.started = true;
            action->start(&node);
        }
        double rest = action->step(dt);
        if (in.removed) {
            break;
        }
        // The vector may have grown during the step; index again.
        if (rest >= 0) {
            in.actions[i].done = true;
        }
    }
    in.stepping = false;
    std::erase_if(in.actions, [](const ActionSlot& s) { return s.done; });
}

bool isButtonInMenu(const Node& node)
{
    return node.internal().kind == Node::Internal::Kind::Button && node.parent() != nullptr &&
           node.parent()->internal().kind == Node::Internal::Kind::Menu;
}

bool insideButton(const Button& button, Vec2 location)
{
    Size size = button.contentSize();
    return button.nodeToWorld().applyToRect({0, 0, size.width, size.height}).contains(location);
}

} // namespace

void Stage::Internal::flush()
{
    if (depth > 0) {
        return;
    }
    while (!graveyard.empty()) {
        for (auto& claim : claims) {
            if (claim.button != nullptr && claim.button->internal().removed) {
                claim.button = nullptr;
            }
        }
        auto dead = std::move(graveyard);
        graveyard.clear();
        // Destructors may detach more nodes; the loop catches those too.
        dead.clear();
    }
    if (sceneBuried) {
        sceneBuried = false;
        // The old screen's pictures are freed now, before the new screen's are decoded on its
        // first frame; pictures the new screen shows stay and are taken back on its next ask.
        textures->purge();
    }
}

std::uint64_t currentTickSerial()
{
    return g_tickSerial;
}

void buryNode(std::unique_ptr<Node> node)
{
    if (g_stageInternal != nullptr) {
        g_stageInternal->graveyard.push_back(std::move(node));
    }
    // Without a stage (process exit) the node simply dies here.
}

void FrameLoop::start()
{
    running_ = true;
    fresh_ = true;
}

double FrameLoop::nextStep(double now)
{
    if (fresh_) {
        fresh_ = false;
        last_ = now;
        return interval_;
    }
    double step = now - last_;
    last_ = now;
    return step > 0 ? step : 0;
}

Stage& Stage::get()
{
    thread_local Stage stage;
    return stage;
}

Stage::Stage()
    : measurer_(std::make_unique<ApproximateTextMeasurer>()),
      internal_(std::make_unique<Internal>())
{
    g_stageInternal = internal_.get();
    internal_->textures = &textures_;
}

Stage::~Stage()
{
    g_stageInternal = nullptr;
    internal_->claims.clear();
    internal_->scene.reset();
    internal_->graveyard.clear();
}

void Stage::runScene(std::unique_ptr<Scene> scene)
{
    replaceScene(std::move(scene));
}

void Stage::replaceScene(std::unique_ptr<Scene> scene)
{
    if (internal_->scene) {
        std::unique_ptr<Node> old = std::move(internal_->scene);
        markRemoved(*old);
        internal_->graveyard.push_back(std::move(old));
        internal_->sceneBuried = true;
    }
    internal_->scene = std::move(scene);
    // A new screen names its main button while it is built, before it arrives here.
    if (internal_->scene)
        internal_->focus.keepWithin(*internal_->scene);
    else
        internal_->focus.forget();
    // The old scene's code may still be on the stack (a button handler, an action): it is
    // destroyed when the current tick or dispatch ends, or before the next tick at the latest.
}

Scene* Stage::runningScene() const
{
    return internal_->scene.get();
}

void Stage::tick(double dt)
{
    if (!loop_.running()) {
        return;
    }
    Internal& in = *internal_;
    in.flush();
    ++in.depth;
    std::uint64_t serial = ++g_tickSerial;
    ++frame_;
    time_ += dt;
    step_ = dt;

    if (Scene* scene = runningScene()) {
        in.walk.clear();
        collectHooked(*scene, in.walk, serial);
        float step = static_cast<float>(dt);
        for (Node* node : in.walk) {
            Node::Internal& ni = node->internal();
            if (!ni.removed && ni.hook && ni.hookAddedAt < serial) {
                runHook(*node, step);
            }
        }
    }

    if (Scene* scene = runningScene()) {
        in.walk.clear();
        collect(*scene, in.walk, [](Node& n) { return !n.internal().actions.empty(); });
        for (Node* node : in.walk) {
            if (!node->internal().removed) {
                stepActions(*node, dt, serial);
            }
        }
    }

    if (Scene* scene = runningScene()) {
        in.walk.clear();
        collectDrawn(*scene, in.walk, [](Node& n) {
            if (n.internal().kind != Node::Internal::Kind::Emitter) {
                return false;
            }
            auto& e = static_cast<ParticleEmitter&>(n);
            return e.isActive() || !e.particles().empty();
        });
        float step = static_cast<float>(dt);
        for (Node* node : in.walk) {
            static_cast<ParticleEmitter*>(node)->simulate(step);
        }
    }

    --in.depth;
    in.flush();
}

double Stage::quietFor() const
{
    const Internal& in = *internal_;
    Scene* scene = runningScene();
    if (!loop_.running() || scene == nullptr || !in.graveyard.empty() || in.sceneBuried) {
        return 0;
    }
    double quiet = kForever;
    // Nodes with whether they are shown (they and all above them visible).
    std::vector<std::pair<const Node*, bool>> stack{{scene, scene->visible()}};
    while (!stack.empty() && quiet > 0) {
        const auto [at, shown] = stack.back();
        const Node& node = *at;
        stack.pop_back();
        const Node::Internal& ni = node.internal();
        if (ni.hook && !(ni.hookIdle && ni.hookIdle())) {
            return 0;
        }
        if (shown && ni.kind == Node::Internal::Kind::Emitter) {
            const auto& e = static_cast<const ParticleEmitter&>(node);
            if (e.isActive() || !e.particles().empty()) {
                return 0;
            }
        }
        for (const ActionSlot& slot : ni.actions) {
            // A hidden node may scale and move as it likes; only code it runs can show.
            if (slot.done || (!shown && !slot.action->runsCode())) {
                continue;
            }
            // An action's first step starts it, and starting may change its node.
            quiet = slot.started ? std::min(quiet, slot.action->quietFor()) : 0;
        }
        for (const auto& child : ni.children) {
            stack.emplace_back(child.get(), shown && child->visible());
        }
    }
    return std::max(0.0, quiet);
}

// A touch that begins on a visible button belongs to that button until it ends. Returns
// false when no button lies under it, so the layers get it.
bool Stage::Internal::claimButton(Scene& scene, const Touch& touch)
{
    touchWalk.clear();
    collectDrawn(scene, touchWalk, [](Node& n) { return isButtonInMenu(n); });
    Button* hit = nullptr;
    // Topmost first: the reverse of drawing order.
    for (auto it = touchWalk.rbegin(); it != touchWalk.rend(); ++it) {
        auto* button = static_cast<Button*>(*it);
        if (insideButton(*button, touch.location)) {
            hit = button;
            break;
        }
    }
    if (hit == nullptr) {
        return false;
    }
    if (Claim* old = findClaim(touch.id)) {
        if (old->button != nullptr && old->button != hit) {
            old->button->setPressed(false);
        }
        old->button = hit;
    } else {
        claims.push_back({touch.id, hit});
    }
    hit->setPressed(true);
    return true;
}

// A claimed touch moving shows the button pressed while it is over it; its end presses the
// button when it is released over it. Returns false for a touch no button claimed.
bool Stage::Internal::followClaim(TouchPhase phase, const Touch& touch)
{
    Claim* claim = findClaim(touch.id);
    if (claim == nullptr) {
        return false;
    }
    Button* button = claim->button;
    if (button != nullptr && button->internal().removed) {
        button = nullptr;
    }
    if (phase == TouchPhase::Moved) {
        if (button != nullptr) {
            button->setPressed(insideButton(*button, touch.location));
        }
        return true;
    }
    // Ended or cancelled: the touch is over either way.
    int id = touch.id;
    std::erase_if(claims, [id](const Claim& c) { return c.id == id; });
    if (button == nullptr) {
        return true;
    }
    bool release = phase == TouchPhase::Ended && insideButton(*button, touch.location);
    button->setPressed(false);
    if (release) {
        button->activate();
    }
    return true;
}

void Stage::Internal::passToLayers(Scene& scene, TouchPhase phase,
                                   const std::vector<Touch>& touches)
{
    touchWalk.clear();
    collect(scene, touchWalk, [](Node& n) {
        return n.internal().kind == Node::Internal::Kind::Layer &&
               static_cast<Layer&>(n).touchHandlers() != nullptr;
    });
    // Handlers may add layers or replace the scene; work from a copy of the list.
    std::vector<Node*> layers = touchWalk;
    for (Node* node : layers) {
        if (this->scene.get() != &scene) {
            break;
        }
        if (node->internal().removed) {
            continue;
        }
        const TouchHandlers* handlers = static_cast<Layer*>(node)->touchHandlers();
        if (handlers == nullptr) {
            continue;
        }
        const std::function<void(const std::vector<Touch>&)>* fn = nullptr;
        switch (phase) {
        case TouchPhase::Began:
            fn = &handlers->began;
            break;
        case TouchPhase::Moved:
            fn = &handlers->moved;
            break;
        case TouchPhase::Ended:
            fn = &handlers->ended;
            break;
        case TouchPhase::Cancelled:
            fn = &handlers->cancelled;
            break;
        }
        if (*fn) {
            // A copy: the handler may replace the layer's handlers while it runs.
            auto call = *fn;
            call(touches);
        }
    }
}

void Stage::dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches)
{
    Internal& in = *internal_;
    in.keyboardInUse = false;
    Scene* scene = runningScene();
    if (scene == nullptr || touches.empty()) {
        return;
    }
    ++in.depth;
    std::vector<Touch> unclaimed;
    unclaimed.reserve(touches.size());
    for (const Touch& touch : touches) {
        if (runningScene() != scene) {
            break;
        }
        const bool taken = phase == TouchPhase::Began ? in.claimButton(*scene, touch)
                                                      : in.followClaim(phase, touch);
        if (!taken) {
            unclaimed.push_back(touch);
        }
    }
    if (!unclaimed.empty() && runningScene() == scene) {
        in.passToLayers(*scene, phase, unclaimed);
    }
    --in.depth;
    in.flush();
}

bool Stage::dispatchKey(const KeyPress& press)
{
    Internal& in = *internal_;
    Scene* scene = runningScene();
    if (scene == nullptr) {
        return false;
    }
    in.keyboardInUse = true;
    ++in.depth;
    in.touchWalk.clear();
    collect(*scene, in.touchWalk, [](Node& n) {
        return n.internal().kind == Node::Internal::Kind::Layer &&
               static_cast<Layer&>(n).keyHandlers() != nullptr;
    });
    std::vector<Node*> layers = in.touchWalk;
    bool used = false;
    // Topmost first: an overlay added on top of a screen hears its keys before the screen.
    for (auto it = layers.rbegin(); it != layers.rend() && !used; ++it) {
        if (runningScene() != scene) {
            used = true;
            break;
        }
        if ((*it)->internal().removed) {
            continue;
        }
        const KeyHandlers* handlers = static_cast<Layer*>(*it)->keyHandlers();
        if (handlers != nullptr && handlers->key) {
            auto call = handlers->key;
            used = call(press);
        }
    }
    if (!used && runningScene() == scene) {
        used = in.focus.handle(*scene, screen_, press);
    }
    --in.depth;
    in.flush();
    return used;
}

void Stage::dispatchFocus(bool gained)
{
    Internal& in = *internal_;
    Scene* scene = runningScene();
    if (scene == nullptr) {
        return;
    }
    ++in.depth;
    in.touchWalk.clear();
    collect(*scene, in.touchWalk, [](Node& n) {
        return n.internal().kind == Node::Internal::Kind::Layer &&
               static_cast<Layer&>(n).keyHandlers() != nullptr;
    });
    std::vector<Node*> layers = in.touchWalk;
    for (Node* node : layers) {
        if (runningScene() != scene) {
            break;
        }
        const KeyHandlers* handlers = static_cast<Layer*>(node)->keyHandlers();
        if (!node->internal().removed && handlers != nullptr && handlers->focus) {
            auto call = handlers->focus;
            call(gained);
        }
    }
    --in.depth;
    in.flush();
}

bool Stage::keyboardInUse() const
{
    return internal_->keyboardInUse;
}

Button* Stage::focusedButton() const
{
    Scene* scene = runningScene();
    return scene != nullptr ? internal_->focus.focused(*scene, screen_) : nullptr;
}

void Stage::clearFocus()
{
    internal_->focus.forget();
}

void Stage::setFocus(Button* button)
{
    internal_->focus.focus(button);
}

void Stage::buildDrawList(DrawList& out) const
{
    out.clear();
    out.reserve(internal_->lastDrawCount);
    if (Scene* scene = runningScene()) {
        drawNode(*scene, Transform::identity(), 1.0f, out);
        if (internal_->keyboardInUse) {
            internal_->focus.draw(*scene, screen_, out);
        }
    }
    internal_->lastDrawCount = std::max<std::size_t>(out.size(), 16);
}

void Stage::reset()
{
    Internal& in = *internal_;
    in.claims.clear();
    in.focus.reset();
    in.keyboardInUse = false;
    if (in.scene) {
        markRemoved(*in.scene);
        in.scene.reset();
    }
    in.depth = 0;
    in.flush();
    textures_.purge();
    audio_.clearLog();
    time_ = 0;
    step_ = 0;
    frame_ = 0;
    loop_ = FrameLoop{};
    ParticleEmitter::resetSeedCounter();
}

} // namespace platform
