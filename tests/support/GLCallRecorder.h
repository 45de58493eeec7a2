/*
 * Replaces function pointers in a GLApi table with static functions that note the call and then
 * pass it on to the saved original. The statics have the plain GL signatures and no object
 * argument, so they find the recorder through one shared pointer. State-setting entries that can
 * be compared with GL go through change(), which has to run before the original is called; the
 * others go through call(). The counts grow until reset(), and the destructor puts the table back.
 */
#pragma once
// Watches the renderer's GL calls: while it lives, the entries of a GLApi
// table go through it. It counts every call by its GL name, the draw calls,
// the state changes, and the state changes that were redundant: those that
// set what GL already held, read from GL itself just before the call.
//
//     GLCallRecorder recorder(graphicsRenderer()->getGLApi());
//     ... draw ...
//     EXPECT_EQ(recorder.redundantChanges, 0);
//
// Without a context (the table not live) pass queryGL false: calls are only
// counted, none reaches GL. One recorder at a time.
#include <map>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "render/GLApi.h"

// Holds a reference to the table, which must outlive it. To watch another entry, add a static
// function that records and forwards, and install it in the constructor; an entry not installed
// there keeps its own pointer and goes uncounted. The destructor needs no change, since it
// restores the table as a whole.
class GLCallRecorder {
  public:
    // The table is copied into real before any pointer is replaced. If the copy came later, it
    // would hold the recorder's own functions and forwarding would call itself without end.
    explicit GLCallRecorder(GLApi& api, bool queryGL = true) : api(api), real(api), queryGL(queryGL)
    {
        // Set before the entries are installed, because each of them reaches the recorder through
        // this pointer.
        active() = this;
        api.enable = &enable;
        api.disable = &disable;
        api.cullFace = &cullFace;
        api.depthMask = &depthMask;
        api.depthRange = &depthRange;
        api.depthFunc = &depthFunc;
        api.colorMask = &colorMask;
        api.blendFunc = &blendFunc;
        api.alphaFunc = &alphaFunc;
        api.stencilFunc = &stencilFunc;
        api.stencilOp = &stencilOp;
        api.texEnvi = &texEnvi;
        api.texParameteri = &texParameteri;
        api.enableClientState = &enableClientState;
        api.disableClientState = &disableClientState;
        api.bindTexture = &bindTexture;
        api.viewport = &viewport;
        api.matrixMode = &matrixMode;
        api.loadMatrixf = &loadMatrixf;
        api.loadIdentity = &loadIdentity;
        api.ortho = &ortho;
        api.clear = &clear;
        api.clearColor = &clearColor;
        api.vertexPointer = &vertexPointer;
        api.texCoordPointer = &texCoordPointer;
        api.colorPointer = &colorPointer;
        api.drawElements = &drawElements;
        api.begin = &begin;
        api.end = &end;
        api.vertex3f = &vertex3f;
        api.texCoord2f = &texCoord2f;
        api.color3f = &color3f;
        api.color4f = &color4f;
        api.polygonMode = &polygonMode;
        api.lineStipple = &lineStipple;
        api.lineWidth = &lineWidth;
        api.getError = &getError;
    }
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;
    ~GLCallRecorder()
    {
        // The flag may have changed while recording, so its current value is carried over the
        // restore instead of falling back to the one copied at the start.
        const bool live = api.live;
        api = real;
        api.live = live;
        // Cleared after the table is restored, when its entries no longer lead to self().
        active() = nullptr;
    }

    // Takes the full GL name, such as "glEnable". Looking up with find keeps a name that was not
    // called from being added to the map with a zero.
    int count(const std::string& name) const
    {
        auto found = calls.find(name);
        return found == calls.end() ? 0 : found->second;
    }
    // Sums every recorded call, redundant ones and glGetError included. The recorder's own
    // questions to GL bypass the table and do not appear.
    int totalCalls() const
    {
        int total = 0;
        for (const auto& entry : calls)
            total += entry.second;
        return total;
    }
    // Starts the counts again while the entries stay installed. GL's state is untouched, so the
    // next change is still compared with what GL holds from before the reset. A new recording
    // field has to be cleared here too.
    void reset()
    {
        calls.clear();
        drawCalls = 0;
        stateChanges = 0;
        redundantChanges = 0;
        redundantCalls.clear();
        enabledCaps.clear();
        colors.clear();
        elementDraws.clear();
    }

