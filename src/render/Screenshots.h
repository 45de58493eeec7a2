#pragma once
// Screenshots: the finished frame read back before the buffer swap (the
// back buffer still holds it then, whatever the platform does to it at the
// swap), written once the frame has let go of the context as the numbered
// "Screenshots/ss####.<ext>" file of r_screenshotType in the user folder.
//
// A file that could not be written is reported as such, and when all
// 10000 names are taken the player's last screenshot is kept and the new one
// refused.
#include <vector>

#include "core/String.h"
#include "core/UserVarSystem.h"

class GraphicsRenderer;

struct ScreenshotType {
    const char* extension;
    int quality; // JPEG only
};

struct ScreenshotRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Screenshots {
  public:
    explicit Screenshots(GraphicsRenderer& renderer);

    void bindUserVars();

    // The frame is complete: reads its picture under the context lock.
    void capture();
    // Writes a captured picture, if any, and says where it went.
    void writePending();
    // Both at once, for a caller outside the frame.
    void takeScreenshot();

    // The r_screenshotType table: 0 "jpg" at 75, 1 "png", 2 "tga", 3 "jpg"
    // at 25, every other value "jpg" at 100.
    static ScreenshotType typeOf(int screenshotType);
    // The stored viewport rounded; limited to the display in full screen,
    // less the 2-pixel frame in a window without r_borderlessWindow.
    static ScreenshotRect rectangleOf(float x, float y, float w, float h, bool fullScreen, int displayWidth,
                                      int displayHeight, bool borderless);
    // Writes an RGB picture (bottom row first) as the next free screenshot
    // of the type. fileName is the name tried, relative to the user folder.
    // False when every name is taken (nothing written) or the write failed.
    static bool writeScreenshot(const unsigned char* rgbPixels, int width, int height, int screenshotType,
                                String& fileName, bool& namesExhausted);

  private:
    GraphicsRenderer& renderer;
    UserVarRef screenshotType;
    std::vector<unsigned char> pending;
    int pendingWidth = 0;
    int pendingHeight = 0;
};
