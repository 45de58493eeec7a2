/*
 * Registers the renderer's commands, option lists and user variables, brings GL to its starting
 * state, rebuilds the display on request and acts on changed settings. Registration comes before
 * init, which reads the variables bound there. init expects the context to be held by the caller
 * and gives that hold up halfway; restart goes through the same init with a lock of its own around
 * it. At each frame applyChangedSettings zeroes the counters that reportTextureUsage prints, so
 * the report belongs after the frame's drawing. The option lists are built from fixed tables or
 * from the modes the window found.
 */
#include "render/GraphicsStartup.h"

#include <algorithm>
#include <cmath>

#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "render/FontResource.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/LightingSystem.h"
#include "render/RenderHooks.h"
#include "render/RenderSettings.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "render/TextMessages.h"
#include "render/TextureLoader.h"
#include "render/shader/ShaderManager.h"
#include "render/texture/TextureCtx.h"
#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// The default is kept as text because the variable's setup takes it in that form, whatever type is
// read later.
struct VariableRow {
    const char* name;
    const char* defaultText;
};

// Every variable of the graphics system with its default, in the order
// they are bound: display and window, frame statistics and debug views,
// drawing switches and quality, textures, camera, on-screen messages.
const VariableRow variables[] = {
    {"r_fullscreen", "0"},
    {"r_borderlessWindow", "0"},
    {"r_width", "800"},
    {"r_height", "600"},
    {"r_freq", "0"},
    {"r_mode", "-1"},
    {"r_antiAliasingSamples", "0"},
    {"r_windowPosX", "0"},
    {"r_windowPosY", "0"},
    {"r_topWindow", "1"},
    {"r_firstTime", "1"},
    {"monitorSync", "1"},
    {"r_gamma", "1.0"},
    {"fps", "0"},
    {"smoothFps", "0.0"},
    {"bps", "0"},
    {"maxFps", "0"},
    {"showCollisionGrid", "0"},
    {"showSightCollisionGrid", "0"},
    {"showSightGrid", "0"},
    {"showSkel", "0"},
    {"showTags", "0"},
    {"showNormals", "0"},
    {"showTris", "0"},
    {"r_textureUsage", "0"},
    {"r_trisRendered", "0"},
    {"r_measureOverdraw", "0"},
    {"r_flares", "1"},
    {"r_emissive", "1"},
    {"r_specular", "1"},
    {"r_layers", "1"},
    {"r_background", "1"},
    {"r_drawTiles", "1"},
    {"blendedTiles", "1"},
    {"drawModel", "1"},
    {"drawPlayer", "1"},
    {"r_shadows", "1"},
    {"r_maxLights", "16"},
    {"r_betterLighting", "0"},
    {"r_CullModels", "1"},
    {"r_CullTiles", "1"},
    {"r_groundDetail", "2"},
    {"r_detailModels", "1"},
    {"r_detailModelMovement", "1"},
    {"r_modelDetail", "1.0"},
    {"r_effectsDetail", "1.0"},
    {"r_higherResFonts", "1"},
    {"fullUseSlots", "0"},
    {"r_bloom", "0"},
    {"r_bloomDarkenPasses", "1"},
    {"r_bloomBlur", "2"},
    {"r_bloomBlurDistance", "1.0"},
    {"r_bloomIntensity", "1.4"},
    {"r_bloomTextureSize", "256"},
    {"autoBuildTextures", "1"},
    {"compressedTextures", "1"},
    {"compressionQualityLevel", "1"},
    {"filteringQuality", "1"},
    {"textureQuality", "0"},
    {"r_anisotropic", "0"},
    {"r_anisotropicValue", "0"},
    {"r_screenshotType", "0"},
    {"zoom", "1.0"},
    {"zoomMin", "0.6"},
    {"zoomMax", "1.4"},
    {"r_overheadView", "0"},
    {"r_followView", "0"},
    {"r_perspectiveView", "0"},
    {"r_fov", "60.0"},
    {"r_viewCloseDist", "400.0"},
    {"r_viewCloseZ", "0.7"},
    {"r_viewFarDist", "700.0"},
    {"r_viewFarZ", "1.4"},
    {"ui_maxTextEventsSaved", "100"},
    {"ui_textEventsTime", "30.0"},
};

// One fixed entry of an option list. The order in the array is the order in the list, and the
// value need not follow that order.
struct Choice {
    const char* text;
    const char* value;
};

