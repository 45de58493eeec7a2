#pragma once
// The renderer's configuration surface and start of life: its console
// commands, user variables and option lists (registerCommands), its half of
// start-up after the window half has made the context (init), the settings
// pushed into the running system each frame (applyChangedSettings), the
// restart of the whole graphics system (vidRestart) and the usage report
// after each frame.
#include <vector>

#include "core/UserVarSystem.h"
#include "render/TextureBuilder.h"

class GraphicsSystem;
class GLStateCache;
class RenderSettings;
class StandardResources;
class TextMessages;
class TextureLoader;
class TextDrawing;
struct GLApi;
struct Info;

class GraphicsStartup {
  public:
    GraphicsStartup(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache, TextureLoader& loader,
                    StandardResources& resources, RenderSettings& settings, TextDrawing& text,
                    TextMessages& messages);

    // The file processors ("tga", "rtx", "ctx", "fnt"), the commands, every
    // user variable with its default and the list providers, in that order;
    // then the screenshot key. Start-up, after the window half's.
    void registerCommands();
    // After the window half's init: GL defaults, gamma, the standard fonts
    // and textures, shadow mode and tile cull radius. The argument is kept
    // for the restart.
    void init(int platformArgument);
    // vidRestart: every texture reloaded into a new context, the window
    // and the renderer started again with the size they had.
    void restart();
    // Start of every frame.
    void applyChangedSettings();
    // End of every frame: the texture usage and triangle lines when asked for.
    void reportTextureUsage();

    // r_width and r_height become the largest display mode: the widest, and
    // of those the tallest.
    void setHighestResolution();
    // r_antiAliasingSamples becomes the largest sample count offered (0 for none).
    void setHighestAntiAliasingMode();

    // r_shadows kept within 0..4.
    void updateShadowMode();
    // Every level, then the area editor, takes the new r_groundDetail.
    void refreshGroundDetail();
    // Rebuilds out-of-date texture files into the texture cache: ".ctx" when
    // compressedTextures is on and the driver uploads compressed textures,
    // else ".rtx".
    void buildTextures();
    TextureBuilder& textureBuilder() { return builder; }

    // ---- The option lists menus fill their drop-downs from ----
    static void getShadowTypes(std::vector<Info>& out);
    static void getFilteringQualityTypes(std::vector<Info>& out);
    static void getTextureQualityTypes(std::vector<Info>& out);
    static void getAvailableDisplayModes(const GraphicsSystem& window, std::vector<Info>& out);
    static void getAvailableScreenFrequencies(const GraphicsSystem& window, std::vector<Info>& out);
    static void getScreenshotTypes(std::vector<Info>& out);
    static void getGroundDetailTypes(std::vector<Info>& out);
    static void getAntiAliasingModes(const GraphicsSystem& window, std::vector<Info>& out);

    int getPlatformArgument() const { return platformArgument; }

  private:
    void registerUserVars();
    void registerConsoleCommands();
    void setDefaultGLState();

    GraphicsSystem& window;
    const GLApi& gl;
    GLStateCache& cache;
    TextureLoader& loader;
    StandardResources& resources;
    RenderSettings& settings;
    TextDrawing& text;
    TextMessages& messages;
    int platformArgument = 0;

    UserVarRef shadows;
    UserVarRef maxLights;
    UserVarRef zoom;
    UserVarRef anisotropic;
    UserVarRef anisotropicValue;
    UserVarRef groundDetail;
    UserVarRef textureUsage;
    UserVarRef trisRendered;
    UserVarRef autoBuildTextures;
    UserVarRef compressedTextures;
    TextureBuilder builder;
};
