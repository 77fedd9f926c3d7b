#include "ui/UiSounds.h"

#include "services/SoundManager.h"
#include "shop/UnlockManager.h"
#include "ui/DeadScreen.h"
#include "ui/GameKeyPopup.h"
#include "ui/MenuScreen.h"
#include "ui/PopupManager.h"
#include "ui/PrizePopup.h"
#include "ui/UiManager.h"

namespace Ui {

void UiSounds::Connect(SoundManager& sounds) {
    sounds.ConnectEffect(UiManager::OnCoinEndFlying, SoundManager::Effect::Coin);
    sounds.ConnectEffect(UiManager::OnSkip, SoundManager::Effect::Button);
    sounds.ConnectEffect(PopupManager::OnPopupShow, SoundManager::Effect::Popup);
    sounds.ConnectEffect(GameKeyPopup::OnChestButton, SoundManager::Effect::ChestOpen);
    sounds.ConnectEffect(PrizePopup::OnOpenPrize, SoundManager::Effect::Gift);
    sounds.ConnectEffect(Shop::Impl::UnlockManager::OnPurchased, SoundManager::Effect::Purchase);
    sounds.ConnectEffect(DeadScreen::OnCountdownSecond, SoundManager::Effect::CountdownTick);
    // The crowd comes in with the attempt's first aim (the level side connects that); the menu
    // before an attempt, after a lost aim and back from the shop has the menu tune again.
    sounds.ConnectMusic(MenuScreen::OnMenuShown, SoundManager::Music::Menu);
}

}
