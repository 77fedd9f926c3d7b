#include "common/GameIcon.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiMesh.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

class GameIconTest : public UiFixture {
protected:
    // Screen bounds of the vertices the canvas draws.
    Rect DrawnBounds() {
        mesh.Clear();
        Canvas::BuildAll(mesh);
        Vector2 lo(1e9f);
        Vector2 hi(-1e9f);
        for (const UiVertex& v : mesh.Vertices()) {
            if (v.color.a > 0.0f) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
        }
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    UiMesh mesh;
};

TEST_F(GameIconTest, EveryIconDrawsInsideItsSquare) {
    GameObject& go = Element("Icon", {200, 100}, {0, 0}, nullptr, false);
    auto& icon = go.AddComponent<GameIcon>();
    for (int i = 0; i < GameIcon::COUNT; ++i) {
        icon.SetType(GameIconType(i));
        SCOPED_TRACE(GameIcon::Name(GameIconType(i)));
        Rect r = DrawnBounds();
        EXPECT_GE(mesh.Indices().size(), 6u);
        EXPECT_GE(r.x, 540 - 50 - 2);
        EXPECT_LE(r.x + r.width, 540 + 50 + 2);
        EXPECT_GE(r.y, 960 - 50 - 2);
        EXPECT_LE(r.y + r.height, 960 + 50 + 2);
        EXPECT_GT(r.width * r.height, 100.0f * 100.0f * 0.3f);
    }
}

}
