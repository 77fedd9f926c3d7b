#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class AnimatorController;
class FieldReader;
}

class HumanInfo;

/// The holder of the kicker. As soon as it is created it builds its human from the selected skin in
/// the player's colours (the Christmas hat on winter stages, never the flamingo), gives the human's
/// animator the kicker controller, hands that animator to every `IAnimation` beside it and, with the
/// relay of the kick clip's events, to the `PlayerAnimation` beside it, strips the body of ragdoll
/// bones and puts itself and everything below it on `PlayerLayer()`. A skin change rebuilds the human
/// at once, with the `PlayerAnimation` disabled meanwhile.
class Player : public engine::Component {
public:
    /// The human built and owned by this holder, or nullptr.
    HumanInfo* CurrentHumanInfo() const { return currentHumanInfo.Get(); }
    /// Physics layer of the kicker and everything below it.
    int PlayerLayer() const { return playerLayer; }
    void SetPlayerLayer(int value) { playerLayer = value; }
    /// The kicker's controller, installed on each new human's animator; the built-in kicker
    /// controller when none is set.
    void SetController(std::shared_ptr<engine::AnimatorController> value) { controller = std::move(value); }

    /// Template fields: "playerLayer" (int, 0 to 31).
    static void ReadFields(Player& player, engine::FieldReader& reader);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BuildHuman();
    void OnSkinUpdated();

    std::shared_ptr<engine::AnimatorController> controller;
    int playerLayer = 0;
    engine::Ref<HumanInfo> currentHumanInfo;
    engine::Connection skinConnection;
};
