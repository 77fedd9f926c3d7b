#include "engine/gfx/ShaderProgram.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine::gfx {
namespace {

const char* ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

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

}

unsigned LinkShaderProgram(const char* vertexBody, const char* fragmentBody, const char* name) {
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
    glLinkProgram(p);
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

}
