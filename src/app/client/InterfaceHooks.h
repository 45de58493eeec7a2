#pragma once
// The client object's hooks once the interface exists: what AppClientHooks
// answers, plus the menus, the input the interface takes first, its state
// and the busy cursor, served by the UI system (gUISystem). Without a UI
// system every answer is AppClientHooks' own.
#include "app/AppClientHooks.h"

class InterfaceClientHooks : public AppClientHooks {
  public:
    // The model editor follows its variables while open.
    void updateModelEditor(float elapsedSeconds) override;

    // ---- Menus ----
    void pushMenu(const String& name) override;
    void popMenu(const String& name) override;
    bool isMenuVisible(const String& name) override;
    void showMenu(const String& name) override;
    void hideMenu(const String& name) override;
    void showGameMenus() override;
    void returnToMainMenu() override;
    bool hasMenu(const String& name) override;
    int getMenuSelection(const String& name) override;
    void selectMenuItem(const String& name, int index) override;
    void runMenuCommand(const String& menu, const String& line) override;

    // ---- Input ----
    bool interfaceHandleKey(int key, bool down, bool repeat) override;
    bool interfaceHandleButton(int button, bool down, int x, int y) override;
    bool interfaceHandleJoystickButton(int button, bool down, bool repeat) override;
    bool interfaceHandleScroll(bool up) override;

    // ---- Interface state ----
    bool isFullScreenMenuVisible() override;
    bool isWidescreenCentered() override;
    bool isTextEntryActive() override;
    bool isWidgetShown(UIWidget* widget) override;
    bool widgetHandleButton(UIWidget* widget, int button, bool down, int x, int y) override;
    void stopWidgetRepeat(UIWidget* widget) override;
    void playerClassChanged(int classIndex) override;
    void playerChanged() override;
    String getMenuMusic() override;
    // The "UISystem" entry's StartGameCommand lines.
    void getStartGameCommands(Array<String>& out) override;
    // The entity the widget under the mouse shows (a party portrait).
    int getWidgetEntityUnderMouse() override;
    void clearHeldWidget() override;
    void setBusy(bool loadingScreen) override;

    // ---- The interface's settings, help topics and quick tips ----
    int getWaypointColorCount() override;
    int getWaypointColor(int i) override;
    void getCenterTextPosition(int& x, int& y) override;
    void getRelationChangeTextPosition(int& x, int& y) override;
    void getEventsTextPosition(int& x, int& y) override;
    String getNextQuickTip() override;
    int getHelpTopicCount() override;
    int findHelpTopic(const String& name) override;
    String getNextHelpTopic(int index) override;
    String getStartHelpTopic() override;
    void addHelpTopicButton(int index) override;
    float getHealthBarWidth() override;
    float getHealthBarHeight() override;
    float getHealthBarSpacing() override;
    // The widget's own picture.
    const ResourceHandle* getWidgetShader(UIWidget* widget) override;
    float getSelectedTargetSize() override;
    // ---- The maps (gWorldMap, gMiniMap), MapHooks.cpp ----
    bool worldMapHandleButton(int button, bool down, int x, int y) override;
    bool worldMapHandleScroll(bool up) override;
    bool miniMapHandleButton(int button, bool down, int x, int y) override;
    void resetMiniMap() override;
    void loadExploredMap(const String& playerName) override;
    void saveExploredMap(const String& playerName) override;
    void resetWorldMapExploration() override;
    void revealLevelOnWorldMap(int level) override;
    void learnGatePosition(const Position& gate, int destination, bool gateHasLevelOffset) override;
    bool isLevelMapped(int level) override;
    // ---- The area editor (gEditor), EditorHooks.cpp ----
    bool isLevelEditorOn() override;
    bool levelEditorHandleKey(int key, bool down, bool repeat) override;
    bool levelEditorHandleButton(int button, bool down, int x, int y) override;
    // ---- The movie player (gMoviePlayer), MovieHooks.cpp ----
    bool isMoviePlaying() override;
    void advanceMovie(float seconds) override;
    bool movieHandleKey(int key, bool down) override;
    bool movieHandleButton(int button, bool down) override;
};
