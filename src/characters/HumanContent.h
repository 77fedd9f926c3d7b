#pragma once

#include "common/HumanType.h"
#include "common/StageType.h"

#include <memory>
#include <string>

namespace engine {
class Template;
}
namespace Shop {
class TamroShopGoods;
}

/// Finds the skin template to build and holds the seasonal accessories. Its settings come from
/// content/tuning/human_content.json: {"isTest": false, "testType": "Human",
/// "flamingoPrefab": "Skins/Accessories/Flamingo", "christmasHatPrefab": "Skins/Accessories/ChristmasHat"}.
/// The level manager owns the game's instance and publishes it with `SetCurrent`, together with the
/// current stage theme, for the people on the pitch.
class HumanContent {
public:
    /// The settings file under the build's content folder.
    static std::string DefaultPath();
    /// Reads `path` and loads the two accessory templates through the running engine's `Resources`.
    /// Every problem is logged as one error line naming the file and the field; returns nullptr when
    /// the file is missing or broken.
    static std::unique_ptr<HumanContent> Load(std::shared_ptr<const Shop::TamroShopGoods> goods,
                                              const std::string& path = DefaultPath());

    HumanContent(std::shared_ptr<const Shop::TamroShopGoods> goods,
                 std::shared_ptr<const engine::Template> flamingo,
                 std::shared_ptr<const engine::Template> christmasHat);

    /// The skin catalogue.
    const std::shared_ptr<const Shop::TamroShopGoods>& TamroShopGoods() const { return _tamroShopGoods; }
    /// Test mode: build `TestType()` instead of the selected skin.
    bool IsTest() const { return isTest; }
    void SetIsTest(bool value) { isTest = value; }
    HumanType TestType() const { return testType; }
    void SetTestType(HumanType value) { testType = value; }
    /// Beach accessory (may be nullptr).
    const std::shared_ptr<const engine::Template>& FlamingoPrefab() const { return flamingoPrefab; }
    /// Winter accessory carrying an `Equipment` (may be nullptr).
    const std::shared_ptr<const engine::Template>& ChristmasHatPrefab() const { return christmasHatPrefab; }

    /// The skin template to build: in test mode the first catalogue entry whose template is of
    /// `TestType()`; otherwise the entry whose inventory id is the profile's current skin (through
    /// `StatisticsManager::Instance()`), or the first entry when none matches or there is no profile.
    /// nullptr, with an error line, when the catalogue is empty or the template does not load.
    std::shared_ptr<const engine::Template> GetHuman() const;

    /// The instance the people on the pitch use, or nullptr (not owned).
    static HumanContent* Current() { return current; }
    static void SetCurrent(HumanContent* value) { current = value; }
    /// Theme of the stages being played, which decides the seasonal accessories.
    static StageType CurrentStagesType() { return currentStagesType; }
    static void SetCurrentStagesType(StageType value) { currentStagesType = value; }

private:
    std::shared_ptr<const Shop::TamroShopGoods> _tamroShopGoods;
    bool isTest = false;
    HumanType testType = HumanType::Human;
    std::shared_ptr<const engine::Template> flamingoPrefab;
    std::shared_ptr<const engine::Template> christmasHatPrefab;

    static inline HumanContent* current = nullptr;
    static inline StageType currentStagesType = StageType::Field;
};
