/*
 * Turns JSON tuning data into a UiSettings value whose fields start at their defaults and are
 * overwritten where the data names them. ParseText turns text into a JSON tree for Parse, which
 * hands each top-level section to its own reader function. Those functions share one DataReader,
 * which collects problems, and one settings object, which they fill. If a problem was recorded,
 * the partly filled object is dropped and the errors are passed on, so the data is taken as a
 * whole or not at all. LoadOrDefault puts a default-built value in place of a failed load.
 */
#include "ui/UiSettings.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"

#include <array>
#include <utility>

namespace Ui {

namespace {

// Used in both directions: ReadScreens looks up a type by name, ScreenTypeName a name by type. The
// stated size has to follow the rows. One row too many does not compile, while a size left too
// large adds entries with a null name, which the string comparison in ReadScreens cannot take.
constexpr std::array<std::pair<ScreenType, const char*>, 9> SCREEN_NAMES{{
    {ScreenType::None, "None"},
    {ScreenType::Menu, "Menu"},
    {ScreenType::Game, "Game"},
    {ScreenType::End, "End"},
    {ScreenType::Dead, "Dead"},
    {ScreenType::Debug, "Debug"},
    {ScreenType::Restart, "Restart"},
    {ScreenType::Shop, "Shop"},
    {ScreenType::BonusEnd, "BonusEnd"},
}};

// Reads {"duration", "curve"} where present; a missing record keeps the default.
void ReadInfo(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
              const std::string& name, AnimationInfo& out) {
    const nlohmann::json* value = reader.Field(node, path, name, false);
    const std::string field = engine::DataReader::Join(path, name);
    if (!value || !reader.Object(*value, field, {"duration", "curve"})) {
        return;
    }
    // Duration and curve are read independently, so a record that gives only a duration keeps the
    // default curve, and the other way round.
    reader.Number(*value, field, "duration", out.duration, false, 0.0f);
    if (const nlohmann::json* keys = reader.Field(*value, field, "curve", false)) {
        reader.Curve(*keys, engine::DataReader::Join(field, "curve"), out.curve, 2);
    }
}

// Reads a list of lists of texts, so [["A", "B"], ["C"]] gives one set of two texts and one set of
// one. The sets are gathered in a local list and handed over at the end; the first wrong entry
// reports a problem and returns with `out` untouched. An empty outer list is valid and replaces
// the defaults with no sets at all, and an empty inner list gives an empty set.
void ReadTextSets(engine::DataReader& reader, const nlohmann::json& node, const std::string& path,
                  const std::string& name, std::vector<std::vector<std::string>>& out) {
    const nlohmann::json* value = reader.Field(node, path, name, false);
    if (!value) {
        return;
    }
    const std::string field = engine::DataReader::Join(path, name);
    std::vector<std::vector<std::string>> sets;
    if (!value->is_array()) {
        reader.Fail(field, *value, "is not a list of lists of texts");
        return;
    }
    for (const nlohmann::json& entry : *value) {
        std::vector<std::string> texts;
        if (!entry.is_array()) {
            reader.Fail(field, entry, "is not a list of texts");
            return;
        }
        for (const nlohmann::json& text : entry) {
            if (!text.is_string()) {
                reader.Fail(field, text, "is not a text");
                return;
            }
            texts.push_back(text.get<std::string>());
        }
        sets.push_back(std::move(texts));
    }
    // Replaces the default sets rather than adding to them.
    out = std::move(sets);
}

void ReadScreens(engine::DataReader& reader, const nlohmann::json& node, UiSettings& s) {
    const std::string path = "screens";
    if (!reader.Object(node, path,
                       {"needShowCoinsScreenTypes", "timeToShowDead", "timeToShowEnd",
                        "ipadReferenceResolution", "screenShowDuration"})) {
        return;
    }
    if (const nlohmann::json* types = reader.Field(node, path, "needShowCoinsScreenTypes", false)) {
        std::vector<ScreenType> found;
        bool ok = types->is_array();
        for (std::size_t i = 0; ok && i < types->size(); ++i) {
            // Each entry has to earn `ok` again by matching a name exactly, including case. With
            // ["Menu", "Foo"], the first entry sets it back to true, the second leaves it false
            // and ends the loop, and the whole list is refused although Menu was already found.
            ok = false;
            for (const auto& [type, name] : SCREEN_NAMES) {
                if ((*types)[i].is_string() && (*types)[i].get<std::string>() == name) {
                    found.push_back(type);
                    ok = true;
                }
            }
        }
        // An empty array never enters the loop and so arrives here as valid: it clears the default
        // list. A name given twice is kept twice.
        if (ok) {
            s.needShowCoinsScreenTypes = std::move(found);
        } else {
            reader.Fail("screens.needShowCoinsScreenTypes", *types, "is not a list of screen names");
        }
    }
    reader.Number(node, path, "timeToShowDead", s.timeToShowDead, false, 0.0f);
    reader.Number(node, path, "timeToShowEnd", s.timeToShowEnd, false, 0.0f);
    reader.Number(node, path, "screenShowDuration", s.screenShowDuration, false, 0.0f);
    if (const nlohmann::json* size = reader.Field(node, path, "ipadReferenceResolution", false)) {
        // The order of the tests matters: the array and size checks protect the indexing, and the
        // number checks protect get<float>, which throws on another JSON type. [1500, 2000]
        // passes, while [1500, 0] and [1500] are reported and leave the default in place.
        if (size->is_array() && size->size() == 2 && (*size)[0].is_number() && (*size)[1].is_number() &&
            (*size)[0].get<float>() > 0.0f && (*size)[1].get<float>() > 0.0f) {
            s.ipadReferenceResolution = engine::Vector2((*size)[0].get<float>(), (*size)[1].get<float>());
        } else {
            reader.Fail("screens.ipadReferenceResolution", *size, "is not two sizes above 0");
        }
    }
}

void ReadEnd(engine::DataReader& reader, const nlohmann::json& node, UiSettings& s) {
    const std::string path = "endScreen";
    if (!reader.Object(node, path,
                       {"animationsCoinsCount", "moveAnimationInfo", "delayBetweenCoins",
                        "delayAfterAnimation", "coinMultiplier", "delayForShowNextLevelButton",
                        "showNexLevelAnimationInfo", "hideAdsButtonAnimationInfo"})) {
        return;
    }
    // The flight divides the reward by the coin count, so fewer than one coin is refused here.
    reader.Integer(node, path, "animationsCoinsCount", s.animationsCoinsCount, false, 1);
    // The file's keys are matched letter by letter, so a spelling such as
    // "showNexLevelAnimationInfo" has to stay the same in the field list above, in the read call
    // and in the data.
    ReadInfo(reader, node, path, "moveAnimationInfo", s.coinMoveAnimationInfo);
    reader.Number(node, path, "delayBetweenCoins", s.delayBetweenCoins, false, 0.0f);
    reader.Number(node, path, "delayAfterAnimation", s.delayAfterAnimation, false, 0.0f);
    reader.Integer(node, path, "coinMultiplier", s.coinMultiplier, false, 1);
    reader.Number(node, path, "delayForShowNextLevelButton", s.delayForShowNextLevelButton, false, 0.0f);
    ReadInfo(reader, node, path, "showNexLevelAnimationInfo", s.showNexLevelAnimationInfo);
    ReadInfo(reader, node, path, "hideAdsButtonAnimationInfo", s.hideAdsButtonAnimationInfo);
}

void ReadMenu(engine::DataReader& reader, const nlohmann::json& node, UiSettings& s) {
    const std::string path = "menuScreen";
    if (!reader.Object(node, path, {"settingAnim1", "offset1", "offset2"})) {
        return;
    }
    ReadInfo(reader, node, path, "settingAnim1", s.settingAnim1);
    // Vector is called without the flag that marks the Number fields as optional, so presence is
    // tested first; a missing offset keeps its default.
    if (reader.Field(node, path, "offset1", false)) {
        reader.Vector(node, path, "offset1", s.offset1);
    }
    if (reader.Field(node, path, "offset2", false)) {
        reader.Vector(node, path, "offset2", s.offset2);
    }
}

void ReadBars(engine::DataReader& reader, const nlohmann::json& node, UiSettings& s) {
    const std::string path = "counters";
    if (!reader.Object(node, path,
                       {"coinBarXOffset", "coinBarShowHideAnimationInfo", "coinBarBeginScale",
                        "coinBarEndScale", "coinBarBounceAnimationInfo", "delayTimeOnCollect",
                        "showOnSreensTime", "hideTime", "stagesBarYOffset", "stagesBarShowAnimationInfo",
                        "distanceBetweenStages", "distanceForBorderElements", "halfFilledScale",
                        "filledScale", "stageFillAnimationInfo"})) {
        return;
    }
    // The two bar offsets are read without a lower bound because they may be negative; the scales,
    // times and distances in this section stop at 0.
    reader.Number(node, path, "coinBarXOffset", s.coinBarXOffset, false);
    ReadInfo(reader, node, path, "coinBarShowHideAnimationInfo", s.coinBarShowHideAnimationInfo);
    reader.Number(node, path, "coinBarBeginScale", s.coinBarBeginScale, false, 0.0f);
    reader.Number(node, path, "coinBarEndScale", s.coinBarEndScale, false, 0.0f);
    ReadInfo(reader, node, path, "coinBarBounceAnimationInfo", s.coinBarBounceAnimationInfo);
    reader.Number(node, path, "delayTimeOnCollect", s.delayTimeOnCollect, false, 0.0f);
    reader.Number(node, path, "showOnSreensTime", s.showOnSreensTime, false, 0.0f);
    reader.Number(node, path, "hideTime", s.hideTime, false, 0.0f);
    reader.Number(node, path, "stagesBarYOffset", s.stagesBarYOffset, false);
    ReadInfo(reader, node, path, "stagesBarShowAnimationInfo", s.stagesBarShowAnimationInfo);
    reader.Number(node, path, "distanceBetweenStages", s.distanceBetweenStages, false, 0.0f);
    reader.Number(node, path, "distanceForBorderElements", s.distanceForBorderElements, false, 0.0f);
    reader.Number(node, path, "halfFilledScale", s.halfFilledScale, false, 0.0f);
    reader.Number(node, path, "filledScale", s.filledScale, false, 0.0f);
    ReadInfo(reader, node, path, "stageFillAnimationInfo", s.stageFillAnimationInfo);
}

// The keys in the file lack the "tutorial" prefix that the struct's fields carry, since the
// section name already supplies it. The vertical distance is the one plain number here without a
// lower bound, so its sign can choose the direction.
void ReadTutorial(engine::DataReader& reader, const nlohmann::json& node, UiSettings& s) {
    const std::string path = "tutorial";
    if (!reader.Object(node, path,
                       {"delayForStart", "delayBetweenAnimations", "downScale", "downScaleAnimationInfo",
                        "yAnimationDistance", "distanceAnimationInfo", "endScale",
                        "endScaleAnimationInfo"})) {
        return;
    }
    reader.Number(node, path, "delayForStart", s.tutorialDelayForStart, false, 0.0f);
    reader.Number(node, path, "delayBetweenAnimations", s.tutorialDelayBetweenAnimations, false, 0.0f);
    reader.Number(node, path, "downScale", s.tutorialDownScale, false, 0.0f);
    ReadInfo(reader, node, path, "downScaleAnimationInfo", s.tutorialDownScaleAnimationInfo);
    reader.Number(node, path, "yAnimationDistance", s.tutorialYAnimationDistance, false);
    ReadInfo(reader, node, path, "distanceAnimationInfo", s.tutorialDistanceAnimationInfo);
    reader.Number(node, path, "endScale", s.tutorialEndScale, false, 0.0f);
    ReadInfo(reader, node, path, "endScaleAnimationInfo", s.tutorialEndScaleAnimationInfo);
}

void ReadAnnouncers(engine::DataReader& reader, const nlohmann::json& node, UiSettings& s) {
    const std::string path = "announcers";
    if (!reader.Object(node, path, {"winTexts", "difficultWinTexts", "fadeAnimationInfo", "delayForHide"})) {
        return;
    }
    // The two text lists are independent: giving one leaves the other at its default.
    ReadTextSets(reader, node, path, "winTexts", s.winAnnouncerTexts);
    ReadTextSets(reader, node, path, "difficultWinTexts", s.difficultWinAnnouncerTexts);
    ReadInfo(reader, node, path, "fadeAnimationInfo", s.announcerFadeAnimationInfo);
    reader.Number(node, path, "delayForHide", s.announcerDelayForHide, false, 0.0f);
}

}

std::optional<UiSettings> UiSettings::Parse(const nlohmann::json& root, const std::string& file,
                                            std::vector<std::string>& errors) {
    // Problems are gathered here first and appended to the caller's list only on failure, so
    // entries already in `errors` are kept.
    std::vector<std::string> found;
    engine::DataReader reader(file, found);
    UiSettings settings;
    using Section = void (*)(engine::DataReader&, const nlohmann::json&, UiSettings&);
    // A new section needs a reader function, a row in this table and its name in the list of
    // allowed fields below. Without the row, its values would be accepted but never read.
    const std::array<std::pair<const char*, Section>, 6> sections{{{"screens", &ReadScreens},
                                                                   {"endScreen", &ReadEnd},
                                                                   {"menuScreen", &ReadMenu},
                                                                   {"counters", &ReadBars},
                                                                   {"tutorial", &ReadTutorial},
                                                                   {"announcers", &ReadAnnouncers}}};
    if (reader.Object(
            root, "",
            {"screens", "endScreen", "menuScreen", "counters", "tutorial", "announcers", "_comment"})) {
        // The loop goes on after a section has failed, so one pass can report problems from
        // several sections. A section that is absent is skipped and keeps its defaults; an empty
        // root object therefore yields the default settings.
        for (const auto& [name, read] : sections) {
            if (const nlohmann::json* section = reader.Field(root, "", name, false)) {
                read(reader, *section, settings);
            }
        }
    }
    if (reader.Failed()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return settings;
}

std::optional<UiSettings> UiSettings::ParseText(std::string_view text, const std::string& file,
                                                std::vector<std::string>& errors) {
    std::optional<nlohmann::json> root = engine::DataReader(file, errors).ParseText(text);
    // Text that is not valid JSON never reaches Parse; the temporary reader has been given the
    // caller's error list directly for that case.
    return root ? Parse(*root, file, errors) : std::nullopt;
}

std::optional<UiSettings> UiSettings::Load(const std::string& path) {
    return engine::DataReader::LoadSection<UiSettings>(path, "");
}

// Gives either the loaded values or the defaults, never a mix of both, so the caller always gets a
// usable object and needs no error path. The log line is the only sign given here that the
// defaults were taken.
UiSettings UiSettings::LoadOrDefault(const std::string& path) {
    if (std::optional<UiSettings> settings = Load(path)) {
        return *settings;
    }
    engine::Log::Info("UI values: the defaults are used in place of {}", path);
    return UiSettings{};
}

// Gathers the payout values that UiManager::StartCoinAnimation takes as its first argument. The
// reward is not part of them and is passed separately. The count and delays are copied, so
// changing the settings later does not alter a description already made.
CoinAnimationInfo UiSettings::CoinPayout(engine::Transform* from) const {
    CoinAnimationInfo info;
    info.animationsCoinsCount = animationsCoinsCount;
    info.coinTransform = from;
    info.moveAnimationInfo = coinMoveAnimationInfo;
    info.delayBetweenCoins = delayBetweenCoins;
    info.delayAfterAnimation = delayAfterAnimation;
    return info;
}

// The result points to a string literal, so it is never null and need not be freed. A type without
// a row gives "None", which the caller cannot tell apart from ScreenType::None itself.
const char* UiSettings::ScreenTypeName(ScreenType type) {
    for (const auto& [t, name] : SCREEN_NAMES) {
        if (t == type) {
            return name;
        }
    }
    return "None";
}

}
