#pragma once
// One element of a menu: a picture, a text, a button. Every widget kind is
// this class or derives from it and overrides the virtual operations below;
// the kinds are the rows of WidgetKinds.cpp.
//
// A widget is made by its kind's row while a menu file is read, reads its
// brace-enclosed keywords (parseBlock: each keyword goes through parseParm,
// whose table is in UIWidgetKeywords.cpp), and is added to its menu, which
// owns it. Positions and sizes are units of the 640 x 480 interface space;
// the menu's position is added to the widget's.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "render/TextOrientation.h"
#include "ui/UIEnums.h"

class CovenantBase;
class EntityClient;
class Tokenizer;
class UIMenu;

// One entry of a text-source list.
struct TextSourceData {
    UITextSource source = UITextSource::None;
    int intParam = -1;
    String stringParam;
};

// The input kinds a hot key is matched against.
enum HotKeyInputKind { HotKeyKeyboard = 0, HotKeyMouse = 1, HotKeyJoystick = 2 };

class UIWidget {
  public:
    // Everything a menu file sets; a clone of the base part copies it whole.
    struct Settings {
        Vector2 position;
        // (0, 0): the picture's own size, filled in once it has loaded.
        Vector2 size;
        // Added after the widescreen adjustment.
        Vector2 offset;
        ResourceHandle texture;
        String textureName;
        ResourceHandle hoverTexture;
        String hoverTextureName;
        ResourceHandle glowTexture;
        Color color = Color(1.0f, 1.0f, 1.0f);
        UIColorSource colorSource = UIColorSource::None;
        Color hoverColor = Color(1.0f, 1.0f, 1.0f);
        bool hasHoverColor = false;
        // Black means unset: palette colour 1 is drawn instead.
        Color selectedColor;
        bool draw = true;
        bool canClick = false;
        bool mouseCanRepeat = false;
        // A raw key code, or a virtual key as 256 + its index; -1 none.
        int hotKey = -1;
        int altHotKey = -1;
        bool showHotKey = false;
        bool showHotKeyWhenJoystick = false;
        // Not owned; found by its qualified name when read.
        UIWidget* parentWidget = nullptr;
        String parentWidgetName;
        String text;
        Vector2 textOffset;
        Array<TextSourceData> textSources;
        Array<TextSourceData> highlightTextSources;
        UserVarRef userVar;
        bool setVarOnButtonPress = false;
        String userVarInitialValue;
        // Stored only; lookups use internalName.
        String name;
        String internalName;
        UICondition showCondition = UICondition::None;
        UICondition hideCondition = UICondition::None;
        UICondition glowCondition = UICondition::None;
        UICondition blinkCondition = UICondition::None;
        UICondition selectedCondition = UICondition::None;
        String conditionText;
        float blinkIntensity = 0.0f;
        UIEntity entityType = UIEntity::PlayerServer;
        int entityIndex = -1;
        bool selectable = false;
        float drawOrder = 0.0f;
        bool ignoreRepeatedKeys = true;
        float highlightBackgroundAlpha = 0.75f;
        float highlightTextMaxWidth = 400.0f;
        String highlightText;
        TextOrientation textAlignment = TextBottomLeft;
        bool textBold = false;
        // A palette index; 0 none.
        int textColor = 0;
        ResourceHandle clickSound;
        ResourceHandle hoverSound;
        Array<String> commands;
        Array<String> rightClickCommands;
        Array<String> failCommands;
        int subMenuIndex = -1;
        bool showHighlightInfo = true;
        ResourceHandle font;
        bool useTextBackdrop = false;
        float textBackgroundAlpha = 0.0f;
        bool tiled = false;
        bool tiledToFit = false;
        Array<String> verifyProcs;
        bool blocksMouse = true;
        float alpha = 1.0f;
        bool blocksWorldHighlight = true;
        bool hoverable = true;
        String highlightRedirect;
        bool subMenuTab = false;
        bool highlightProtectedZone = false;
        Vector2 protectedZonePosition;
        Vector2 protectedZoneSize;
        bool parentLinked = false;
        Vector2 parentLinkOffset;
        bool autoPositionTowardsLevelCenter = false;
        float autoPositionDistance = 0.0f;
        String unlockName;
        bool ignoreWidescreenCenter = false;
        bool partiallyIgnoreWidescreenCenter = false;
        String autoClickVar;
        float autoClickDelay = 0.0f;
    };

