#pragma once
// What the interface asks of the game around it: the value of a binding
// condition, the text of a text source, the client's game state, and the
// parts that keep menus or widgets of their own (editors, the world map,
// the player), which look them up again after a reload.
//
// This base answers conditions and texts from their rows (WidgetConditions,
// TextSources); nothing looks up again until those parts answer. The game
// state comes from the client object when there is one.
#include "core/String.h"
#include "ui/UIEnums.h"

class EntityClient;
class UIWidget;

class UIHooks {
  public:
    virtual ~UIHooks() = default;

    virtual bool evaluateCondition(UIWidget& widget, UICondition condition);
    virtual String getText(UIWidget& widget, UITextSource source, int intParam,
                           const String& stringParam);
    // The level name of the local player for help topics; "" without one.
    virtual String getPlayerAreaName() { return String(); }

    // The client's game has started (menus with inGameOnly wait for it).
    virtual bool isGameStarted();
    virtual bool isGamePaused();
    // -1 without a player.
    virtual int getPlayerEntityIndex();

    // After a reload: the editors, the world map and the player find their
    // menus and widgets again (the world map's here).
    virtual void menusReloaded();

    // ---- The pointer modes and the cursor (input routing, cursor) ----
    // The client game's throw and fill modes; Escape ends them.
    virtual bool isThrowModeOn();
    virtual void endThrowMode();
    virtual bool isFillModeOn();
    virtual void endFillMode();
    // The cursor kind the client game's vendor, throw and fill modes ask
    // for, in the order they are tested; 0 when none is on.
    virtual int getModeCursor();
    // The interaction kind of the entity under the mouse (a secret entity,
    // or one the fog hides, has none); 0 without one.
    virtual int getHoveredInteraction();
    // The same for that entity (null: 0).
    virtual int getInteractionOf(EntityClient* entity);
    // The world map (gWorldMap) is shown / dragged with the mouse.
    virtual bool isWorldMapShown();
    virtual bool isWorldMapDragging();
    // The loading screen drawn and shown at once; every sound stopped.
    virtual void drawLoadingScreen();
    virtual void stopAllSounds();
};

// hooks is not owned; null restores the base.
void setUIHooks(UIHooks* hooks);
UIHooks& getUIHooks();
