// Deep copies of subtrees: Scene::Instantiate and the references remapped inside the copy.

#include <string>
#include <typeinfo>

#include "orvane/engine/Log.h"
#include "orvane/engine/Scene.h"

namespace Orvane {

// ---------------------------------------------------------------- CloneMap

Object* CloneMap::Map(Object* o) const {
    // An object outside the copied subtree has no entry and comes back unchanged, so a reference
    // to it still points at the original.
    auto it = objects_.find(o);
    return it == objects_.end() ? o : it->second;
}

Component* CloneMap::Map(Component* c) const {
    auto it = components_.find(c);
    return it == components_.end() ? c : it->second;
}

// ---------------------------------------------------------------- Instantiate

Object& Scene::CopySubtree(const Object& from, Object* parent, CloneMap& map, std::vector<Object*>& made) {
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, from.name_)));
    // Growing objects_ in the recursion below moves only the unique_ptrs, so this reference stays
    // valid.
    Object& o = *objects_.back();
    made.push_back(&o);
    map.Add(&from, &o);
    RectTransform r = from.rect_;
    o.rect_ = r;
    // Set after the assignment, so that the copied transform belongs to the new object and not to
    // the source.
    o.rect_.object_ = &o;
    o.activeSelf_ = from.activeSelf_;
    o.parent_ = parent;
    if (parent) parent->children_.push_back(&o);
    for (const auto& c : from.components_) {
        if (c->run_->destroyed) continue;
        std::unique_ptr<Component> copy = c->CloneComponent();
        const Component& copied = *copy;
        const Component& orig = *c;
        // A class that inherits CloneComponent from its base yields a base object without its own
        // fields; that copy is logged but still attached.
        if (typeid(copied) != typeid(orig)) {
            Log::Error("Object", std::string("Component ") + typeid(orig).name() +
                                     " does not declare its own copy; the copy is of a base type");
        }
        copy->run_->object = &o;
        map.Add(c.get(), copy.get());
        o.components_.push_back(std::move(copy));
    }
    for (const Object* child : from.children_)
        if (!child->destroyed_) CopySubtree(*child, &o, map, made);
    return o;
}

Object& Scene::Instantiate(const Object& original, Object* parent, bool keepWorld) {
    CloneMap map;
    std::vector<Object*> made;
    Vector2 worldPos = original.rect_.Position();
    Object& root = CopySubtree(original, parent, map, made);
    if (!parent) roots_.push_back(&root);
    // Waits until the whole subtree is in the map, since a component may refer to an object copied
    // after its own.
    for (Object* o : made)
        for (auto& c : o->components_) c->RemapReferences(map);
    // The parent link is already set here; without keepWorld the copied rect values stand under
    // the new parent.
    if (keepWorld) root.rect_.SetPosition(worldPos);
    MarkStructureChanged();
    // A copy without a parent counts as having an active one.
    root.RefreshActive(parent ? parent->activeInHierarchy_ : true);
    return root;
}

}  // namespace Orvane
