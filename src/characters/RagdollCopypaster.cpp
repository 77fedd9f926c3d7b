/*
 * Compares two object trees by name and logs the active source objects that have no namesake in
 * the target; neither tree is changed. `Copy` does nothing until both ends are set. Each visited
 * object starts a fresh search of the target, so the cost grows with the product of both sizes.
 */
#include "characters/RagdollCopypaster.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace {

bool HasNamed(engine::GameObject& root, const std::string& name) {
    // The search includes the root itself and inactive objects.
    std::vector<engine::Transform*> stack{&root.GetTransform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->Owner().Name() == name) {
            return true;
        }
        stack.insert(stack.end(), t->Children().begin(), t->Children().end());
    }
    return false;
}

void Visit(engine::GameObject& object, engine::GameObject& target) {
    // An inactive object takes its whole subtree out of the check.
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (!HasNamed(target, object.Name())) {
        engine::Log::Info("Bone with name : " + object.Name() + "  not found");
    }
    for (engine::Transform* child : object.GetTransform().Children()) {
        Visit(child->Owner(), target);
    }
}

}

void RagdollCopypaster::SetFrom(engine::GameObject* value) {
    from = value;
}

void RagdollCopypaster::SetTo(engine::GameObject* value) {
    to = value;
}

void RagdollCopypaster::ReadFields(RagdollCopypaster& copier, engine::FieldReader& reader) {
    reader.Read("from", copier.from);
    reader.Read("to", copier.to);
}

void RagdollCopypaster::Copy() {
    engine::GameObject* source = from.Get();
    engine::GameObject* target = to.Get();
    if (!source || !target) {
        return;
    }
    Visit(*source, *target);
}
