#pragma once

#include "platform/core/node.h"
#include "platform/core/stage.h"

#include <memory>
#include <string>

// The application object: switches sound and music on when made; on launch sets 24 frames a
// second and runs the splash screen; the background hooks stop and start the frame loop.
class ShoalApp : public platform::Application {
public:
    ShoalApp();
    void launched() override;
    void toBackground() override;
    void toForeground() override;
    // The background path, plus: a level in play pauses under its pause menu, and the music
    // stops until the player is back.
    void focusLost() override;
    void focusGained() override;

private:
    std::string musicToResume_;
};

// The first screen's scene (the splash); defined with the menus.
std::unique_ptr<platform::Scene> makeFirstScene();
