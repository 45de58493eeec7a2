// The movie player's start-up half: the numbered branding splashes, each
// faded in, shown and faded out on the frame time, then the intro movies.
#include <GL/gl.h>

#include <vector>

#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/ImageFiles.h"
#include "render/TextureUsage.h"
#include "sound/MoviePlayer.h"

namespace {

// Without the variable system flags read as false and numbers as 0, so neither splashes nor intro
// movies start.
bool userFlag(const char* name) { return gUserVarSystem && gUserVarSystem->getBoolVar(name); }
float userFloat(const char* name) { return gUserVarSystem ? gUserVarSystem->getFloatVar(name) : 0.0f; }

} // namespace

// Both counters go back to -1 because their getters step before they read. With branding on, the
// intro movies wait for endBranding(); if there is no first splash file, showSplash() gets an
// empty name and goes there at once.
void MoviePlayer::startBranding()
{
    introIndex = -1;
    splashIndex = -1;
    brandingActive = userFlag("build_brandingLogos");
    if (brandingActive) {
        fadeTime = userFloat("build_brandingFadeTime");
        showTime = userFloat("build_brandingShowTime");
        showSplash(getNextSplash());
        return;
    }
    if (userFlag("ui_playIntroMovie")) {
        // getNextIntroMovie() returns an empty name while chain is false, so this must come first.
        chain = true;
        playMovie(getNextIntroMovie());
    }
}

// Splash numbers start at 1: the first call turns splashIndex from -1 to 0 and asks for
// branding/splash1.jpg. The series ends at the first missing number, so without splash3.jpg a
// splash4.jpg is not reached.
String MoviePlayer::getNextSplash()
{
    if (!brandingActive)
        return String();
    ++splashIndex;
    const String name = formatString("branding/splash%d.jpg", splashIndex + 1);
    return gFileSystem && gFileSystem->fileExists(name, DirApplication) ? name : String();
}

void MoviePlayer::showSplash(const String& name)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (splashTexture != -1 && renderer)
        renderer->textureLoader().deleteTexture(splashTexture);
    splashTexture = -1;
    if (name.empty()) {
        endBranding();
        return;
    }
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int components = 3;
    // A picture that does not decode leaves the state as it was: its timer
    // moves on to the next one.
    if (!readJpegFile(name, DirApplication, pixels, width, height, &components))
        return;
    // The picture starts at the first row and column of a zeroed power-of-two texture, and splashU
    // and splashV cut the padding off. 640 x 480 goes into 1024 x 512, giving 0.625 and 0.9375.
    const int columns = moviePowerOfTwo(width);
    const int rows = moviePowerOfTwo(height);
    std::vector<unsigned char> texture(static_cast<size_t>(columns) * static_cast<size_t>(rows) * 4u, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* in = &pixels[(static_cast<size_t>(y) * width + x) * static_cast<size_t>(components)];
            unsigned char* out = &texture[(static_cast<size_t>(y) * columns + x) * 4u];
            out[0] = in[0];
            // With fewer than three components the first one fills red, green and blue, which
            // gives grey.
            out[1] = components >= 3 ? in[1] : in[0];
            out[2] = components >= 3 ? in[2] : in[0];
            out[3] = 255;
        }
    splashU = static_cast<float>(width) / static_cast<float>(columns);
    splashV = static_cast<float>(height) / static_cast<float>(rows);
    if (renderer)
        splashTexture = renderer->textureLoader().uploadTexture(texture.data(), columns, rows, GL_RGBA, 1,
                                                                static_cast<int>(TextureUsage::Interface));
    // The fade flags are set for a positive fadeTime alone, which keeps updateSplash() from
    // dividing by zero.
    if (fadeTime > 0.0f) {
        brightness = 0.0f;
        fadingIn = true;
        fadingOut = false;
        splashTimer = fadeTime;
    } else {
        brightness = 1.0f;
        fadingIn = false;
        fadingOut = false;
        splashTimer = showTime;
    }
}

// splashTimer counts down through fade-in, show and fade-out. With a fadeTime of 2 and 0.5 s left,
// brightness is 0.75 when fading in and 0.25 when fading out. Time past the end of a phase is not
// carried into the next.
void MoviePlayer::updateSplash(float seconds)
{
    splashTimer -= seconds;
    if (fadingIn) {
        brightness = 1.0f - splashTimer / fadeTime;
        if (splashTimer < 0.0f) {
            brightness = 1.0f;
            fadingIn = false;
            splashTimer = showTime;
        }
    } else if (fadingOut) {
        brightness = splashTimer / fadeTime;
        if (splashTimer < 0.0f) {
            brightness = 0.0f;
            // Cleared before the call, since showSplash() returns without touching the flags when
            // a picture does not decode.
            fadingOut = false;
            showSplash(getNextSplash());
        }
    } else if (splashTimer < 0.0f) {
        if (fadeTime > 0.0f) {
            fadingOut = true;
            splashTimer = fadeTime;
        } else {
            showSplash(getNextSplash());
        }
    }
    // showSplash() may have ended the branding above and started a movie, which then has the
    // screen.
    if (brandingActive)
        drawSplash();
}

void MoviePlayer::drawSplash()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer || !renderer->getGLApi().live)
        return;
    GraphicsSystem& window = renderer->getWindow();
    window.lockContext(false);
    renderer->renderQueue().clearRenderSurfaces();
    InterfaceSpace& space = renderer->interfaceSpace();
    space.begin2D();
    space.set2DRenderState();
    // Fades go to and from black, not to what the last frame left.
    space.clearBuffers();
    if (splashTexture != -1)
        renderer->draw2D().drawImmediateQuad2D(splashTexture, 0.0f, 0.0f, 640.0f, 480.0f,
                                               Color(brightness, brightness, brightness), brightness, true, false,
                                               0.0f, 0.0f, splashU, splashV, false);
    renderer->textureNames().bindTexture(0);
    if (window.hasContext())
        window.swapBuffers();
    window.unlockContext();
}

// Reached when the splashes run out, with the texture already gone, or from skip(), with it still
// loaded. While brandingActive is set, update() runs the splash timer and returns, so a movie
// could not advance.
void MoviePlayer::endBranding()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (splashTexture != -1 && renderer)
        renderer->textureLoader().deleteTexture(splashTexture);
    splashTexture = -1;
    brandingActive = false;
    if (userFlag("ui_playIntroMovie")) {
        chain = true;
        playMovie(getNextIntroMovie());
    }
}
