/*
 * Fades the graphics on its own object by starting one tween for each, towards endAlpha on show
 * and beginAlpha on hide. Both paths call Collect first, so they work even before Awake.
 */
#include "ui/FadeAnimation.h"

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTweens.h"

#include <fmt/format.h>

#include <string_view>

namespace Ui {

namespace {

void ReadAlpha(engine::FieldReader& reader, std::string_view name, float& out) {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (reader.Read(name, out) && !(out >= 0.0f && out <= 1.0f)) {
        reader.Reject(name, fmt::format("expected an alpha in 0..1, got {}", out));
    }
}

}

void FadeAnimation::Awake() {
    Collect();
}

void FadeAnimation::Collect() {
    // The list is gathered once; graphics added to the object later are not faded.
    if (collected) {
        return;
    }
    collected = true;
    for (engine::ui::Graphic* g : GetGameObject().GetComponents<engine::ui::Graphic>()) {
        graphics.emplace_back(g);
    }
}

void FadeAnimation::Show() {
    Collect();
    // Without the jump the fade starts from whatever alpha each graphic has now.
    if (setInBegin) {
        for (const auto& g : graphics) {
            if (g) {
                g->SetAlpha(beginAlpha);
            }
        }
    }
    FadeTo(endAlpha, ShowUiAnimationInfo());
}

void FadeAnimation::Hide() {
    BaseAnimation::Hide();
    Collect();
    FadeTo(beginAlpha, HideUiAnimationInfo());
}

void FadeAnimation::FadeTo(float alpha, const UiAnimationInfo& info) {
    for (const auto& g : graphics) {
        // A graphic may have been destroyed since it was collected.
        if (g) {
            SetInfo(engine::ui::UiTweens::Fade(*g, alpha, info.duration), info);
        }
    }
}

void FadeAnimation::ReadFields(FadeAnimation& a, engine::FieldReader& r) {
    ReadBaseFields(a, r);
    r.Read("setInBegin", a.setInBegin);
    ReadAlpha(r, "beginAlpha", a.beginAlpha);
    ReadAlpha(r, "endAlpha", a.endAlpha);
}

}
