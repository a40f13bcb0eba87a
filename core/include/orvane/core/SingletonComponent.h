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
        // A Ref: the instance found by searching may never wake, so its destruction may run no
        // OnDestroy of ours; the Ref reads empty then and the scene is searched again.
        Ref<T>& instance = Registered();
        if (T* found = instance.Get()) return found;
        instance.Reset();
        T* found = nullptr;
        if (Scene* scene = SingletonScene::SearchScene()) found = scene->FindComponent<T>(true);
        if (!found) {
            Log::Warning("SingletonComponent",
                         "Returning null instance for component of type " + ShortTypeName(typeid(T)) + ".");
            return nullptr;
        }
        static_cast<SingletonComponent*>(found)->RegisterAsInstance();
        return found;
    }
    static bool Exists() { return static_cast<bool>(Registered()); }
    // This component is the registered instance (a duplicate that lost the race is not). Still true
    // in its own OnDestroy, where the registration already reads empty.
    bool IsInstance() const { return state_->registered; }

protected:
    SingletonComponent() = default;

    void Awake() override {
        if (!state_->counted) {
            SingletonScene::Woke(&GetObject().GetScene());
            state_->counted = true;
        }
        Ref<T>& instance = Registered();
        if (instance && instance != static_cast<T*>(this)) {
            Log::Warning("SingletonComponent", "Instance already set for type " + ShortTypeName(typeid(T)));
            return;
        }
        RegisterAsInstance();
    }
    // The registration reads empty by itself from the moment this component is destroyed; a
    // successor may have taken it since.
    void OnDestroy() override {
        state_->registered = false;
        if (state_->counted) {
            SingletonScene::Destroyed(&GetObject().GetScene());
            state_->counted = false;
        }
    }

private:
    void RegisterAsInstance() {
        Registered() = static_cast<T*>(this);
        state_->registered = true;
    }
    // In a function: T is still incomplete where this base class is instantiated.
    static Ref<T>& Registered() {
        static Ref<T> instance;
        return instance;
    }
    // A copy is a new component: not registered, not counted.
    struct State {
        bool counted = false;
        bool registered = false;
    };
    NotCopied<State> state_;
};

}  // namespace Orvane
