/*
 * Builds GL programs from a vertex and a fragment body, going through an on-disk cache of driver
 * binaries when the driver supports them. LinkShaderProgram tries the stored binary first, and
 * compiles from source when there is none or the driver rejects it, storing the new result. A GL
 * context must be current, and a return of 0 means failure, with the reason logged.
 */
#include "engine/gfx/ShaderProgram.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/gfx/ProgramCache.h"

#include <optional>
#include <string>

namespace engine::gfx {
namespace {

// The version directive has to come before everything else in a shader, so bodies must not contain
// one. GLES also has no default float precision for fragment shaders, hence the extra line.
const char* ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

// Returns the shader object, which the caller must delete, or 0 after logging the driver's
// message.
unsigned Compile(GLenum type, const char* body, const char* name) {
    const GLuint shader = glCreateShader(type);
    const char* sources[] = {ShaderHeader(), body};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("Shader {} does not compile: {}", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned CompileAndLink(const char* vertexBody, const char* fragmentBody, const char* name,
                        bool retrievable) {
    // Both stages are compiled before either is checked, so errors in both reach the log in one
    // run.
    const GLuint v = Compile(GL_VERTEX_SHADER, vertexBody, name);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentBody, name);
    if (!v || !f) {
        if (v) {
            glDeleteShader(v);
        }
        if (f) {
            glDeleteShader(f);
        }
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // The hint takes effect at link time and so has to be set before glLinkProgram.
    if (retrievable) {
        glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glLinkProgram(p);
    // Detached, the shader objects go at once; the linked program keeps what it draws with.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log), nullptr, log);
        Log::Error("Shader {} does not link: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Program binaries are core from GL 4.1 and GLES 3.0, an extension before; a driver may still offer
// no format at all.
bool DriverKeepsBinaries() {
    // Worked out on the first call and kept for the rest of the process.
    static const bool keeps = [] {
        if (epoxy_is_desktop_gl() && epoxy_gl_version() < 41 &&
            !epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
            return false;
        }
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }();
    return keeps;
}

// Goes into the cache key, so a different driver or driver version does not find binaries made by
// another. A missing string becomes an empty line.
std::string DriverIdentity() {
    std::string identity;
    for (GLenum part : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(part));
        identity += text ? text : "";
        identity += '\n';
    }
    return identity;
}

// Reads back a linked program's binary, or nothing if the driver offers none. The buffer is first
// sized by the announced length, then cut to what was really written.
std::optional<ProgramCache::Binary> Retrieve(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        return std::nullopt;
    }
    ProgramCache::Binary binary;
    binary.bytes.resize(std::size_t(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
    if (written <= 0) {
        return std::nullopt;
    }
    binary.bytes.resize(std::size_t(written));
    binary.format = format;
    return binary;
}

}

unsigned LinkShaderProgram(const char* vertexBody, const char* fragmentBody, const char* name,
                           bool* fromCache) {
    if (fromCache) {
        *fromCache = false;
    }
    const ProgramCache cache(ProgramCache::Folder());
    if (ProgramCache::Folder().empty() || !DriverKeepsBinaries()) {
        return CompileAndLink(vertexBody, fragmentBody, name, false);
    }
    const std::string header = ShaderHeader();
    // The key covers the header and both bodies, so editing a shader leads to a new entry.
    const std::uint64_t key = ProgramCache::Key(DriverIdentity(), header + vertexBody, header + fragmentBody);
    if (std::optional<ProgramCache::Binary> stored = cache.Load(key)) {
        const GLuint p = glCreateProgram();
        glProgramBinary(p, stored->format, stored->bytes.data(), GLsizei(stored->bytes.size()));
        // A driver reports a binary it will not take as a failed link.
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            if (fromCache) {
                *fromCache = true;
            }
            return p;
        }
        glDeleteProgram(p);
        // Dropping the refused entry lets the fresh compile below store its own binary under the
        // same key.
        cache.Forget(key);
        Log::Info("The driver refused the stored shader {}; it is compiled again", name);
    }
    const GLuint p = CompileAndLink(vertexBody, fragmentBody, name, true);
    if (p) {
        // Failing to read the binary back only means nothing is stored; the program is still
        // returned.
        if (std::optional<ProgramCache::Binary> binary = Retrieve(p)) {
            cache.Store(key, *binary);
        }
    }
    return p;
}

}
