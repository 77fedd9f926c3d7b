/*
 * Gives the code one shared spelling for its analytics texts, as compile-time constants in three
 * nested groups without state. The session-end report in StatisticsManager, for example, takes its
 * event name from ParameterNames and its keys from KeyNames, while the session-start event comes
 * from Message. All constants have the same pointer type, so the compiler does not notice a
 * parameter key passed as an event name.
 */
#pragma once

namespace Integration {

/// The analytics vocabulary: every event name, parameter key, parameter value and rewarded-video
/// placement the game sends. The texts are what the analytics dashboards know; never change one.
struct AnalyticsKeys {
    /// Event names.
    struct ParameterNames {
        static constexpr const char* LEVEL_START = "LEVEL_START";
        // The text sent is "LEVEL_FAILED", unlike the constant's name, so look for that text in
        // the collected data.
        static constexpr const char* LEVEL_END = "LEVEL_FAILED";
        static constexpr const char* LEVEL_SKIP = "LEVEL_SKIP";
        static constexpr const char* LEVEL_COMPLETED = "LEVEL_COMPLETED";
        // StatisticsManager sends this at the start of a run, for the session before it. The
        // matching start event is in Message and is written in lower case.
        static constexpr const char* SESSION_END = "SESSION_END";
        static constexpr const char* REWARDED_SHOW = "REWARDED_SHOW";
        static constexpr const char* REWARDED_FAILED = "REWARDED_FAILED";
        static constexpr const char* REWARDED_CLOSED = "REWARDED_CLOSED";
        // The text says SHOW although the constant says FINISHED; the data knows only the text.
        static constexpr const char* INTERSTITIAL_FINISHED = "INTERSTITIAL_SHOW";
        static constexpr const char* INTERSTITIAL_FAILED = "INTERSTITIAL_FAILED";
        static constexpr const char* BANNER_SHOW = "BANNER_SHOW";
        static constexpr const char* BANNER_FAILED = "BANNER_FAILED";
        static constexpr const char* CHARACTER_BUY = "CHARACTER_BUY";
        static constexpr const char* RATE_US = "RATE_US";
        // The last four texts of this group are in lower case, unlike those above. The case is
        // part of the text.
        static constexpr const char* GDPR_POPUP_SHOW = "gdpr_popup_show";
        static constexpr const char* GDPR_POPUP_ACCEPT = "gdpr_popup_accept";
        static constexpr const char* GDPR_POPUP_OK = "gdpr_popup_ok";
        static constexpr const char* SETTINGS_BUTTON = "settings_button";
    };

    /// Parameter keys.
    struct KeyNames {
        // In the session-end event this is the stage index plus 1, or 1 when no stage has been
        // stored.
        static constexpr const char* STAGES_NUMBER = "stages_number";
        // The session-end event sends "no" here when no stage name has been stored.
        static constexpr const char* STAGES_NAME = "stages_name";
        // Joins the session-end event only when that is sent at the start of a run, with the
        // seconds stored at the last pause.
        static constexpr const char* SECS_IN_GAME = "secs_in_game";
        static constexpr const char* LEVEL_NUMBER = "level_number";
        // The text of this key and the next has no "last". Both counts belong to the level and are
        // not reset when a session ends.
        static constexpr const char* LAST_LEVEL_REVIVES_COUNT = "level_revives_count";
        static constexpr const char* LAST_LEVEL_ATTEMPTS_COUNT = "level_attempts_count";
        // This count and the next go back to 0 once the session-end event has been logged.
        static constexpr const char* SESSION_ATTEMPTS_COUNT = "session_attempts_count";
        static constexpr const char* SESSION_REVIVES_COUNT = "session_revives_count";
        static constexpr const char* PLACEMENT = "placement";
        static constexpr const char* ERROR = "error";
        static constexpr const char* APP_VERSION = "app_version";
        static constexpr const char* DEVICE_MODEL = "device_model";
        static constexpr const char* DEVICE_OS = "device_os";
        // The only key here with capital letters; they must stay as they are.
        static constexpr const char* DEVICE_IDFA = "device_IDFA";
        static constexpr const char* COUNTRY = "country";
        static constexpr const char* OPEN_DAY = "open_day";
        // This constant and the next lack the M that their texts have, so searching the code and
        // searching the data need different spellings.
        static constexpr const char* OPEN_TIMESTAP = "open_timestamp";
        static constexpr const char* EVENT_TIMESTAP = "event_timestamp";
        static constexpr const char* CHARACTER = "character";
        static constexpr const char* SESSION_ID = "session_id";
        static constexpr const char* COINS = "coins";
        static constexpr const char* CHARACTER_NAME = "character_name";
        static constexpr const char* CURRENCY_TYPE = "currency_type";
        static constexpr const char* STAR = "star";
        static constexpr const char* BONUS_LEVEL_NUMBER = "bonus_level_number";
    };

