#pragma once
// The fixed-function GL state the renderer changes most, remembered so that
// asking for a state already in force issues no GL call. Every setter takes
// force last: forced, the calls go out and the values are recorded whatever
// the cache holds. Values are GL enumerants; floats compare exactly.
//
// Texture wrap and filter belong to the bound texture: the texture names
// keep each texture's values and hand them back here at every bind, 0 for
// a value never set.
// While overdraw is measured in the stencil buffer, unforced stencil
// changes are dropped unrecorded, and a stencil operation asked for while
// the recorded stencil test is off is dropped unrecorded too.
struct GLApi;
class RenderSettings;

class GLStateCache {
  public:
    GLStateCache(const GLApi& gl, const RenderSettings& settings);

    void setCull(bool enabled, int face, bool force = false);
    void setDepthTest(bool enabled, bool force = false);
    void setDepthWrite(bool enabled, bool force = false);
    void setDepthRange(float nearValue, float farValue, bool force = false);
    void setColorWrite(bool enabled, bool force = false);
    void setDepthFunc(int function, bool force = false);
    void setBlend(bool enabled, int source, int destination, bool force = false);
    void setTextureWrap(int s, int t, bool force = false);
    void setTextureFilter(int minFilter, int magFilter, bool force = false);
    // The bound texture's wrap and filter.
    struct TextureParams {
        int wrapS = 0;
        int wrapT = 0;
        int minFilter = 0;
        int magFilter = 0;
    };
    TextureParams getTextureParams() const { return {wrapS, wrapT, minFilter, magFilter}; }
    void setTextureParams(const TextureParams& params);
    void setAlphaTest(bool enabled, int function, float reference, bool force = false);
    void setStencilFunc(bool enabled, int function, int reference, bool force = false);
    void setStencilOp(int fail, int depthFail, int depthPass, bool force = false);
    // Modulate: colour and alpha are texture times vertex colour. Otherwise,
    // with the driver's combining, the alpha is the vertex alpha alone;
    // without it nothing changes in GL.
    void setTextureAlpha(bool modulate, bool force = false);
    void setVertexArray(bool enabled, bool force = false);
    void setTexCoordArray(bool enabled, bool force = false);
    void setColorArray(bool enabled, bool force = false);

    // Forces every setting once, in the start-up order, so that the cache
    // and GL agree (a new context).
    void force();
    // The driver offers texture-environment combining.
    void setCombine(bool offered) { combine = offered; }

    // ---- What the cache holds ----
    bool cullEnabled = false;
    int cullFace = 0;
    bool depthTest = false;
    bool depthWrite = false;
    int depthFunc = 0;
    float depthNear = 0.0f;
    float depthFar = 1.0f;
    bool colorWrite = true;
    bool blend = false;
    int blendSource = 0;
    int blendDest = 0;
    int wrapS = 0;
    int wrapT = 0;
    int minFilter = 0;
    int magFilter = 0;
    bool alphaTest = false;
    int alphaFunc = 0;
    float alphaRef = 0.0f;
    bool stencilTest = false;
    int stencilFunc = 519;
    int stencilRef = 0;
    int stencilFail = 7680;
    int stencilDepthFail = 7680;
    int stencilDepthPass = 7680;
    bool textureModulate = true;
    bool vertexArray = false;
    bool texCoordArray = false;
    bool colorArray = false;

  private:
    // What GL itself holds of the functions a disabled test keeps: the
    // recorded values follow every request, these only what was sent.
    // -1 for not known.
    int heldCullFace = -1;
    int heldBlendSource = -1;
    int heldBlendDest = -1;
    int heldAlphaFunc = -1;
    float heldAlphaRef = 0.0f;
    int heldStencilFunc = -1;
    int heldStencilRef = 0;

    void setCap(unsigned cap, bool enabled) const;
    void setClientState(unsigned array, bool enabled) const;

    const GLApi& gl;
    const RenderSettings& settings;
    bool combine = false;
};
