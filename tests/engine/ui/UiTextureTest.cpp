/*
 * Follows the mip levels of a small one-channel texture through its life: worked out on request,
 * kept while nothing changes, replaced after a marked change, and rebuilt when the pixels have
 * been dropped. The results are compared with levels built directly from the same pixels.
 */
#include "engine/ui/UiTexture.h"

#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::MipChain;
using engine::ui::UiTexture;

// Sixteen distinct values from 0 to 240, one for each texel of a 4 by 4 texture, so misplaced
// texels show up.
std::vector<std::uint8_t> Ramp() {
    std::vector<std::uint8_t> pixels(16);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = std::uint8_t(i * 16);
    }
    return pixels;
}

bool SameLevels(const std::vector<MipChain::Level>& a, const std::vector<MipChain::Level>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].width != b[i].width || a[i].height != b[i].height || a[i].pixels != b[i].pixels) {
            return false;
        }
    }
    return true;
}

TEST(UiTexture, MipLevelsAreWorkedOutOnceAndAgainAfterAChangeOrADrop) {
    UiTexture texture(4, 4, UiTexture::Format::Alpha8);
    int remakes = 0;
    texture.SetRemake([&remakes](std::vector<std::uint8_t>& pixels) {
        ++remakes;
        pixels = Ramp();
    });
    texture.MutablePixels() = Ramp();
    texture.MarkChanged();
    const std::vector<MipChain::Level> expected = MipChain::Build(Ramp(), 4, 4, 1);
    ASSERT_EQ(expected.size(), 2u);

    // The address is kept as well as the contents: equal levels at a new address would mean they
    // had been rebuilt.
    const std::uint8_t* first = texture.MipLevels().front().pixels.data();
    EXPECT_TRUE(SameLevels(texture.MipLevels(), expected));
    EXPECT_EQ(texture.MipLevels().front().pixels.data(), first)
        << "asked again with nothing changed, the kept levels are given";

    // A change of the pixels makes the kept levels stale.
    texture.MutablePixels().assign(16, 200);
    texture.MarkChanged();
    EXPECT_TRUE(
        SameLevels(texture.MipLevels(), MipChain::Build(std::vector<std::uint8_t>(16, 200), 4, 4, 1)));

    // Dropped with the pixels, and worked out again from the remade ones.
    texture.DropPixels();
    EXPECT_FALSE(texture.HoldsPixels());
    // The remake supplies the ramp and not the 200s written last, so matching `expected` proves
    // that the levels came from remade pixels.
    EXPECT_TRUE(SameLevels(texture.MipLevels(), expected));
    EXPECT_TRUE(texture.HoldsPixels());
    // Asking for levels while the pixels were held did not call the remake.
    EXPECT_EQ(remakes, 1);
}

}
