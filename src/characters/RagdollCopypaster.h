#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
class GameObject;
}

/// Authoring aid for building bone hierarchies: matches the objects of one hierarchy to those of
/// another by name.
class RagdollCopypaster : public engine::Component {
public:
    /// The hierarchy copied from and the one copied to (not owned; may be unset).
    engine::GameObject* From() const { return from.Get(); }
    void SetFrom(engine::GameObject* value);
    engine::GameObject* To() const { return to.Get(); }
    void SetTo(engine::GameObject* value);

    /// For every active object of `From()` (its root included) that has no object of the same name
    /// anywhere in `To()` (its root included), logs "Bone with name : <name>  not found". Does
    /// nothing when either hierarchy is unset.
    void Copy();

    /// Template fields: "from" and "to" (references to objects).
    static void ReadFields(RagdollCopypaster& copier, engine::FieldReader& reader);

private:
    engine::Ref<engine::GameObject> from;
    engine::Ref<engine::GameObject> to;
};
