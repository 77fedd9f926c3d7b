/*
 * Creates and removes the skin model below a holder. Callers get either a human with its HumanInfo
 * or nullptr, and pass that human back for removal before they build the next one.
 */
#include "characters/HumanBuild.h"

#include "characters/HumanContent.h"
#include "characters/HumanInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

HumanInfo* HumanBuild::Instantiate(engine::GameObject& holder) {
    HumanContent* content = HumanContent::Current();
    if (!content) {
        engine::Log::Error("Cant build the human of " + holder.Name() + ": no human content");
        return nullptr;
    }
    std::shared_ptr<const engine::Template> skin = content->GetHuman();
    if (!skin) {
        return nullptr;
    }
    engine::GameObject& object = skin->Instantiate(holder.GetTransform());
    object.GetTransform().SetLocalPosition(engine::Vector3(0.0f));
    HumanInfo* human = object.GetComponent<HumanInfo>();
    if (!human) {
        engine::Log::Error("Cant build the human of " + holder.Name() + ": " + skin->File() +
                           " has no HumanInfo");
        // A model without HumanInfo is of no use to the caller, so it is not left behind under the
        // holder.
        engine::GameObject::Destroy(object);
    }
    return human;
}

void HumanBuild::Remove(HumanInfo* human) {
    if (!human) {
        return;
    }
    // Detached first so the holder's lookups below it see only the new human this frame.
    engine::GameObject& object = human->GetGameObject();
    // Destruction waits until the end of the frame, so the object is made inactive to keep it from
    // showing or updating until then.
    object.SetActive(false);
    object.GetTransform().SetParent(nullptr, false);
    engine::GameObject::Destroy(object);
}
