#pragma once
// The "UISystem" database entry: layout positions, sizes, colours and
// switches read once at start-up. A missing key leaves 0, false, empty or
// (0, 0); a missing entry leaves every field so, silently.
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"

class DatabaseEntry;

struct UISettings {
    Vector2 centerTextPosition;
    Vector2 relationChangeTextPosition;
    Vector2 eventsTextPosition;
    Vector2 fullUseSlotsOffset;
    Vector2 helpTopicBasePosition;
    float helpTopicButtonOffset = 0.0f;
    float helpTopicButtonSize = 0.0f;
    Vector2 miniMapMaskCenter;
    Vector2 miniMapMaskSize;
    float minRelationForColoringFriends = 0.0f;
    float maxRelationForColoringFriends = 0.0f;
    float minRelationForColoringEnemies = 0.0f;
    float maxRelationForColoringEnemies = 0.0f;
    Vector2 worldMapKeyPosition;
    float worldMapKeyLineSpace = 0.0f;
    float worldMapKeyMarkerSize = 0.0f;
    float worldMapKeyTextOffset = 0.0f;
    // A path under "Fonts" ending ".fnt"; "" when the key is absent.
    String worldMapKeyFontName;
    String scrollbarUp;
    String scrollbarDown;
    String scrollbarLeft;
    String scrollbarRight;
    String scrollbarBar;
    String scrollbarBackground;
    String scrollbarBarHoriz;
    String scrollbarBackgroundHoriz;
    // By colour name; black when the key is absent.
    Color defaultHoverColor;
    Color defaultSelectedColor;
    int minBusyFrames = 0;
    Array<String> gameMenu;
    float mouseFirstRepeatTime = 0.0f;
    float mouseOtherRepeatTime = 0.0f;
    Vector2 relationsCenter;
    float relationsRadius = 0.0f;
    Vector2 sideStackStart;
    Vector2 sideStackSpace;
    float spaceBetweenTextLines = 0.0f;
    Vector2 relationPicturePos;
    Vector2 relationPortraitPos;
    Vector2 relationNamePos;
    bool showItemRarityOutlines = false;
    bool showItemSlotOutlines = false;
    Array<String> startGameCommand;
    bool eventTextOnTopOfUI = false;
    float loadingScreenScale = 0.0f;
    float selectedTargetTextureSize = 0.0f;
    float healthBarWidth = 0.0f;
    float healthBarHeight = 0.0f;
    float healthBarSpacing = 0.0f;
    float treatyLineWidth = 0.0f;
    float relationLineWidth = 0.0f;
    float tradeRouteLineWidth = 0.0f;
    float powerCompareLineWidth = 0.0f;
    float relationLineSpacing = 0.0f;
    bool showRankWidget = false;
    // Palette indexes; an unknown name stands as PaletteNone (146).
    Array<int> wayPointColors;

    // Every key in the entry's order; a null entry resets every field.
    void read(const DatabaseEntry* entry);
};
