/*
 * Gives the scene in scene_, else the current engine's, or null without an engine.
 */
#include "orvane/core/SingletonComponent.h"

#include "orvane/engine/Engine.h"

namespace Orvane {

Scene* SingletonScene::SearchScene() {
    if (scene_) return scene_;
    if (Engine* engine = Engine::Current()) return &engine->GetScene();
    return nullptr;
}

}  // namespace Orvane
