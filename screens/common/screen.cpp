#include "screens/common/screen.h"

Screen::Screen()
{
    // The hooks are virtual: the calls reach the screen's own once it is built.
    setTouchHandlers({
        .began = [this](const std::vector<platform::Touch>& t) { onTouchesBegan(t); },
        .moved = [this](const std::vector<platform::Touch>& t) { onTouchesMoved(t); },
        .ended = [this](const std::vector<platform::Touch>& t) { onTouchesEnded(t); },
        .cancelled = [this](const std::vector<platform::Touch>& t) { onTouchesCancelled(t); },
    });
    setKeyHandlers({
        .key = [this](const platform::KeyPress& k) { return onKey(k); },
        .focus = [this](bool gained) { onFocus(gained); },
    });
}