    UIWidget();
    virtual ~UIWidget();
    UIWidget(const UIWidget&) = delete;
    UIWidget& operator=(const UIWidget&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual void draw();
    virtual void update(float elapsedSeconds);
    // After a click, a hot key or a joystick button ran the commands.
    virtual void clicked() {}
    virtual void refreshContents() {}
    virtual void setShown(bool value) { shown = value; }
    virtual bool capturingKeyboardInput() { return false; }
    virtual bool mouseButton(int button, bool pressed, int x, int y);
    virtual bool joystickButton(int button, bool pressed, bool repeated);
    virtual bool mouseWheel(bool up) { return (void)up, false; }
    virtual void clickAtCenter(int button, bool pressed);
    virtual bool keyInput(int key, bool pressed) { return (void)key, (void)pressed, false; }
    // A left or right press inside the widget, after its commands.
    virtual void activate(int button, bool pressed, int x, int y);
    virtual bool isDimmed() { return false; }
    virtual bool haveFocus();
    virtual void refreshText();
    virtual void onShow(bool firstTime);
    virtual void onHide() {}
    virtual bool getHighlightInfo(int x, int y, String& text, String& secondText);
    virtual bool getHelpIconTextures(int x, int y, ResourceHandle& first, ResourceHandle& second)
    {
        return (void)x, (void)y, (void)first, (void)second, false;
    }
    virtual void playerClassChanged(int classIndex) { (void)classIndex; }
    virtual void playerChanged(bool force) { (void)force; }
    // With checkMenu, an invisible owning menu makes the widget invisible.
    virtual bool isVisible(bool checkMenu);
    virtual void addedToMenu() {}
    virtual void dropHeldObject() {}
    // One keyword with its arguments; true at the closing brace.
    virtual bool parseParm(const String& keyword, Tokenizer& tokens);
    virtual bool isStatMaxed() { return false; }
    virtual bool isBaseStatAtMin() { return false; }
    virtual String getHelpTopic();
    virtual bool droppedOnWidget(UIWidget* target) { return (void)target, false; }
    virtual void runCommand(const String& line);
    virtual String getText(UITextSource source, int intParam, const String& stringParam);
    virtual bool usingEffects() { return false; }
    // 0 or less: a hot-key label of any length is drawn.
    virtual int getKeyNameMaxDisplayLength() { return 0; }
    virtual bool matchesSlot(int inventory, int slotIndex) { return (void)inventory, (void)slotIndex, false; }
    // A skill slot showing a passive skill (the ParentSkillIsPassive condition).
    virtual bool showsPassiveSkill() { return false; }

    // ---- Reading ----
    // "{", then keywords until "}" or the end of the tokens.
    void parseBlock(Tokenizer& tokens);
    // The base keywords alone (kinds call it for what they do not know).
    bool parseBaseParm(const String& keyword, Tokenizer& tokens);
    // The base part of other, without its menu.
    void copyBaseFrom(const UIWidget& other);

    // ---- Geometry ----
    Vector2 getScreenPosition(bool ignoreWidescreen = false) const;
    Vector2 getSize() const;
    // Edges count as inside.
    bool containsPoint(int x, int y) const;
    bool isVisibleAt(int x, int y) { return isVisible(false) && containsPoint(x, y); }
    bool isMouseOver() const;
    Vector2 getTextPosition(const Vector2& origin, const Vector2& textSize) const;
    Vector2 getProtectedZonePosition() const;

    // ---- Drawing ----
    template <class Text, class Measure, class Draw>
    void drawPlacedText(const Vector2& origin, const Text& text, Measure measure, Draw draw);
    void drawText(const Vector2& origin, const String& text, const Color& color, bool shadow,
                  float backgroundAlpha);
    void drawWideText(const Vector2& origin, const UCString& text, const Color& color, bool shadow,
                      float backgroundAlpha);
    void drawHotKeyLabel();
    Color getSelectedColor() const;
    bool evaluateCondition(UICondition condition);

    // ---- Hot keys ----
    // A virtual key (256 + index), else a raw key; -1 when neither knows it.
    static int parseHotKey(const String& name);
    bool matchesHotKey(int code, bool pressed, int kind) const;
    bool isHotKeyDown() const;
    String getHotKeyName(int key) const;
    bool hasJoystickHotKeyName(int key) const;
    // A keyboard key offered by the menu.
    bool keyButton(int key, bool pressed, bool repeated);

    // ---- Commands ----
    void runCommands(const Array<String>& lines);
    bool verifyProcsPass() const;
    void startMouseRepeat(bool force);
    void stopMouseRepeat();
    void playHoverSound();
    bool getRedirectedHighlightText(int x, int y, String& text, String& secondText);

    // ---- Setters with behaviour ----
    void setTexture(const String& name);
    void setHoverTexture(const String& name);
    void clearTexture();
    // Only the handle is kept.
    void setGlowTexture(const String& name);
    void setHoverColor(const Color& value);
    void setClickSound(const String& name);
    void setHoverSound(const String& name);
    // "\n" written as two characters becomes a line break.
    void setText(const String& value);
    void setHighlightText(const String& value);
    void setWideText(const UCString& value);
    void setDrawOrder(float value);
    // A font file name ("Fonts/" and ".fnt" added when missing); "" keeps
    // the current one.
    void setFont(const String& name);
    // A font type's name (not None) stands for the rules' font of that
    // type; any other name is a font file.
    void setFontByName(const String& name);
    // Binds userVar (created when missing); a non-empty initial value waits
    // for the first show.
    void setUserVar(const String& name, const String& initialValue);
    void setSelected(bool value) { selected = value; }
    void setMenu(UIMenu* value) { menu = value; }
    UIMenu* getMenu() const { return menu; }
    String getMenuName() const;
    float getDrawOrder() const { return settings.drawOrder; }
    void setClickButton(int button) { clickButton = button; }
    void addCommand(const String& line) { settings.commands.push_back(line); }
    bool hasHighlightText() const { return !settings.highlightText.empty(); }
    bool hasHighlightRedirect() const { return !settings.highlightRedirect.empty(); }
    // The text of a list of sources, in order.
    String evaluateTextSources(const Array<TextSourceData>& sources);

    // ---- Bindings to the game (UIWidgetBindings.cpp) ----
    // Nothing while userVar is unbound.
    void setUserVarValue(const String& value);
    // "" while userVar is unbound.
    String getUserVarValue() const;
    // By entityType; null or -1 when the game has none. No covenant is ever
    // made by these look-ups.
    EntityClient* getEntityClient() const;
    int getCovenantIndex() const;
    // throughEntity: the kinds that name an entity give its covenant.
    CovenantBase* getCovenant(bool throughEntity) const;
    // 0 without an entity; the difference is 0 without a local player.
    int getEntityLevel() const;
    int getLevelDifference() const;
    // The colour from colorSource; unchanged when there is nothing to take
    // it from.
    void applyColorSource();
    // Follows the parent link, else the point towards the level's centre.
    void updatePosition();
    // While the AutoClick variable holds and the widget shows: counts the
    // timer down and, once it is at 0 or below, clicks at every update.
    void updateAutoClick(float elapsedSeconds);
    // The rest of a keyword's line, appended to list.
    static void parseTextSources(Tokenizer& tokens, Array<TextSourceData>& list);
    String getSourceText() { return evaluateTextSources(settings.textSources); }
    String getHighlightSourceText() { return evaluateTextSources(settings.highlightTextSources); }
    // None for an empty list.
    UITextSource getMainTextSource() const;
    bool hasHighlightTextSource() const;
    // "" for an empty list.
    String getTextSourceString() const;
    void addTextSource(UITextSource source, int intParam, const String& stringParam);
    void addHighlightTextSource(UITextSource source, int intParam, const String& stringParam);

    // ---- Drawing and input that the widget kinds share ----
    bool isGlowing();
    // The blink condition holds and the half-second blink clock is off.
    bool isBlinkOff();
    // The narrow text placed from origin, in the colour the draw gives it.
    void drawTextAt(const Vector2& origin);
    // "Press <key> to <action>" in cyan; "" without a hot key.
    String getHotKeyHint(const String& actionText);

    Settings settings;
    // ---- State ----
    UIMenu* menu = nullptr;
    bool shown = true;
    bool selected = false;
    // Drawn instead of the text when not empty.
    UCString wideText;
    bool userVarApplied = true;
    int clickButton = 0;
    bool mouseRepeating = false;
    bool drawnAsHeld = false;
    float autoClickTimer = 0.0f;

  private:
    void loadTexture(const String& name, int usage, ResourceHandle& handle, String& storedName);
    Color currentTextColor();

    // While this widget's redirect is being asked.
    bool redirecting = false;
};

// "\n" written as two characters becomes a line break.
String expandLineBreaks(const String& text);
