#include "ui/UiSounds.h"

#include "services/SoundManager.h"
#include "ui/UiManager.h"

namespace Ui {

void UiSounds::Connect(SoundManager& sounds) {
    sounds.ConnectEffect(UiManager::OnCoinEndFlying, SoundManager::Effect::Coin);
    sounds.ConnectEffect(UiManager::OnSkip, SoundManager::Effect::Button);
}

}
