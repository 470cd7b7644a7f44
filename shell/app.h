#pragma once

#include "platform/core/node.h"
#include "platform/core/stage.h"

#include <memory>

// The application object: switches sound and music on when made; on launch sets 24 frames a
// second and runs the splash screen; the background hooks stop and start the frame loop.
class ShoalApp : public platform::Application {
public:
    ShoalApp();
    void launched() override;
    void toBackground() override;
    void toForeground() override;
};

// The first screen's scene (the splash); defined with the menus.
std::unique_ptr<platform::Scene> makeFirstScene();