// Appends to the list and leaves what it already holds in place.
void fill(std::vector<Info>& out, const Choice* choices, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        Info entry;
        entry.text = choices[i].text;
        entry.value = choices[i].value;
        out.push_back(entry);
    }
}

// Takes the count from the array's type, so a table can grow without a number to keep in step.
template <size_t N> void fill(std::vector<Info>& out, const Choice (&choices)[N]) { fill(out, choices, N); }

void add(std::vector<Info>& out, const String& text, const String& value)
{
    Info entry;
    entry.text = text;
    entry.value = value;
    out.push_back(entry);
}

// A reference that is not valid gives the fallback, so callers need no check of their own. The
// fallbacks passed in this code repeat the defaults of the variables table; change the two
// together.
int intVar(const UserVarRef& var, int fallback) { return var.isValid(false) ? var.getInt() : fallback; }

// Asking uses the change up: the mark is cleared, so the next call answers false until the
// variable changes again. Two places asking about the same variable would take changes from each
// other.
bool changed(UserVarRef& var)
{
    if (!var.isValid(false) || !var.hasChanged())
        return false;
    var.clearChanged();
    return true;
}

// The directory kinds the texture files are built for: the assets, then
// the expansion's assets.
const int assetDirectoryKinds[] = {0, 9};

} // namespace

GraphicsStartup::GraphicsStartup(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache, TextureLoader& loader,
                                 StandardResources& resources, RenderSettings& settings, TextDrawing& text,
                                 TextMessages& messages)
    : window(window), gl(gl), cache(cache), loader(loader), resources(resources), settings(settings), text(text),
      messages(messages)
{
}

// ---- Registration ----

void GraphicsStartup::registerCommands()
{
    // Processors and variables are registered with or without a command system; only commands and
    // option lists depend on one.
    registerTextureProcessors();
    registerFontProcessor();
    registerConsoleCommands();
    registerUserVars();
    if (gCommandSystem) {
        gCommandSystem->registerInfoProc("getShadowTypes", &GraphicsStartup::getShadowTypes);
        gCommandSystem->registerInfoProc("getFilteringQualityTypes", &GraphicsStartup::getFilteringQualityTypes);
        gCommandSystem->registerInfoProc("getTextureQualityTypes", &GraphicsStartup::getTextureQualityTypes);
        // This list needs the window, so it captures this object, which must outlive the command
        // system's use of it. The lists passed as plain function pointers have no such tie.
        gCommandSystem->registerInfoProc("getAvailableDisplayModes",
                                         [this](std::vector<Info>& out) { getAvailableDisplayModes(window, out); });
        gCommandSystem->registerInfoProc("getAvailableScreenFrequencies", [this](std::vector<Info>& out) {
            getAvailableScreenFrequencies(window, out);
        });
        gCommandSystem->registerInfoProc("getScreenshotTypes", &GraphicsStartup::getScreenshotTypes);
        gCommandSystem->registerInfoProc("getGroundDetailTypes", &GraphicsStartup::getGroundDetailTypes);
        gCommandSystem->registerInfoProc("getAntiAliasingModes",
                                         [this](std::vector<Info>& out) { getAntiAliasingModes(window, out); });
    }
    // The accessors' own references and the screenshot key.
    settings.registerUserVars();
}

void GraphicsStartup::registerUserVars()
{
    // The reference lasts for one pass only; its setup is what introduces the name and its
    // default. This covers the variables that no member here refers to as well.
    for (const VariableRow& row : variables) {
        UserVarRef var;
        var.setup(row.name, row.defaultText);
    }
    // The members kept for reading and change tests. Each name and default repeats a row of the
    // table above and must stay equal to it.
    shadows.setup("r_shadows", "1");
    maxLights.setup("r_maxLights", "16");
    zoom.setup("zoom", "1.0");
    anisotropic.setup("r_anisotropic", "0");
    anisotropicValue.setup("r_anisotropicValue", "0");
    groundDetail.setup("r_groundDetail", "2");
    textureUsage.setup("r_textureUsage", "0");
    trisRendered.setup("r_trisRendered", "0");
    autoBuildTextures.setup("autoBuildTextures", "1");
    compressedTextures.setup("compressedTextures", "1");
    builder.bindUserVars();
    text.bindUserVars();
    messages.bindUserVars();
}

