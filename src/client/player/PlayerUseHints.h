#pragma once
// PlayerUseHints: the small hint icons that fade in and out around the
// player's ship, one place per "UseHintOffset" of the game rules.
#include "client/player/PlayerRecords.h"
#include "core/Containers.h"

class UIWidget;

class PlayerUseHints {
  public:
    // One free hint per offset of the game rules.
    void initHints();
    // With "ui_showUseHints" on, the first free hint shows the widget and
    // starts fading in; nothing when every hint is taken.
    void addHint(UIWidget* widget);
    void removeHint(UIWidget* widget);
    void clearHints();
    // Fades every shown hint in, holds it at 1, fades it out and frees it.
    void updateHints(float seconds);
    // Each shown hint as a square around the screen point (640x480) of the
    // player's position.
    void drawHints(const Vector2& playerOnScreen) const;

    Array<UseHint> useHints;
};