    std::map<std::string, int> calls;
    // One for each glDrawElements and one for each glBegin, so a glBegin/glEnd pair counts once
    // however many vertices it sends.
    int drawCalls = 0;
    // Counts what passes through change(), redundant or not. Matrix, clear colour, array pointer,
    // line width, line stipple and colour calls are counted by name alone.
    int stateChanges = 0;
    // Stays 0 when queryGL is false, so a test expecting 0 proves something only with a live
    // context.
    int redundantChanges = 0;
    // The redundant changes by GL name: where a cache is bypassed.
    std::map<std::string, int> redundantCalls;
    // glEnable calls by capability.
    std::map<GLenum, int> enabledCaps;
    // Every immediate-mode colour in order; a glColor3f keeps alpha -1.
    struct SentColor {
        float r, g, b, a;
    };
    // Holds the values as they were passed, without any clamping.
    std::vector<SentColor> colors;
    // The indices of every glDrawElements of unsigned ints, in order.
    std::vector<std::vector<unsigned>> elementDraws;

  private:
    // Returns a reference so that the constructor and destructor can assign through it. The static
    // lives inside the function, which lets this header be included in several source files
    // without a separate definition.
    static GLCallRecorder*& active()
    {
        static GLCallRecorder* recorder = nullptr;
        return recorder;
    }
    // Valid only while a recorder exists, since it dereferences the pointer without a check.
    static GLCallRecorder& self() { return *active(); }

    // A new map entry starts at 0, so the first call of a name makes it 1.
    void call(const char* name) { ++calls[name]; }
    // redundant is asked only when GL can be queried.
    template <class Held>
    void change(const char* name, Held heldAlready)
    {
        // Entries call change() before they forward. Afterwards GL would already hold the new
        // value, and practically every call would look redundant.
        call(name);
        ++stateChanges;
        // The order of the test matters: with queryGL false the comparison is not run, so no GL
        // function is called without a context.
        if (queryGL && heldAlready()) {
            ++redundantChanges;
            ++redundantCalls[name];
        }
    }

