/*
 * Builds the default material on the first call and returns that same object ever after.
 */
#include "engine/render/Material.h"

namespace engine {

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->SetName("Default");
        return m;
    }();
    return material;
}

}
