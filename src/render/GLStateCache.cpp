/*
 * Stands between the renderer and GL: a request is compared with the recorded value, sent through
 * the table if it differs or is forced, and then recorded. Recording goes on while no context is
 * live, so the cache follows the requests even when nothing is sent. Cull face, blend factors,
 * alpha function and stencil function go out only while their test is on, and so have a second
 * record of what GL was really told. A GL call made past this class leaves the records behind
 * until the next forced request.
 */
#include "render/GLStateCache.h"

#include "render/GLApi.h"
#include "render/RenderSettings.h"

GLStateCache::GLStateCache(const GLApi& gl, const RenderSettings& settings) : gl(gl), settings(settings) {}

void GLStateCache::setCap(unsigned cap, bool enabled) const
{
    // Only the call is dropped without a context; the setters that come through here still record
    // the new value.
    if (!gl.live)
        return;
    if (enabled)
        gl.enable(cap);
    else
        gl.disable(cap);
}

void GLStateCache::setClientState(unsigned array, bool enabled) const
{
    if (!gl.live)
        return;
    if (enabled)
        gl.enableClientState(array);
    else
        gl.disableClientState(array);
}

void GLStateCache::setCull(bool enabled, int face, bool force)
{
    // While culling is off before and after, a different face changes nothing on screen, so the
    // request ends here without even being recorded.
    if (!force && enabled == cullEnabled && (!enabled || face == cullFace))
        return;
    if (force || enabled != cullEnabled)
        setCap(GL_CULL_FACE, enabled);
    // Compared with the face GL holds, not the recorded one. After "on, back" and then "off,
    // front", the record says front but GL still has back; a following "on, front" finds the
    // difference here and sends the face.
    if (enabled && (force || face != heldCullFace)) {
        if (gl.live)
            gl.cullFace(static_cast<GLenum>(face));
        heldCullFace = face;
    }
    cullEnabled = enabled;
    cullFace = face;
}

void GLStateCache::setDepthTest(bool enabled, bool force)
{
    if (!force && enabled == depthTest)
        return;
    setCap(GL_DEPTH_TEST, enabled);
    depthTest = enabled;
}

void GLStateCache::setDepthWrite(bool enabled, bool force)
{
    if (!force && enabled == depthWrite)
        return;
    if (gl.live)
        gl.depthMask(enabled ? GL_TRUE : GL_FALSE);
    depthWrite = enabled;
}

void GLStateCache::setDepthRange(float nearValue, float farValue, bool force)
{
    if (!force && nearValue == depthNear && farValue == depthFar)
        return;
    if (gl.live)
        gl.depthRange(nearValue, farValue);
    depthNear = nearValue;
    depthFar = farValue;
}

void GLStateCache::setColorWrite(bool enabled, bool force)
{
    if (!force && enabled == colorWrite)
        return;
    if (gl.live) {
        const GLboolean on = enabled ? GL_TRUE : GL_FALSE;
        // One flag drives all four channels, so the cache cannot express a mask that differs
        // between them.
        gl.colorMask(on, on, on, on);
    }
    colorWrite = enabled;
}

void GLStateCache::setDepthFunc(int function, bool force)
{
    if (!force && function == depthFunc)
        return;
    if (gl.live)
        gl.depthFunc(static_cast<GLenum>(function));
    depthFunc = function;
}

void GLStateCache::setBlend(bool enabled, int source, int destination, bool force)
{
    // The factors count only while blending is on, as the face does in setCull.
    if (!force && enabled == blend && (!enabled || (source == blendSource && destination == blendDest)))
        return;
    if (force || enabled != blend)
        setCap(GL_BLEND, enabled);
    // glBlendFunc takes both factors together, so a change in either one sends the pair.
    if (enabled && (force || source != heldBlendSource || destination != heldBlendDest)) {
        if (gl.live)
            gl.blendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
        heldBlendSource = source;
        heldBlendDest = destination;
    }
    blend = enabled;
    blendSource = source;
    blendDest = destination;
}

// glTexParameteri acts on the bound texture, so the bind, and the hand-back of that texture's
// values through setTextureParams, must come before this.
void GLStateCache::setTextureWrap(int s, int t, bool force)
{
    // Each direction on its own: a texture often differs in one alone.
    if (gl.live) {
        if (force || s != wrapS)
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s);
        if (force || t != wrapT)
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t);
    }
    wrapS = s;
    wrapT = t;
}

void GLStateCache::setTextureFilter(int minValue, int magValue, bool force)
{
    if (gl.live) {
        if (force || minValue != minFilter)
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minValue);
        if (force || magValue != magFilter)
            gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magValue);
    }
    minFilter = minValue;
    magFilter = magValue;
}

// Records without calling GL: a texture object keeps its own wrap and filter, so after a bind
// these values are already in force. The 0 of a value never set matches no wrap or filter
// enumerant, so the first real request for it is sent.
void GLStateCache::setTextureParams(const TextureParams& params)
{
    wrapS = params.wrapS;
    wrapT = params.wrapT;
    minFilter = params.minFilter;
    magFilter = params.magFilter;
}

