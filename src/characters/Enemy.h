#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class FieldReader;
class GameObject;
}

class EnemyAnimation;
class HumanInfo;
class Ragdoll;

/// The holder of a defender or goalkeeper in a stage template. At its first frame it builds its
/// human from the selected skin in the opponents' colours below itself (with the flamingo float on
/// beach stages and the Christmas hat on winter stages), hands the human's animator to every
/// `IAnimation` beside it and plays them, and arms its sibling `Ragdoll` with the human's fresh
/// bones and equipment. A sibling `EnemyAnimation` also gets the dance relay of the human's body. A
/// skin change rebuilds the human at once.
class Enemy : public engine::Component {
public:
    /// The sibling ragdoll, or nullptr.
    ::Ragdoll* Ragdoll() const;
    /// The sibling defender animation, or nullptr.
    ::EnemyAnimation* EnemyAnimation() const;
    /// The human built and owned by this holder, or nullptr before the first frame.
    HumanInfo* CurrentHumanInfo() const { return currentHumanInfo.Get(); }

    /// Wear the flamingo on beach stages (default true).
    bool IsFlamingoAvailable() const { return isFlamingoAvailable; }
    void SetIsFlamingoAvailable(bool value) { isFlamingoAvailable = value; }
    /// Wear the Christmas hat on winter stages (default true).
    bool IsChristmasHatAvailable() const { return isChristmasHatAvailable; }
    void SetIsChristmasHatAvailable(bool value) { isChristmasHatAvailable = value; }
    /// Editor stand-in model, destroyed at the first frame (may be unset).
    void SetTestHumanInfo(engine::GameObject* value);

    /// Template fields: "isFlamingoAvailable", "isChristmasHatAvailable" (bools), "testHumanInfo"
    /// (a reference to an object of the template).
    static void ReadFields(Enemy& enemy, engine::FieldReader& reader);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void BuildHuman();
    void OnSkinUpdated();

    bool isFlamingoAvailable = true;
    bool isChristmasHatAvailable = true;
    engine::Ref<engine::GameObject> testHumanInfo;
    engine::Ref<HumanInfo> currentHumanInfo;
    engine::Connection skinConnection;
};
