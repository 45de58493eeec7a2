#pragma once
// Every GL entry point the renderer calls, in one table. The table is filled
// when the context is made and emptied before it goes; while it is empty
// (no display: the program runs windowless) the renderer issues no call.
// Tests swap entries to watch or count the calls (tests/support/GLCallRecorder.h).
#include <GL/gl.h>

struct GLApi {
    // True while a context exists and the entries are filled.
    bool live = false;

    // ---- State ----
    void (*enable)(GLenum cap) = nullptr;
    void (*disable)(GLenum cap) = nullptr;
    void (*cullFace)(GLenum face) = nullptr;
    void (*depthMask)(GLboolean flag) = nullptr;
    void (*depthRange)(GLclampd nearValue, GLclampd farValue) = nullptr;
    void (*depthFunc)(GLenum func) = nullptr;
    void (*colorMask)(GLboolean r, GLboolean g, GLboolean b, GLboolean a) = nullptr;
    void (*blendFunc)(GLenum source, GLenum destination) = nullptr;
    void (*alphaFunc)(GLenum func, GLclampf reference) = nullptr;
    void (*stencilFunc)(GLenum func, GLint reference, GLuint mask) = nullptr;
    void (*stencilOp)(GLenum fail, GLenum depthFail, GLenum depthPass) = nullptr;
    void (*texEnvi)(GLenum target, GLenum name, GLint value) = nullptr;
    void (*texParameteri)(GLenum target, GLenum name, GLint value) = nullptr;
    void (*enableClientState)(GLenum array) = nullptr;
    void (*disableClientState)(GLenum array) = nullptr;
    void (*bindTexture)(GLenum target, GLuint texture) = nullptr;
    void (*texParameterf)(GLenum target, GLenum name, GLfloat value) = nullptr;
    void (*pixelStorei)(GLenum name, GLint value) = nullptr;

    // ---- Textures ----
    void (*texImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const GLvoid* pixels) = nullptr;
    void (*deleteTextures)(GLsizei count, const GLuint* textures) = nullptr;

    // ---- Matrices, viewport, clearing ----
    void (*viewport)(GLint x, GLint y, GLsizei width, GLsizei height) = nullptr;
    void (*matrixMode)(GLenum mode) = nullptr;
    void (*loadMatrixf)(const GLfloat* m) = nullptr;
    void (*loadIdentity)() = nullptr;
    void (*ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearValue,
                  GLdouble farValue) = nullptr;
    void (*clear)(GLbitfield mask) = nullptr;
    void (*clearColor)(GLclampf r, GLclampf g, GLclampf b, GLclampf a) = nullptr;

    // ---- Drawing ----
    void (*vertexPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* data) = nullptr;
    void (*texCoordPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* data) = nullptr;
    void (*colorPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* data) = nullptr;
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) = nullptr;

    // ---- Immediate mode and lines ----
    void (*begin)(GLenum mode) = nullptr;
    void (*end)() = nullptr;
    void (*vertex3f)(GLfloat x, GLfloat y, GLfloat z) = nullptr;
    void (*texCoord2f)(GLfloat u, GLfloat v) = nullptr;
    void (*color3f)(GLfloat r, GLfloat g, GLfloat b) = nullptr;
    void (*color4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = nullptr;
    void (*polygonMode)(GLenum face, GLenum mode) = nullptr;
    void (*lineStipple)(GLint factor, GLushort pattern) = nullptr;
    void (*lineWidth)(GLfloat width) = nullptr;

    GLenum (*getError)() = nullptr;
    void (*getFloatv)(GLenum name, GLfloat* values) = nullptr;

    // ---- Start-up defaults ----
    void (*clearDepth)(GLclampd depth) = nullptr;
    void (*shadeModel)(GLenum mode) = nullptr;
    void (*stencilMask)(GLuint mask) = nullptr;
    void (*clearStencil)(GLint value) = nullptr;
    void (*drawBuffer)(GLenum buffer) = nullptr;
    void (*flush)() = nullptr;

    // ---- The frame's read-backs: bloom copies, overdraw, the texture limit ----
    void (*copyTexSubImage2D)(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                              GLsizei width, GLsizei height) = nullptr;
    void (*readPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       GLvoid* pixels) = nullptr;
    void (*getIntegerv)(GLenum name, GLint* values) = nullptr;

    // ---- Movie frames, uploaded into their texture ----
    void (*texSubImage2D)(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, const GLvoid* pixels) = nullptr;

    // The GL library's own entry points; call with the context current.
    void load();
    // Every entry null: no call until the next load.
    void unload();
};
