#include "shell/AnalyticsFacts.h"

#include "common/ServiceLocator.h"
#include "profile/CoinCurrency.h"
#include "profile/IUserProfileModel.h"
#include "profile/StatisticsManager.h"
#include "shop/TamroShopGoods.h"

#include <memory>
#include <string>

namespace Managers {

namespace {

// The catalogue name of the skin; a skin the catalogue does not know is named by its id, so the
// event still tells skins apart.
std::string CharacterName(const std::string& skinId) {
    ServiceLocator* locator = ServiceLocator::Instance();
    const Shop::TamroShopGoods* goods = locator ? locator->Get<Shop::TamroShopGoods>() : nullptr;
    const Shop::TamroShopGood* good = goods ? goods->Find(skinId) : nullptr;
    return good ? good->Name : skinId;
}

}

Integration::AnalyticsFacts AnalyticsFacts::Current() {
    Integration::AnalyticsFacts facts;
    StatisticsManager* statistics = StatisticsManager::Instance();
    if (!statistics) {
        return facts;
    }
    if (Profile::IUserProfileModel* model = statistics->UserProfileModel()) {
        facts.character = CharacterName(model->CurrentSkinId());
        std::shared_ptr<Profile::ICurrency> wallet = model->GetWallet<Profile::CoinCurrency>();
        facts.coins = wallet ? wallet->Amount() : 0.0f;
    }
    facts.secsInGame = static_cast<float>(statistics->SecInSession());
    facts.sessionId = statistics->SessionId();
    return facts;
}

}