void GraphicsStartup::registerConsoleCommands()
{
    // Without a command system there is nowhere to register, and registerCommands goes on to the
    // variables.
    if (!gCommandSystem)
        return;
    CommandSystem& commands = *gCommandSystem;
    commands.registerCommand(
        "generateTextures", [this](const CommandArgs&) { builder.generateTextures(); }, "", "",
        "Generates a bunch of general textures", false, 0);
    commands.registerCommand(
        "generateCompressionSingleColorTables", [](const CommandArgs&) { TextureCtx::printSingleColorTables(); },
        "", "", "Generates some tables the texture compressor uses", false, 0);
    // Menus offer the restart and the option setters.
    commands.registerCommand(
        "vidRestart", [this](const CommandArgs&) { restart(); }, "", "", "Restarts the graphics system", false,
        CommandInterface);
    // One command covers both directory kinds, the assets first and then the expansion's;
    // buildCtxs below works the same way.
    commands.registerCommand(
        "buildRtxs",
        [this](const CommandArgs&) {
            for (int kind : assetDirectoryKinds)
                builder.buildRtxs(kind);
        },
        "", "", "Builds all of the rtx files", false, 0);
    commands.registerCommand(
        "buildCtxs",
        [this](const CommandArgs&) {
            for (int kind : assetDirectoryKinds)
                builder.buildCtxs(kind);
        },
        "", "", "Builds all of the ctx files", false, 0);
    commands.registerCommand(
        "buildTgas", [this](const CommandArgs&) { builder.buildTgas(); }, "", "", "Builds all of the tga files",
        false, 0);
    commands.registerCommand(
        "reloadTextures", [this](const CommandArgs&) { builder.reloadTextures(); }, "", "",
        "Reloads the texture files", false, 0);
    commands.registerCommand(
        "nextTextEvent", [this](const CommandArgs&) { messages.nextTextEvent(); }, "", "",
        "Goes to the next text event", false, 0);
    commands.registerCommand(
        "resetTextEvent", [this](const CommandArgs&) { messages.resetTextEvent(); }, "", "",
        "Resets the text events", false, 0);
    commands.registerCommand(
        "hideTextEvents", [this](const CommandArgs&) { messages.hideTextEvents(); }, "", "",
        "Hides all of text events", false, 0);
    commands.registerCommand(
        "prevTextEvent", [this](const CommandArgs&) { messages.prevTextEvent(); }, "", "",
        "Goes to the prev text event", false, 0);
    commands.registerCommand(
        "setHighestAntiAliasingMode", [this](const CommandArgs&) { setHighestAntiAliasingMode(); }, "", "",
        "Sets the highest anti-aliasing mode available", false, CommandInterface);
    commands.registerCommand(
        "setHighestResolution", [this](const CommandArgs&) { setHighestResolution(); }, "", "",
        "Sets the highest resolution available", false, CommandInterface);
}

// Width decides and height only breaks ties: of 1600x1200, 1920x1080 and 1920x1200 the last wins,
// but 2560x1080 would beat it. Only the two variables are written; the display itself is not
// switched here.
void GraphicsStartup::setHighestResolution()
{
    int bestWidth = 0;
    int bestHeight = 0;
    for (const DisplayModeInfo& mode : window.displayModes) {
        if (mode.width > bestWidth) {
            bestWidth = mode.width;
            bestHeight = mode.height;
        } else if (mode.width == bestWidth && mode.height > bestHeight) {
            bestHeight = mode.height;
        }
    }
    window.widthVar.setInt(bestWidth);
    window.heightVar.setInt(bestHeight);
}

// With no modes to choose from the result is 0, the value that getAntiAliasingModes gives to its
// "none" entry.
void GraphicsStartup::setHighestAntiAliasingMode()
{
    int best = 0;
    for (const AntiAliasingMode& mode : window.antiAliasingModes)
        best = std::max(best, mode.samples);
    window.antiAliasingSamples.setInt(best);
}

// ---- Start-up ----

