#pragma once
// A graphics system with no window and no context: the settings and the
// frame-rate cap work, nothing is drawn. For a server or a test with no display.
#include "platform/GraphicsSystem.h"

class NullGraphicsSystem : public GraphicsSystem {
  public:
    void createContext() override {}
    void destroyContext() override {}
    bool hasContext() const override { return false; }
    bool isWindowless() const override { return true; }
    void* getWindow() override { return nullptr; }
    void makeContextCurrent() override {}
    void clearCurrentContext() override {}
    void applyActivation() override {}
    void setCursor(int) override {}
    bool supportsHardwareCursor(int) override { return false; }
    void showCursor() override {}
    void hideCursor() override {}
    void swapBuffers() override {}
    int getRealWindowPositionX() override { return 0; }
    int getRealWindowPositionY() override { return 0; }
    void applyMonitorSync() override {}
    void enumerateDisplayModes() override {}
    void enumerateAntiAliasingModes() override {}
    void saveGamma() override {}
    void setGamma(float) override {}
    void restoreGamma() override {}
    void loadCursors() override {}
};
