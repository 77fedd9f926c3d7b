#pragma once

namespace engine::gfx {

/// Compiles a vertex and a fragment shader body (written once for desktop GL 3.3 and GLES 3.0; the
/// version header matching the current context is put in front) and links them. Answers the program
/// name, or 0 with one error line naming `name` and the driver's log. Needs a current GL context.
/// Where `ProgramCache::Folder()` is set and the driver hands out program binaries, a program linked
/// before on the same driver is loaded from its stored binary instead, and a fresh one is stored; a
/// binary the driver refuses is deleted and the program compiled. `fromCache`, when given, tells
/// which way the program came.
unsigned LinkShaderProgram(const char* vertexBody, const char* fragmentBody, const char* name,
                           bool* fromCache = nullptr);

}