void GraphicsStartup::setDefaultGLState()
{
    // Nothing is recorded either in this case: the cache keeps what it had.
    if (!gl.live)
        return;
    // Each row of pixels handed to GL must start on a multiple of 4 bytes. A row of 3 RGB pixels
    // is 9 bytes and takes 12.
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.clearDepth(1.0);
    // Sent past the cache, which does not learn of it; after a cache force the first request that
    // turns culling on sends the face again.
    gl.cullFace(GL_BACK);
    gl.color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl.enable(GL_TEXTURE_2D);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The cache calls here are forced, so they reach GL even where the record already agrees.
    cache.setTextureAlpha(true, true);
    gl.shadeModel(GL_SMOOTH);
    cache.setDepthFunc(GL_LEQUAL, true);
    gl.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // glClear obeys the depth, colour and stencil write masks, so these must be open or a later
    // clear would leave its buffer untouched.
    cache.setDepthWrite(true, true);
    cache.setDepthTest(true, true);
    cache.setColorWrite(true, true);
    // The 0 for the function is no GL enumerant, but with the test off it is only recorded, not
    // sent. The stencil function below is handled alike.
    cache.setAlphaTest(false, 0, 0.0f, true);
    cache.setCull(false, GL_BACK, true);
    // Passing back the recorded factors keeps them; with blending off they are not sent.
    cache.setBlend(false, cache.blendSource, cache.blendDest, true);
    cache.setTextureWrap(GL_REPEAT, GL_REPEAT, true);
    cache.setTextureFilter(GL_NEAREST, GL_NEAREST, true);
    cache.setStencilFunc(false, 0, 0, true);
    cache.setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP, true);
    gl.stencilMask(~0u);
    gl.clearStencil(0);
    cache.setVertexArray(false, true);
    cache.setTexCoordArray(false, true);
    cache.setColorArray(false, true);
    gl.disable(GL_LIGHTING);
}

void GraphicsStartup::init(int argument)
{
    // Kept for restart, which hands the same argument to the window and to this method.
    platformArgument = argument;
    if (gl.live) {
        // GL starts with multisampling on, so it has to be switched off explicitly when not
        // wanted. Where the window found no anti-aliasing modes the switch is left alone, as the
        // driver may not know it.
        if (window.antiAliasingOn)
            gl.enable(GL_MULTISAMPLE);
        else if (!window.antiAliasingModes.empty())
            gl.disable(GL_MULTISAMPLE);
        // A substring test: the driver names it with its GL_ prefix.
        cache.setCombine(window.glExtensions.find("ARB_texture_env_combine") != String::npos);
        // Black on screen before anything else is drawn.
        gl.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Each pass clears the back buffer and swaps it to the front, so after two passes both
        // buffers of the pair are black.
        for (int pass = 0; pass < 2; ++pass) {
            gl.drawBuffer(GL_BACK);
            gl.clear(GL_COLOR_BUFFER_BIT);
            window.swapBuffers();
        }
        gl.flush();
        window.applyMonitorSync();
        setDefaultGLState();
    }
    // Outside the live test: the gamma is handed to the window with or without a GL table.
    if (window.gammaVar.isValid(false))
        window.setGamma(window.gammaVar.getFloat());
    // The level createContext kept goes: from here the loader thread takes
    // the context to upload textures, and the main thread takes it to draw.
    if (window.ownsContext())
        window.unlockContext();

    // Building comes before loadAll, so that files made now are there when the standard resources
    // are loaded.
    if (intVar(autoBuildTextures, 1) != 0)
        buildTextures();
    resources.loadAll();
    updateShadowMode();
    // Half a tile's diagonal with a tenth added: the circle around a tile's centre that covers its
    // corners. A tile size of 10 gives half = 5, a diagonal half of about 7.07 and a radius of
    // about 7.78. Without game rules the radius is 0.
    const float half = gGameRules ? gGameRules->tileSize / 2.0f : 0.0f;
    settings.tileCullRadius = 1.1f * std::sqrt(half * half + half * half);
    // Cleared only here, near the end, so the steps before it still see the old value.
    if (window.firstTimeVar.isValid(false))
        window.firstTimeVar.setString("0");
    logPrint("Graphics system initialized\n");
}

// Compressed textures need both the user's setting and the driver's upload function; a null
// function pointer turns them off whatever the setting says.
void GraphicsStartup::buildTextures()
{
    const bool compressed = intVar(compressedTextures, 1) != 0 && window.glCompressedTexImage2D != nullptr;
    builder.buildTextures(compressed);
}

