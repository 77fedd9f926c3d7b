/*
 * Ties coin landings and the skip event to the haptics service.
 */
#include "ui/UiTaptics.h"

#include "services/Taptics.h"
#include "ui/UiManager.h"

namespace Ui {

void UiTaptics::Connect(Taptics& taptics) {
    taptics.ConnectCoin(UiManager::OnCoinEndFlying);
    taptics.ConnectButton(UiManager::OnSkip);
}

}