    // Calls GL directly rather than through the table, which keeps the question out of the counts.
    // The value starts at 0 in case GL rejects the name and writes nothing.
    static GLint getInt(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
    static bool isOn(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

    // ---- The entries ----
    static void enable(GLenum cap)
    {
        // Counted before the redundancy check, so enabling the same capability twice gives 2 here
        // even though the second call changes nothing.
        ++self().enabledCaps[cap];
        self().change("glEnable", [&] { return isOn(cap); });
        // The saved pointer can be null in a table that is not live; the call is then recorded and
        // goes no further. The other entries guard their forwarding the same way.
        if (self().real.enable)
            self().real.enable(cap);
    }
    static void disable(GLenum cap)
    {
        self().change("glDisable", [&] { return !isOn(cap); });
        if (self().real.disable)
            self().real.disable(cap);
    }
    static void cullFace(GLenum face)
    {
        self().change("glCullFace", [&] { return getInt(GL_CULL_FACE_MODE) == static_cast<GLint>(face); });
        if (self().real.cullFace)
            self().real.cullFace(face);
    }
    static void depthMask(GLboolean flag)
    {
        self().change("glDepthMask", [&] {
            GLboolean held = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &held);
            return held == flag;
        });
        if (self().real.depthMask)
            self().real.depthMask(flag);
    }
    static void depthRange(GLclampd nearValue, GLclampd farValue)
    {
        // Compared as floats because that is how the held range is read. A double 0.1 would not
        // equal the 0.1f that comes back, and the same range would look new each time.
        self().change("glDepthRange", [&] {
            GLfloat held[2] = {0, 0};
            glGetFloatv(GL_DEPTH_RANGE, held);
            return held[0] == static_cast<GLfloat>(nearValue) && held[1] == static_cast<GLfloat>(farValue);
        });
        if (self().real.depthRange)
            self().real.depthRange(nearValue, farValue);
    }
    static void depthFunc(GLenum func)
    {
        self().change("glDepthFunc", [&] { return getInt(GL_DEPTH_FUNC) == static_cast<GLint>(func); });
        if (self().real.depthFunc)
            self().real.depthFunc(func);
    }
    static void colorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
    {
        self().change("glColorMask", [&] {
            GLboolean held[4] = {0, 0, 0, 0};
            glGetBooleanv(GL_COLOR_WRITEMASK, held);
            return held[0] == r && held[1] == g && held[2] == b && held[3] == a;
        });
        if (self().real.colorMask)
            self().real.colorMask(r, g, b, a);
    }
    static void blendFunc(GLenum source, GLenum destination)
    {
        // Both factors must match; changing just one of them is a real change.
        self().change("glBlendFunc", [&] {
            return getInt(GL_BLEND_SRC) == static_cast<GLint>(source) &&
                   getInt(GL_BLEND_DST) == static_cast<GLint>(destination);
        });
        if (self().real.blendFunc)
            self().real.blendFunc(source, destination);
    }
    static void alphaFunc(GLenum func, GLclampf reference)
    {
        self().change("glAlphaFunc", [&] {
            GLfloat held = 0;
            glGetFloatv(GL_ALPHA_TEST_REF, &held);
            return getInt(GL_ALPHA_TEST_FUNC) == static_cast<GLint>(func) && held == reference;
        });
        if (self().real.alphaFunc)
            self().real.alphaFunc(func, reference);
    }
    static void stencilFunc(GLenum func, GLint reference, GLuint mask)
    {
        self().change("glStencilFunc", [&] {
            // GL keeps the mask to the stencil buffer's bits.
            const int bits = getInt(GL_STENCIL_BITS);
            // With 8 stencil bits kept is 255, so masks of 0xFF and ~0u compare equal. With 0 bits
            // it is 0 and any two masks match. 32 bits is handled apart because shifting a 32-bit
            // value by 32 is undefined.
            const GLuint kept = bits >= 32 ? ~0u : (1u << bits) - 1u;
            const GLuint held = static_cast<GLuint>(getInt(GL_STENCIL_VALUE_MASK));
            return getInt(GL_STENCIL_FUNC) == static_cast<GLint>(func) && getInt(GL_STENCIL_REF) == reference &&
                   (held & kept) == (mask & kept);
        });
        if (self().real.stencilFunc)
            self().real.stencilFunc(func, reference, mask);
    }
    static void stencilOp(GLenum fail, GLenum depthFail, GLenum depthPass)
    {
        self().change("glStencilOp", [&] {
            return getInt(GL_STENCIL_FAIL) == static_cast<GLint>(fail) &&
                   getInt(GL_STENCIL_PASS_DEPTH_FAIL) == static_cast<GLint>(depthFail) &&
                   getInt(GL_STENCIL_PASS_DEPTH_PASS) == static_cast<GLint>(depthPass);
        });
        if (self().real.stencilOp)
            self().real.stencilOp(fail, depthFail, depthPass);
    }
    static void texEnvi(GLenum target, GLenum name, GLint value)
    {
        // GL answers for the active texture unit, so the same value set on another unit is judged
        // against that unit's own state.
        self().change("glTexEnvi", [&] {
            GLint held = 0;
            glGetTexEnviv(target, name, &held);
            return held == value;
        });
        if (self().real.texEnvi)
            self().real.texEnvi(target, name, value);
    }
    static void texParameteri(GLenum target, GLenum name, GLint value)
    {
        // The parameter belongs to the texture bound to target. Setting the same filter on a
        // second texture is therefore redundant only if that texture already has it.
        self().change("glTexParameteri", [&] {
            GLint held = 0;
            glGetTexParameteriv(target, name, &held);
            return held == value;
        });
        if (self().real.texParameteri)
            self().real.texParameteri(target, name, value);
    }
    static void enableClientState(GLenum array)
    {
        // glIsEnabled also answers for client arrays such as GL_VERTEX_ARRAY, so isOn() serves
        // here as well.
        self().change("glEnableClientState", [&] { return isOn(array); });
        if (self().real.enableClientState)
            self().real.enableClientState(array);
    }
    static void disableClientState(GLenum array)
    {
        self().change("glDisableClientState", [&] { return !isOn(array); });
        if (self().real.disableClientState)
            self().real.disableClientState(array);
    }
    static void bindTexture(GLenum target, GLuint texture)
    {
        // Texture 0 is compared like any other name: a second glBindTexture(GL_TEXTURE_2D, 0) in a
        // row is redundant.
        self().change("glBindTexture",
                      [&] { return static_cast<GLuint>(getInt(GL_TEXTURE_BINDING_2D)) == texture; });
        if (self().real.bindTexture)
            self().real.bindTexture(target, texture);
    }
    static void viewport(GLint x, GLint y, GLsizei width, GLsizei height)
    {
        self().change("glViewport", [&] {
            GLint held[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, held);
            return held[0] == x && held[1] == y && held[2] == width && held[3] == height;
        });
        if (self().real.viewport)
            self().real.viewport(x, y, width, height);
    }
    static void matrixMode(GLenum mode)
    {
        // Matrix calls use call(), so selecting the same mode twice does not raise
        // redundantChanges.
        self().call("glMatrixMode");
        if (self().real.matrixMode)
            self().real.matrixMode(mode);
    }
    static void loadMatrixf(const GLfloat* m)
    {
        self().call("glLoadMatrixf");
        if (self().real.loadMatrixf)
            self().real.loadMatrixf(m);
    }
    static void loadIdentity()
    {
        self().call("glLoadIdentity");
        if (self().real.loadIdentity)
            self().real.loadIdentity();
    }
    static void ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
    {
        self().call("glOrtho");
        if (self().real.ortho)
            self().real.ortho(l, r, b, t, n, f);
    }
    static void clear(GLbitfield mask)
    {
        self().call("glClear");
        if (self().real.clear)
            self().real.clear(mask);
    }
    static void clearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
    {
        self().call("glClearColor");
        if (self().real.clearColor)
            self().real.clearColor(r, g, b, a);
    }
    static void vertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* data)
    {
        // Neither the pointer nor the array contents are kept, so tests can check how often arrays
        // were set but not with what.
        self().call("glVertexPointer");
        if (self().real.vertexPointer)
            self().real.vertexPointer(size, type, stride, data);
    }
    static void texCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* data)
    {
        self().call("glTexCoordPointer");
        if (self().real.texCoordPointer)
            self().real.texCoordPointer(size, type, stride, data);
    }
    static void colorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* data)
    {
        self().call("glColorPointer");
        if (self().real.colorPointer)
            self().real.colorPointer(size, type, stride, data);
    }
    static void drawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
    {
        self().call("glDrawElements");
        ++self().drawCalls;
        // The indices are copied now, since the caller may reuse its buffer once the call returns.
        // Other index types, null indices and empty draws add no entry, so elementDraws can be
        // shorter than the number of glDrawElements calls.
        if (type == GL_UNSIGNED_INT && indices && count > 0) {
            const auto* first = static_cast<const unsigned*>(indices);
            self().elementDraws.emplace_back(first, first + count);
        }
        if (self().real.drawElements)
            self().real.drawElements(mode, count, type, indices);
    }
    // Immediate mode: GL may not be asked anything between glBegin and
    // glEnd, so none of these counts as a state change.
    static void begin(GLenum mode)
    {
        self().call("glBegin");
        ++self().drawCalls;
        if (self().real.begin)
            self().real.begin(mode);
    }
    static void end()
    {
        self().call("glEnd");
        if (self().real.end)
            self().real.end();
    }
    static void vertex3f(GLfloat x, GLfloat y, GLfloat z)
    {
        self().call("glVertex3f");
        if (self().real.vertex3f)
            self().real.vertex3f(x, y, z);
    }
    static void texCoord2f(GLfloat u, GLfloat v)
    {
        self().call("glTexCoord2f");
        if (self().real.texCoord2f)
            self().real.texCoord2f(u, v);
    }
    static void color3f(GLfloat r, GLfloat g, GLfloat b)
    {
        self().call("glColor3f");
        self().colors.push_back({r, g, b, -1.0f});
        if (self().real.color3f)
            self().real.color3f(r, g, b);
    }
    static void color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
    {
        self().call("glColor4f");
        self().colors.push_back({r, g, b, a});
        if (self().real.color4f)
            self().real.color4f(r, g, b, a);
    }
    static void polygonMode(GLenum face, GLenum mode)
    {
        // GL reports the front and back modes as two values. A call is redundant when it sets both
        // faces and both already have the mode; a call for one face counts as a change.
        self().change("glPolygonMode", [&] {
            GLint held[2] = {0, 0};
            glGetIntegerv(GL_POLYGON_MODE, held);
            return held[0] == static_cast<GLint>(mode) && held[1] == static_cast<GLint>(mode) &&
                   face == GL_FRONT_AND_BACK;
        });
        if (self().real.polygonMode)
            self().real.polygonMode(face, mode);
    }
    static void lineStipple(GLint factor, GLushort pattern)
    {
        self().call("glLineStipple");
        if (self().real.lineStipple)
            self().real.lineStipple(factor, pattern);
    }
    static void lineWidth(GLfloat width)
    {
        // Counted by name alone, so repeating the same width is not reported as redundant.
        self().call("glLineWidth");
        if (self().real.lineWidth)
            self().real.lineWidth(width);
    }
    static GLenum getError()
    {
        self().call("glGetError");
        // Without a real entry it reports no error, so a loop that reads errors until GL_NO_ERROR
        // still ends.
        return self().real.getError ? self().real.getError() : GL_NO_ERROR;
    }

    GLApi& api;
    // The table as it was before recording: the target of forwarding and the source of the
    // restore.
    GLApi real;
    // Turns off the questions to GL, not the forwarding, which depends on the pointers in real.
    bool queryGL;
};
