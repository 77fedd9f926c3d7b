#include "engine/gfx/UiRenderer.h"

#include <epoxy/gl.h>

#include "engine/gfx/ShaderProgram.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UiMesh.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::gfx {

namespace {

const char* const VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 1 samples coverage from an alpha-only atlas, mode 2 multiplies by an RGBA texture; untextured
// vertices (negative u) use their colour as it is in any mode.
const char* const FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vUv.x >= 0.0) {
        if (uMode == 1) {
            c.a *= texture(uTexture, vUv).r;
        } else if (uMode == 2) {
            c *= texture(uTexture, vUv);
        }
    }
    fragColor = c;
}
)";

// Runs of untextured triangles take this one: a software renderer shades every pixel of a draw
// through both branches above, so a filtered texture read on pixels that discard it is most of
// the overlay's cost.
const char* const PLAIN_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Glyph runs take this one, which reads the alpha atlas only, for the same reason.
const char* const ALPHA_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vUv.x >= 0.0) {
        c.a *= texture(uTexture, vUv).r;
    }
    fragColor = c;
}
)";

// Textures not drawn for this many frames are released.
constexpr std::uint64_t TEXTURE_IDLE_FRAMES = 600;

}

UiRenderer::UiRenderer() {
    program = LinkShaderProgram(VERTEX, FRAGMENT, "UI");
    plainProgram = LinkShaderProgram(VERTEX, PLAIN_FRAGMENT, "UI plain");
    alphaProgram = LinkShaderProgram(VERTEX, ALPHA_FRAGMENT, "UI alpha");
    if (!program || !plainProgram || !alphaProgram) {
        return;
    }
    alphaScreenLocation = glGetUniformLocation(alphaProgram, "uScreen");
    alphaTextureLocation = glGetUniformLocation(alphaProgram, "uTexture");
    plainScreenLocation = glGetUniformLocation(plainProgram, "uScreen");
    screenLocation = glGetUniformLocation(program, "uScreen");
    modeLocation = glGetUniformLocation(program, "uMode");
    textureLocation = glGetUniformLocation(program, "uTexture");

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLsizei stride = sizeof(ui::UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ui::UiVertex, color)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    // Without a current context the names are gone with it already.
    if (!SDL_GL_GetCurrentContext()) {
        return;
    }
    for (auto& [id, tex] : textures) {
        glDeleteTextures(1, &tex.name);
    }
    if (vao) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    if (program) {
        glDeleteProgram(program);
    }
    if (plainProgram) {
        glDeleteProgram(plainProgram);
    }
    if (alphaProgram) {
        glDeleteProgram(alphaProgram);
    }
}

void UiRenderer::Render(const ui::UiMesh& mesh, int width, int height) {
    draws = 0;
    batchesDrawn = 0;
    ++frame;
    if (!Ready() || mesh.Indices().empty() || width <= 0 || height <= 0) {
        return;
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(plainProgram);
    glUniform2f(plainScreenLocation, float(width), float(height));
    glUseProgram(alphaProgram);
    glUniform2f(alphaScreenLocation, float(width), float(height));
    glUniform1i(alphaTextureLocation, 0);
    glUseProgram(program);
    glUniform2f(screenLocation, float(width), float(height));
    glUniform1i(textureLocation, 0);
    unsigned bound = program;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Vertices().size() * sizeof(ui::UiVertex)),
                 mesh.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STREAM_DRAW);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    for (const ui::UiBatch& batch : mesh.Batches()) {
        if (batch.indexCount == 0) {
            continue;
        }
        ++batchesDrawn;
        int mode = 0;
        // A camera's picture not drawn yet leaves its textured triangles out.
        bool picturePending = false;
        if (const RenderTexture* drawn = batch.texture ? batch.texture->Source() : nullptr) {
            glBindTexture(GL_TEXTURE_2D, drawn->NativeHandle());
            picturePending = drawn->NativeHandle() == 0;
            mode = 2;
        } else if (const ui::UiTexture* t = batch.texture) {
            GpuTexture& gpu = textures[t->Id()];
            if (gpu.name == 0) {
                glGenTextures(1, &gpu.name);
            }
            glBindTexture(GL_TEXTURE_2D, gpu.name);
            bool alpha = t->PixelFormat() == ui::UiTexture::Format::Alpha8;
            if (gpu.version != t->Version()) {
                glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->Width(), t->Height(), 0,
                             alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels().data());
                // Mipmaps keep glyphs baked large crisp when drawn small.
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                gpu.version = t->Version();
            }
            gpu.lastFrame = frame;
            mode = alpha ? 1 : 2;
        }
        if (bound != program) {
            glUseProgram(program);
            bound = program;
        }
        glUniform1i(modeLocation, mode);
        if (batch.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(batch.clip.x), GLint(batch.clip.y), GLsizei(batch.clip.width + 0.5f),
                      GLsizei(batch.clip.height + 0.5f));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Consecutive triangles with and without texture go to the program that fits them, in
        // the mesh's order so blending stays the same.
        const std::vector<ui::UiVertex>& vertices = mesh.Vertices();
        const std::vector<std::uint32_t>& indices = mesh.Indices();
        const std::uint32_t end = batch.firstIndex + batch.indexCount;
        // A triangle with any textured corner keeps the texture read, so none loses its texture.
        auto texturedAt = [&](std::uint32_t i) {
            if (mode == 0) {
                return false;
            }
            for (std::uint32_t k = i; k < std::min(i + 3, end); ++k) {
                if (vertices[indices[k]].uv.x >= 0.0f) {
                    return true;
                }
            }
            return false;
        };
        std::uint32_t runStart = batch.firstIndex;
        while (runStart < end) {
            const bool textured = texturedAt(runStart);
            std::uint32_t runEnd = runStart + 3;
            while (runEnd < end && texturedAt(runEnd) == textured) {
                runEnd += 3;
            }
            runEnd = std::min(runEnd, end);
            if (textured && picturePending) {
                runStart = runEnd;
                continue;
            }
            const unsigned use = !textured ? plainProgram : mode == 1 ? alphaProgram : program;
            if (use != bound) {
                glUseProgram(use);
                bound = use;
            }
            glDrawElements(GL_TRIANGLES, GLsizei(runEnd - runStart), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(std::size_t(runStart) * sizeof(std::uint32_t)));
            ++draws;
            runStart = runEnd;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);

    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastFrame > TEXTURE_IDLE_FRAMES) {
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

}
