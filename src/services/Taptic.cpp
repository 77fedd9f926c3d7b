/*
 * Each call fetches the current platform services again and keeps no pointer between calls, so
 * haptics that are swapped or removed later are noticed by the next call; a null pointer makes the
 * call a no-op.
 */
#include "services/Taptic.h"

#include "platform/IHaptics.h"
#include "platform/PlatformServices.h"

bool Taptic::IsEnabled() {
    const platform::IHaptics* haptics = platform::PlatformServices::Current().haptics;
    return haptics && haptics->IsEnabled();
}

void Taptic::SetEnabled(bool enabled) {
    if (platform::IHaptics* haptics = platform::PlatformServices::Current().haptics) {
        haptics->SetEnabled(enabled);
    }
}

void Taptic::Vibrate(const TapticSettings& settings) {
    if (platform::IHaptics* haptics = platform::PlatformServices::Current().haptics) {
        haptics->Vibrate(settings.androidMilliseconds);
    }
}

void Taptic::Selection() {
    if (platform::IHaptics* haptics = platform::PlatformServices::Current().haptics) {
        haptics->Play(platform::HapticKind::Selection);
    }
}
