#pragma once
// A long-lived manager with one live instance. Waking registers the instance; a second component of
// the same type does not replace it. Instance() falls back to searching the scene.

#include <string>

#include "orvane/core/DataList.h"
#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

class SingletonScene {
public:
    // The scene Instance() searches when no instance is registered: the scene of the singletons
    // that are awake, or one set explicitly. Forgotten when the last of them is destroyed, so a
    // scene that is gone is never searched.
    static Scene* Get() { return scene_; }
    // Get(), or else the running engine's scene.
    static Scene* SearchScene();
    static void Set(Scene* scene) {
        if (scene_ != scene) live_ = 0;
        scene_ = scene;
    }
    static void Woke(Scene* scene) {
        Set(scene);
        ++live_;
    }
    static void Destroyed(const Scene* scene) {
        if (scene_ == scene && --live_ <= 0) {
            scene_ = nullptr;
            live_ = 0;
        }
    }

private:
    static inline Scene* scene_ = nullptr;
    static inline int live_ = 0;
};

// The class name without its namespaces, as the warnings show it.
inline std::string ShortTypeName(const std::type_info& type) {
    std::string name = TypeName(type);
    std::size_t cut = name.rfind("::");
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

template <class T>
class SingletonComponent : public Component {
public:
    static T* Instance() {
        if (!instance_) {
            if (Scene* scene = SingletonScene::SearchScene()) instance_ = scene->FindComponent<T>(true);
            if (!instance_) {
                Log::Warning("SingletonComponent", "Returning null instance for component of type " + ShortTypeName(typeid(T)) + ".");
            }
        }
        return instance_;
    }
    static bool Exists() { return instance_ != nullptr; }
    // This component is the registered instance (a duplicate that lost the race is not).
    bool IsInstance() const { return instance_ == static_cast<const T*>(this); }

protected:
    SingletonComponent() = default;
    // A copy is a new component: not registered, not counted.
    SingletonComponent(const SingletonComponent& other) : Component(other) {}

    void Awake() override {
        if (!counted_) {
            SingletonScene::Woke(&GetObject().GetScene());
            counted_ = true;
        }
        T* self = static_cast<T*>(this);
        if (instance_ && instance_ != self) {
            Log::Warning("SingletonComponent", "Instance already set for type " + ShortTypeName(typeid(T)));
            return;
        }
        instance_ = self;
    }
    void OnDestroy() override {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
        if (counted_) {
            SingletonScene::Destroyed(&GetObject().GetScene());
            counted_ = false;
        }
    }

private:
    bool counted_ = false;
    static inline T* instance_ = nullptr;
};

}  // namespace Orvane