void GraphicsStartup::restart()
{
    settings.hooks().setBusy();
    // Taken before the reloads are queued, so no upload can slip into the context about to go.
    window.lockContext(false);
    if (gResourceSystem) {
        // Texture handles die with the old context, so each kind of texture file is queued for
        // loading again.
        gResourceSystem->reloadExtension("tga", false, -1);
        gResourceSystem->reloadExtension("rtx", false, -1);
        gResourceSystem->reloadExtension("ctx", false, -1);
    }
    // The lock stays held across the old context and the new one, so that
    // the loader uploads the queued textures into the new one only; the
    // renderer's start-up gives up the level the new context took.
    window.shutdown(true);
    // The renderer's start-up runs only if the window came back. The steps after it run in both
    // cases, so a failed start does not leave the lock held.
    if (window.init(platformArgument))
        init(platformArgument);
    // Gives up the level taken at the top of this method; the one that came with the new context
    // is already gone by now.
    window.unlockContext();
    if (gInputSystem)
        gInputSystem->restart();
    settings.hooks().recreateMapTextures();
    // The shaders' textures were queued again with the rest: the shaders
    // take their new handles.
    if (gShaderManager)
        gShaderManager->reloadShaders();
}

// ---- Each frame ----

void GraphicsStartup::applyChangedSettings()
{
    // The count rises and the triangle totals start again from zero, so this must run once per
    // frame, before anything is drawn.
    ++settings.frameNumber;
    settings.trianglesRendered = 0;
    settings.trianglePasses = 0;
    if (changed(window.monitorSync))
        window.applyMonitorSync();
    if (changed(maxLights) && gLightingSystem)
        gLightingSystem->setMaxLights(intVar(maxLights, 16));
    // Goes through the same clamping as start-up, so a value typed at run time cannot leave the
    // range.
    if (changed(shadows))
        updateShadowMode();
    if (changed(zoom))
        settings.zoom = zoom.getFloat();
    // Asked on its own line so that both marks are cleared. If both questions stood in one "or", a
    // change in the first would skip the second, whose mark would then apply the anisotropy again
    // in the next frame.
    const bool anisotropyChanged = changed(anisotropic);
    if (changed(anisotropicValue) || anisotropyChanged)
        loader.applyAnisotropy();
    if (changed(groundDetail))
        refreshGroundDetail();
    if (changed(window.gammaVar))
        window.setGamma(window.gammaVar.getFloat());
    // Depends on no setting: messages are checked for expiry at every call.
    messages.expireTextMessages();
}

void GraphicsStartup::updateShadowMode()
{
    // Kept within 0 to 4, the values getShadowTypes offers: -1 becomes 0 and 7 becomes 4. An
    // unbound variable counts as 1.
    settings.shadowMode = std::min(std::max(intVar(shadows, 1), 0), 4);
}

// Level slots may be null and are passed over. The editor's hook is called even when no world is
// loaded.
void GraphicsStartup::refreshGroundDetail()
{
    if (gWorld) {
        const int count = gWorld->getNumLevels();
        for (int i = 0; i < count; ++i)
            if (Level* level = gWorld->getLevel(i))
                level->reloadGroundDetail();
    }
    settings.hooks().reloadEditorGroundDetail();
}

void GraphicsStartup::reportTextureUsage()
{
    // The three calls add into the same two sums, which is why these start at zero and are printed
    // once at the end. Sizes are in bytes: 3145728 prints as 3.0MB.
    if (intVar(textureUsage, 0) != 0) {
        int thisFrame = 0;
        int total = 0;
        loader.addTextureUsage("ctx", true, true, &thisFrame, &total);
        loader.addTextureUsage("rtx", false, true, &thisFrame, &total);
        loader.addTextureUsage("tga", false, false, &thisFrame, &total);
        logPrint(formatString("Texture usage: %.1fMB in memory, %.1fMB this frame\n", total / 1048576.0,
                              thisFrame / 1048576.0));
    }
    // Independent of the texture report: either line can be printed without the other.
    if (intVar(trisRendered, 0) != 0)
        logPrint(formatString("Tris: %d - tri passes: %d\n", settings.trianglesRendered, settings.trianglePasses));
}

// ---- Option lists ----

void GraphicsStartup::getShadowTypes(std::vector<Info>& out)
{
    // Value 3 is listed before 2, so that the low-resolution form stands before the full one. A
    // position in the list must not be taken for the value.
    static const Choice choices[] = {{"$$ShadowsNone$$", "0"},
                                     {"$$ShadowsSimple$$", "1"},
                                     {"$$ShadowsComplexLowRes$$", "3"},
                                     {"$$ShadowsComplex$$", "2"},
                                     {"$$ShadowsAdvanced$$", "4"}};
    fill(out, choices);
}

void GraphicsStartup::getFilteringQualityTypes(std::vector<Info>& out)
{
    static const Choice choices[] = {
        {"$$FilteringNone$$", "0"}, {"$$FilteringBilinear$$", "1"}, {"$$FilteringTrilinear$$", "2"}};
    fill(out, choices);
}

