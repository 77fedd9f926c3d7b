#pragma once

/// One vibration of the `Taptic` facade: what a phone's haptic primitives take. Only
/// `androidMilliseconds` is played on every platform; the rest describe the iOS feedback.
struct TapticSettings {
    /// Impact strengths.
    enum class ImpactStyle { Light = 0, Medium = 1, Heavy = 2 };
    /// Notification kinds.
    enum class NotificationStyle { Success = 0, Warning = 1, Error = 2 };

    bool iosSelection = false;
    bool isImpact = false;
    ImpactStyle iosImpact = ImpactStyle::Light;
    bool isNotification = false;
    NotificationStyle iosNotification = NotificationStyle::Success;
    /// Length of the plain vibration.
    int androidMilliseconds = 0;
};
