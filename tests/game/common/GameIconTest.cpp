/*
 * Draws each icon type in a 200 by 100 element and expects the shapes to stay within a centred
 * square of side 100, the element's shorter side.
 */
#include "common/GameIcon.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiMesh.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

using GameIconTest = UiFixture;

TEST_F(GameIconTest, EveryIconDrawsInsideItsSquare) {
    GameObject& go = Element("Icon", {200, 100}, {0, 0}, nullptr, false);
    auto& icon = go.AddComponent<GameIcon>();
    for (int i = 0; i < GameIcon::COUNT; ++i) {
        icon.SetType(GameIconType(i));
        SCOPED_TRACE(GameIcon::Name(GameIconType(i)));
        ExpectDrawnInsideCentredSquare(100.0f);
    }
}

}
