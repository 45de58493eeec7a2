#pragma once
// The renderer's settings and per-frame clocks: the user variables the
// drawing code reads through accessors, the frame time and the shader
// clock, the cursor with its busy rule, and the screenshot key.
#include "core/UserVarSystem.h"

class GraphicsSystem;
class RenderHooks;

class RenderSettings {
  public:
    RenderSettings(GraphicsSystem& window, RenderHooks& neutralHooks);

    // Binds the variables the accessors read, each with its default; a
    // variable a configuration file made keeps its value. Also looks up the
    // screenshot key. Start-up, once the user variables and keys exist.
    void registerUserVars();

    // Not owned; null puts the neutral hooks back.
    void setHooks(RenderHooks* installed);
    RenderHooks& hooks() const { return *current; }

    // ---- One user variable each ----
    bool shouldDrawTiles() const { return drawTiles.getBool(); }
    bool showCollisionGrid() const { return collisionGrid.getBool(); }
    bool showSightCollisionGrid() const { return sightCollisionGrid.getBool(); }
    bool isPerspectiveView() const { return perspectiveView.getBool(); }
    bool useBlendedTiles() const { return blendedTiles.getBool(); }
    bool shouldDrawFlares() const { return flares.getBool(); }
    bool showTags() const { return tags.getBool(); }
    bool shouldDrawPlayer() const { return drawPlayer.getBool(); }
    int getGroundDetail() const { return groundDetail.getInt(); }
    bool useBetterLighting() const { return betterLighting.isValid(false) && betterLighting.getBool(); }
    float getEffectsDetail() const { return effectsDetail.getFloat(); }
    int getCompressionQualityLevel() const { return compressionQualityLevel.getInt(); }
    bool isMeasuringOverdraw() const { return measureOverdraw.getBool(); }
    // Texture binds note the frame number for the usage report.
    bool isTextureUsageOn() const { return textureUsage.isValid(false) && textureUsage.getInt() != 0; }
    float getTextEventsTime() const { return textEventsTime.getFloat(); }
    // Largest mip levels left out at upload; as stored (the upload reads
    // a negative value as 0).
    int getTextureQuality() const { return textureQuality.isValid(false) ? textureQuality.getInt() : 0; }
    // 0 linear without mip maps, 1 bilinear, anything else trilinear.
    int getFilteringQuality() const
    {
        return filteringQuality.isValid(false) ? filteringQuality.getInt() : 1;
    }
    bool isAnisotropicOn() const { return anisotropic.isValid(false) && anisotropic.getInt() != 0; }
    // Between none (0) and the driver's maximum (1).
    float getAnisotropicValue() const
    {
        return anisotropicValue.isValid(false) ? anisotropicValue.getFloat() : 0.0f;
    }
    // The setting is on and the driver can upload compressed textures.
    bool canUseCompressedTextures() const;
    // 0 while the model editor is open.
    int getShadowMode() const;
    // Where the zoom in use lies between zoomMin and zoomMax; 1 when they leave no room.
    float getZoomFraction() const;
    // The interface is drawn as a centred 4:3 area: ui_centerWidescreenUI is
    // bound and set, and the screen is wider than 4:3.
    bool isWidescreenCentered() const;

    // ---- Per frame ----
    // The frame's time step; the shader clock runs with it, within 0..60,
    // except while the game is paused.
    void update(float dt);
    float getFrameTime() const { return frameTime; }
    float getShaderClock() const { return shaderClock; }
    // The screenshot key went down this frame.
    bool isScreenshotKeyPressed() const;

    // ---- Cursor ----
    // Kind 7 is the busy cursor: once shown, requests for another kind are
    // ignored until more than MinBusyFrames of them were counted.
    void setCursor(int kind, bool countFrame);
    int getCursorKind() const { return cursorKind; }
    bool isCursorHidden() const;
    void clearLoadingScreenShown() { loadingScreenShown = false; }

    // Shadow mode 0..4 and the camera's zoom in use; set by the settings
    // pass and the camera.
    int shadowMode = 0;
    float zoom = 1.0f;
    // The number of the frame being drawn; textures note it when bound.
    int frameNumber = 0;
    // Triangles drawn this frame, and those counted once per stage pass.
    int trianglesRendered = 0;
    int trianglePasses = 0;
    // Tiles farther than this from the view are culled.
    float tileCullRadius = 0.0f;
    // The virtual key that takes a screenshot; -1 for none.
    int screenshotKey = -1;
    bool loadingScreenShown = false;

    static constexpr int BusyCursor = 7;

  private:
    GraphicsSystem& window;
    RenderHooks& neutral;
    RenderHooks* current;

    float frameTime = 0.0f;
    float shaderClock = 0.0f;
    int busyCount = 0;
    int cursorKind = 0;

    UserVarRef drawTiles;
    UserVarRef collisionGrid;
    UserVarRef sightCollisionGrid;
    UserVarRef perspectiveView;
    UserVarRef blendedTiles;
    UserVarRef flares;
    UserVarRef tags;
    UserVarRef drawPlayer;
    UserVarRef groundDetail;
    UserVarRef betterLighting;
    UserVarRef effectsDetail;
    UserVarRef compressionQualityLevel;
    UserVarRef measureOverdraw;
    UserVarRef textureUsage;
    UserVarRef textEventsTime;
    UserVarRef compressedTextures;
    UserVarRef textureQuality;
    UserVarRef filteringQuality;
    UserVarRef anisotropic;
    UserVarRef anisotropicValue;
    UserVarRef zoomMin;
    UserVarRef zoomMax;
    UserVarRef centerWidescreenUI;
};
