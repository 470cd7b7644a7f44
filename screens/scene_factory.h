#pragma once

#include "platform/core/node.h"

#include <memory>

// How every screen is made: the layer is constructed, sets itself up in its own init(), and is
// the only child of a scene of its own. A screen derives from SceneFactory<itself> for its
// create() and createScene().
template <class Screen> class SceneFactory {
public:
    static std::unique_ptr<Screen> create()
    {
        auto layer = std::make_unique<Screen>();
        if (!layer->init())
            return nullptr;
        return layer;
    }

    static std::unique_ptr<platform::Scene> createScene()
    {
        auto scene = std::make_unique<platform::Scene>();
        if (auto layer = create())
            scene->add(std::move(layer));
        return scene;
    }
};
