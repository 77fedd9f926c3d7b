/*
 * Reads and changes the player's coin and key balances. The profile model is looked up again on
 * each call, so no pointer to it is kept here and it may come or go between calls. Both readers
 * share one template that turns a float balance into an int.
 */
#include "ui/UiWallet.h"

#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/KeyCurrency.h"
#include "profile/StatisticsManager.h"

#include <cmath>
#include <limits>

namespace Ui {

namespace {

template <typename Kind>
int Amount() {
    Profile::IUserProfileModel* model = UiWallet::Model();
    std::shared_ptr<Profile::ICurrency> wallet = model ? model->GetWallet<Kind>() : nullptr;
    if (!wallet) {
        return 0;
    }
    const float amount = wallet->Amount();
    // A count past what an int holds is shown at the limit rather than wrapped.
    if (!(amount < float(std::numeric_limits<int>::max()))) {
        // NaN fails the comparison too and ends here, so the cast below is not reached with it.
        return std::numeric_limits<int>::max();
    }
    // 12.9 is shown as 12; zero and negative balances as 0.
    return amount > 0.0f ? int(std::trunc(amount)) : 0;
}

}

Profile::IUserProfileModel* UiWallet::Model() {
    Managers::StatisticsManager* statistics = Managers::StatisticsManager::Instance();
    return statistics ? statistics->UserProfileModel() : nullptr;
}

int UiWallet::Coins() {
    return Amount<Profile::CoinCurrency>();
}

int UiWallet::Keys() {
    return Amount<Profile::KeyCurrency>();
}

bool UiWallet::AddCoins(float amount) {
    Profile::IUserProfileModel* model = Model();
    return model && model->UpdateWallet<Profile::CoinCurrency>(amount);
}

bool UiWallet::AddKeys(float amount) {
    Profile::IUserProfileModel* model = Model();
    return model && model->UpdateWallet<Profile::KeyCurrency>(amount);
}

}
