#pragma once
// The mouse cursor the interface asks for: the kind chosen from what the
// mouse holds or points at and the client game's pointer modes, drawn by
// the platform when it can and the player allows it, else as a 32 x 32
// image at the pointer (the talk cursor centred on it). The busy cursor,
// with or without the loading screen. A part of the UI system.
#include "assets/Resource.h"

class UISystem;

class UICursor {
  public:
    explicit UICursor(UISystem& ui) : ui(ui) {}

    int chooseCursor();
    void drawCursor();
    void setBusy(bool withLoadingScreen);
    bool isBusy() const;

    // Where the image's top-left corner goes for a pointer at (x, y).
    static void imageCorner(int kind, float x, float y, float& left, float& top);

    static constexpr int Normal = 1;
    static constexpr int Grabbed = 5;
    static constexpr int Talk = 6;
    static constexpr int Busy = 7;
    static constexpr int None = 8;
    static constexpr int ImageSize = 32;

  private:
    void drawHeldWidget(float x, float y);
    // The platform's kind as the renderer keeps it; the request counts
    // towards the busy cursor's end.
    void requestCursor(int kind);

    UISystem& ui;
    // The image drawn last, held so that it stays loaded between frames:
    // a handle let go each frame is unloaded and read again the next.
    ResourceHandle image;
    int imageKind = -1;
};

// The cursor kind for an entity's interaction kind.
int cursorForInteraction(int interaction);
