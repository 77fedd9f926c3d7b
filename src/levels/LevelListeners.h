#pragma once

class BezieControll;
class CameraFollower;
class Generator;
class NotificationManager;
namespace Managers {
class StatisticsManager;
}

/// Connects the game scene's listeners that sit below the level cycle to the events of the level
/// session, the level manager and the stages. Each listener keeps its own subscriptions, which end
/// when it is destroyed. Call once per listener, after it was created. Main thread only.
class LevelListeners {
public:
    /// Key collected and level completed.
    static void Connect(Generator& generator);
    /// Ball created, next stage ready and level created.
    static void Connect(CameraFollower& camera);
    /// Level created (the base curve of a bonus or a regular level).
    static void Connect(BezieControll& kickInput);
    /// Level lost and stage completed.
    static void Connect(Managers::StatisticsManager& statistics);
    /// Level created (the reminders of a player on the first level).
    static void Connect(NotificationManager& notifications);
};
