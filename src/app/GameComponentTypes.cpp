/*
 * Hands one registration call on to the stage, ragdoll and UI animation types, in that order.
 */
#include "app/GameComponentTypes.h"

#include "characters/RagdollComponentTypes.h"
#include "levels/StageComponentTypes.h"
#include "ui/UiAnimationComponentTypes.h"

namespace app {

void GameComponentTypes::Register() {
    StageComponentTypes::Register();
    RagdollComponentTypes::Register();
    Ui::UiAnimationComponentTypes::Register();
}

}