    /// Further event names, rewarded-video placements and parameter values.
    struct Message {
        static constexpr const char* VIBRO_BUTTON = "vibro_button";
        static constexpr const char* SHOP_OPEN = "shop_open";
        static constexpr const char* SHOP_CLOSED = "shop_closed";
        // Logged by StatisticsManager::Start without parameters, after the previous session has
        // been closed.
        static constexpr const char* SESSION_START = "session_start";

        /// Rewarded-video placements.
        static constexpr const char* PLACEMENT_SKIP = "skip";
        // The constant says REBORN, but the data shows "revive".
        static constexpr const char* PLACEMENT_REBORN = "revive";
        static constexpr const char* PLACEMENT_GIFT = "gift_open";
        // The 3 here and the x5 in the bonus placement are fixed text; nothing ties them to the
        // reward actually given.
        static constexpr const char* PLACEMENT_KEY = "extra_3_keys";
        static constexpr const char* PLACEMENT_KEY_SECOND = "extra_second_3_keys";
        static constexpr const char* PLACEMENT_SHOP_ADS = "shop_unlock_for_ads";
        static constexpr const char* PLACEMENT_SHOP_COINS = "shop_extra_coins";
        static constexpr const char* PLACEMENT_BONUS_MULTIPLIER = "bonus_level_x5_reward";

        /// The "error" text of a rewarded video that failed for want of a connection.
        static constexpr const char* INTERNET_ERROR = "no internet";

        /// Values of "currency_type".
        static constexpr const char* CURRENCY_TYPE_COINS = "coin";
        // The constant is shortened, but the value sent is the full word "gift".
        static constexpr const char* CURRENCY_TYPE_GFT = "gift";
        static constexpr const char* CURRENCY_TYPE_KEY = "key";
        static constexpr const char* CURRENCY_TYPE_ADS = "ads";

        /// Values of "placement" outside rewarded videos.
        static constexpr const char* PLACEMENT_SHOP_SCREEN = "shop_screen";
        static constexpr const char* PLACEMENT_GIFT_SCREEN = "gift_screen";
        // The text is spelled "chest_screen", unlike the constant.
        static constexpr const char* PLACEMENT_CHEAST_SCREEN = "chest_screen";
        static constexpr const char* PLACEMENT_HUMAN_SCREEN = "human_screen";

        /// Offer events.
        static constexpr const char* OFFER_CHARACTER_FOR_COINS_SHOW = "offer_character_for_coins_show";
        // Each offer has three events on one stem, ending in show, done and skip, so a new offer
        // needs all three to be comparable.
        static constexpr const char* OFFER_CHARACTER_FOR_COINS_DONE = "offer_character_for_coins_done";
        static constexpr const char* OFFER_CHARACTER_FOR_COINS_SKIP = "offer_character_for_coins_skip";
        static constexpr const char* OFFER_BONUS_LEVEL_X5_SHOW = "offer_bonus_level_x5_show";
        static constexpr const char* OFFER_BONUS_LEVEL_X5_DONE = "offer_bonus_level_x5_done";
        static constexpr const char* OFFER_BONUS_LEVEL_X5_SKIP = "offer_bonus_level_x5_skip";
        static constexpr const char* OFFER_GIFT_FOR_AD_SHOW = "offer_gift_for_ad_show";
        static constexpr const char* OFFER_GIFT_FOR_AD_DONE = "offer_gift_for_ad_done";
        static constexpr const char* OFFER_GIFT_FOR_AD_SKIP = "offer_gift_for_ad_skip";
        // The stem contains the text of PLACEMENT_KEY, and the second key offer that of
        // PLACEMENT_KEY_SECOND, so offers and placements can be matched by text.
        static constexpr const char* OFFER_EXTRA_3_KEYS_SHOW = "offer_extra_3_keys_show";
        static constexpr const char* OFFER_EXTRA_3_KEYS_DONE = "offer_extra_3_keys_done";
        static constexpr const char* OFFER_EXTRA_3_KEYS_SKIP = "offer_extra_3_keys_skip";
        static constexpr const char* OFFER_EXTRA_SECOND_3_KEYS_SHOW = "offer_extra_second_3_keys_show";
        static constexpr const char* OFFER_EXTRA_SECOND_3_KEYS_DONE = "offer_extra_second_3_keys_done";
        static constexpr const char* OFFER_EXTRA_SECOND_3_KEYS_SKIP = "offer_extra_second_3_keys_skip";

        /// Bonus-level events.
        static constexpr const char* BONUS_LEVEL_START = "bonus_level_start";
        // Bonus levels have only a start and a completed text, while ordinary levels also have
        // failed and skip texts in ParameterNames.
        static constexpr const char* BONUS_LEVEL_COMPLETED = "bonus_level_completed";
    };
};

}
