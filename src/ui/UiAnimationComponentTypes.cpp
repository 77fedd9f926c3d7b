/*
 * Ties each template name to a UI animation class and to the `ReadFields` function that reads its
 * settings, all in the shared component registry.
 */
#include "ui/UiAnimationComponentTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "ui/FadeAnimation.h"
#include "ui/LocalMoveAnimation.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScaleAnimation.h"

namespace Ui {

void UiAnimationComponentTypes::Register() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // The string is the name templates use, so renaming a class must leave it unchanged or
    // existing templates stop matching.
    registry.Register<FadeAnimation>("FadeAnimation", &FadeAnimation::ReadFields);
    registry.Register<LocalMoveAnimation>("LocalMoveAnimation", &LocalMoveAnimation::ReadFields);
    registry.Register<ScaleAnimation>("ScaleAnimation", &ScaleAnimation::ReadFields);
    registry.Register<LoopScaleButtonAnimation>("LoopScaleButtonAnimation",
                                                &LoopScaleButtonAnimation::ReadFields);
}

}