void GraphicsStartup::getTextureQualityTypes(std::vector<Info>& out)
{
    // Here 0 is the best choice and higher numbers mean less quality, the reverse of the filtering
    // list, where 2 is the best.
    static const Choice choices[] = {{"High", "0"}, {"Medium", "1"}, {"Low", "2"}};
    fill(out, choices);
}

void GraphicsStartup::getAvailableDisplayModes(const GraphicsSystem& window, std::vector<Info>& out)
{
    // The current size leads the list with the value 0, which no mode uses because the modes are
    // numbered from 1.
    add(out, formatString("%dx%d", intVar(window.widthVar, 800), intVar(window.heightVar, 600)), "0");
    // The search for duplicates starts after the leading entry, so the current size can appear a
    // second time as a numbered mode.
    const size_t first = out.size();
    for (size_t i = 0; i < window.displayModes.size(); ++i) {
        const DisplayModeInfo& mode = window.displayModes[i];
        // Keeps modes of at least 24 bits per pixel and at least 800x600; exactly 800x600 passes.
        if (mode.bitsPerPixel < 24 || mode.width <= 799 || mode.height <= 599)
            continue;
        const String size = formatString("%dx%d", mode.width, mode.height);
        bool listed = false;
        // Modes that differ only in refresh rate or depth share one line, which carries the number
        // of the first. With 800x600 at 60, 800x600 at 75 and 1024x768, the values are 1 and 3.
        for (size_t k = first; k < out.size(); ++k)
            listed = listed || out[k].text == size;
        // The number is the position in the window's own list plus one, not the position in this
        // list, so skipped modes still count.
        if (!listed)
            add(out, size, formatString("%d", static_cast<int>(i) + 1));
    }
}

void GraphicsStartup::getAvailableScreenFrequencies(const GraphicsSystem& window, std::vector<Info>& out)
{
    add(out, "$$FreqDefault$$", "0");
    const int count = static_cast<int>(window.displayModes.size());
    const int mode = intVar(window.modeVar, -1);
    int width = intVar(window.widthVar, 800);
    int height = intVar(window.heightVar, 600);
    // Undoes that numbering: mode 3 reads displayModes[2]. A mode of -1, 0 or beyond the list
    // leaves the size to the width and height variables.
    if (mode >= 1 && mode <= count) {
        width = window.displayModes[mode - 1].width;
        height = window.displayModes[mode - 1].height;
    }
    std::vector<int> rates;
    for (const DisplayModeInfo& info : window.displayModes) {
        // The size must match exactly, and rates of 0 or less are dropped, so 0 is left to the
        // default entry alone.
        if (info.bitsPerPixel < 24 || info.width != width || info.height != height || info.refreshRate <= 0)
            continue;
        // Modes that differ only in colour depth would repeat a rate; the first one found keeps
        // its place, and the list is not sorted.
        if (std::find(rates.begin(), rates.end(), info.refreshRate) != rates.end())
            continue;
        rates.push_back(info.refreshRate);
        add(out, formatString("%d $$FreqHz$$", info.refreshRate), formatString("%d", info.refreshRate));
    }
}

void GraphicsStartup::getScreenshotTypes(std::vector<Info>& out)
{
    // The value 0, the default of r_screenshotType, is the medium JPG in fourth place, so here too
    // position and value differ.
    static const Choice choices[] = {
        {"png", "1"}, {"tga", "2"}, {"$$JpgLow$$", "3"}, {"$$JpgMedium$$", "0"}, {"$$JpgHigh$$", "4"}};
    fill(out, choices);
}

void GraphicsStartup::getGroundDetailTypes(std::vector<Info>& out)
{
    // Detail rises with the value, and the default of r_groundDetail, 2, is the highest entry.
    static const Choice choices[] = {
        {"$$GroundDetailLow$$", "0"}, {"$$GroundDetailNormal$$", "1"}, {"$$GroundDetailHigh$$", "2"}};
    fill(out, choices);
}

void GraphicsStartup::getAntiAliasingModes(const GraphicsSystem& window, std::vector<Info>& out)
{
    add(out, "$$AntiAliasingNone$$", "0");
    // The value is the sample count itself, not an index, which is also what
    // setHighestAntiAliasingMode stores.
    for (const AntiAliasingMode& mode : window.antiAliasingModes)
        add(out, formatString("%d $$AntiAliasingSamples$$", mode.samples), formatString("%d", mode.samples));
}