void GLStateCache::setAlphaTest(bool enabled, int function, float reference, bool force)
{
    if (!force && enabled == alphaTest && (!enabled || (function == alphaFunc && reference == alphaRef)))
        return;
    if (force || enabled != alphaTest)
        setCap(GL_ALPHA_TEST, enabled);
    // A new reference value alone is enough to send the function again, since GL takes the two in
    // one call.
    if (enabled && (force || function != heldAlphaFunc || reference != heldAlphaRef)) {
        if (gl.live)
            gl.alphaFunc(static_cast<GLenum>(function), reference);
        heldAlphaFunc = function;
        heldAlphaRef = reference;
    }
    alphaTest = enabled;
    alphaFunc = function;
    alphaRef = reference;
}

void GLStateCache::setStencilFunc(bool enabled, int function, int reference, bool force)
{
    if (!force) {
        // Forced requests skip this test, so the stencil set-up can still be changed by force
        // while overdraw is being measured.
        if (settings.isMeasuringOverdraw())
            return;
        if (enabled == stencilTest && (!enabled || (function == stencilFunc && reference == stencilRef)))
            return;
    }
    if (force || enabled != stencilTest)
        setCap(GL_STENCIL_TEST, enabled);
    if (enabled && (force || function != heldStencilFunc || reference != heldStencilRef)) {
        // The mask of all ones makes the comparison use every stencil bit.
        if (gl.live)
            gl.stencilFunc(static_cast<GLenum>(function), reference, ~0u);
        heldStencilFunc = function;
        heldStencilRef = reference;
    }
    stencilTest = enabled;
    stencilFunc = function;
    stencilRef = reference;
}

void GLStateCache::setStencilOp(int fail, int depthFail, int depthPass, bool force)
{
    if (!force) {
        // Looks at the recorded test, so setStencilFunc must turn the test on before the operation
        // is asked for. In the other order the operation is lost and has to be requested again.
        if (!stencilTest || settings.isMeasuringOverdraw())
            return;
        if (fail == stencilFail && depthFail == stencilDepthFail && depthPass == stencilDepthPass)
            return;
    }
    if (gl.live)
        gl.stencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail), static_cast<GLenum>(depthPass));
    stencilFail = fail;
    stencilDepthFail = depthFail;
    stencilDepthPass = depthPass;
}

void GLStateCache::setTextureAlpha(bool modulate, bool force)
{
    if (!force && modulate == textureModulate)
        return;
    if (gl.live) {
        // Modulate mode ignores the combiner settings made below, so switching back needs no
        // undoing.
        if (modulate) {
            gl.texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        } else if (combine) {
            // Colour is vertex colour times texture, while alpha is copied from the vertex; in the
            // first texture unit "previous" means the vertex colour. With texture alpha 0.5 and
            // vertex alpha 0.8 this gives 0.8, where modulate gives 0.4.
            gl.texEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            gl.texEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            gl.texEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
            gl.texEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
            gl.texEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            gl.texEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
        }
    }
    // Recorded even when the driver offers no combining and nothing was sent, so repeated requests
    // end at the first test.
    textureModulate = modulate;
}

void GLStateCache::setVertexArray(bool enabled, bool force)
{
    if (!force && enabled == vertexArray)
        return;
    setClientState(GL_VERTEX_ARRAY, enabled);
    vertexArray = enabled;
}

void GLStateCache::setTexCoordArray(bool enabled, bool force)
{
    if (!force && enabled == texCoordArray)
        return;
    setClientState(GL_TEXTURE_COORD_ARRAY, enabled);
    texCoordArray = enabled;
}

void GLStateCache::setColorArray(bool enabled, bool force)
{
    if (!force && enabled == colorArray)
        return;
    setClientState(GL_COLOR_ARRAY, enabled);
    colorArray = enabled;
}

// The held references for alpha and stencil keep their old values, because a held function of -1
// already makes the next enabled request differ. The tests forced off below get their recorded
// functions back as arguments: with the test off these are not sent, only kept.
void GLStateCache::force()
{
    // A new context: nothing sent before holds.
    heldCullFace = heldBlendSource = heldBlendDest = heldAlphaFunc = heldStencilFunc = -1;
    setTextureAlpha(true, true);
    setDepthFunc(GL_LEQUAL, true);
    setDepthWrite(true, true);
    setDepthTest(true, true);
    setColorWrite(true, true);
    setAlphaTest(false, alphaFunc, alphaRef, true);
    setCull(false, cullFace, true);
    setBlend(false, blendSource, blendDest, true);
    setTextureWrap(GL_REPEAT, GL_REPEAT, true);
    setTextureFilter(GL_NEAREST, GL_NEAREST, true);
    setStencilFunc(false, stencilFunc, stencilRef, true);
    setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP, true);
    setVertexArray(false, true);
    setTexCoordArray(false, true);
    setColorArray(false, true);
}
