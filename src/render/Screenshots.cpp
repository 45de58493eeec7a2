/*
 * Reads the finished picture back from OpenGL and writes it to a numbered image file. The read
 * runs under the context lock and leaves the pixels and their size in the pending members;
 * encoding and disk work come afterwards, with the lock released. The writing step takes the
 * pending pixels, picks the format from r_screenshotType and tells both the player and the log how
 * it went.
 */
#include "render/Screenshots.h"

#include <algorithm>
#include <cmath>

#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/ImageFiles.h"

namespace {

// Flooring before the cast rounds negative values properly: 2.5 gives 3 and -1.6 gives -2, where
// casting -1.1 directly would give -1.
int rounded(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

const char* const screenshotPrefix = "Screenshots/ss";
const int screenshotDigits = 4;

} // namespace

Screenshots::Screenshots(GraphicsRenderer& renderer) : renderer(renderer) {}

void Screenshots::bindUserVars() { screenshotType.setup("r_screenshotType", "0"); }

ScreenshotType Screenshots::typeOf(int type)
{
    switch (type) {
    case 0:
        return {"jpg", 75};
    case 1:
        return {"png", 0};
    case 2:
        return {"tga", 0};
    case 3:
        return {"jpg", 25};
    default:
        return {"jpg", 100};
    }
}

ScreenshotRect Screenshots::rectangleOf(float x, float y, float w, float h, bool fullScreen, int displayWidth,
                                        int displayHeight, bool borderless)
{
    ScreenshotRect rect;
    rect.x = rounded(x);
    rect.y = rounded(y);
    rect.width = rounded(w);
    rect.height = rounded(h);
    if (fullScreen) {
        rect.width = std::min(rect.width, displayWidth);
        rect.height = std::min(rect.height, displayHeight);
    } else if (!borderless) {
        // A 1280 by 720 viewport becomes 1278 by 718 while its corner stays put. A tiny one can
        // reach zero or less here, which capture refuses.
        rect.width -= 2;
        rect.height -= 2;
    }
    return rect;
}

bool Screenshots::writeScreenshot(const unsigned char* rgbPixels, int width, int height, int type,
                                  String& fileName, bool& namesExhausted)
{
    // Both outputs are set before the first return, so a caller that gets false can tell a full
    // set of names from another failure.
    namesExhausted = false;
    fileName.clear();
    if (!gFileSystem)
        return false;
    const ScreenshotType kind = typeOf(type);
    fileName = gFileSystem->findFreeFileName(screenshotPrefix, kind.extension, screenshotDigits, DirWritableUser);
    // Every number taken: the last one is the player's, not ours to replace.
    if (gFileSystem->fileExists(fileName, DirWritableUser)) {
        namesExhausted = true;
        return false;
    }
    // These cases must agree with typeOf, which chose the extension: 0, 3 and unlisted values
    // share the JPEG branch and differ only in quality.
    switch (type) {
    case 1:
        return writePngFile(rgbPixels, width, height, fileName);
    case 2:
        return writeTgaFile(rgbPixels, width, height, 3, fileName, DirWritableUser);
    default:
        return writeJpegFile(rgbPixels, width, height, fileName, kind.quality);
    }
}

void Screenshots::capture()
{
    GraphicsSystem& window = renderer.getWindow();
    GLApi& gl = renderer.getGLApi();
    if (!gl.live || !window.hasContext())
        return;
    float x, y, w, h;
    renderer.interfaceSpace().getViewport(x, y, w, h);
    const bool borderless = window.borderlessWindowVar.isValid(false) && window.borderlessWindowVar.getInt() != 0;
    const ScreenshotRect rect =
        rectangleOf(x, y, w, h, window.isFullScreen(), window.width, window.height, borderless);
    // This has to come before the buffer is sized, because a negative side converted to size_t
    // would ask for an enormous allocation.
    if (rect.width < 1 || rect.height < 1 || rect.width > MaxImageSide || rect.height > MaxImageSide)
        return;
    pending.assign(size_t(rect.width) * size_t(rect.height) * 3, 0);
    window.lockContext(false);
    // The buffer has three bytes per pixel and no row padding. With GL's default alignment of 4, a
    // 798-pixel row of 2394 bytes would take 2396 and the read would run past the end.
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.readPixels(rect.x, rect.y, rect.width, rect.height, GL_RGB, GL_UNSIGNED_BYTE, pending.data());
    window.unlockContext();
    pendingWidth = rect.width;
    pendingHeight = rect.height;
}

void Screenshots::writePending()
{
    if (pending.empty())
        return;
    // Swapping empties pending before anything can fail, so each captured picture is tried once
    // and not written again by the next call.
    std::vector<unsigned char> pixels;
    pixels.swap(pending);
    const int type = screenshotType.isValid(false) ? screenshotType.getInt() : 0;
    String fileName;
    bool exhausted = false;
    const bool written = writeScreenshot(pixels.data(), pendingWidth, pendingHeight, type, fileName, exhausted);
    const String folder = gFileSystem ? gFileSystem->getDirectory(DirWritableUser) : String();
    TextMessages& messages = renderer.textMessages();
    if (written) {
        const String text = formatString("Screenshot saved at %s", (folder + "/" + fileName).c_str());
        messages.addCenterTextMessage(text);
        logPrint(text + "\n");
    } else if (exhausted) {
        const String text =
            formatString("Screenshot not saved: every name up to %s is taken", (folder + "/" + fileName).c_str());
        messages.addCenterTextMessage(text);
        logWarning(text + "\n");
    } else {
        const String text = formatString("Screenshot could not be saved at %s", (folder + "/" + fileName).c_str());
        messages.addCenterTextMessage(text);
        logWarning(text + "\n");
    }
}

void Screenshots::takeScreenshot()
{
    capture();
    writePending();
}
