#include "ui/UiAnimationComponentTypes.h"

#include "ui/FadeAnimation.h"
#include "ui/LocalMoveAnimation.h"
#include "ui/LoopScaleButtonAnimation.h"
#include "ui/ScaleAnimation.h"

namespace Ui {

void UiAnimationComponentTypes::Register() {
    FadeAnimation::Register();
    LocalMoveAnimation::Register();
    ScaleAnimation::Register();
    LoopScaleButtonAnimation::Register();
}

}
