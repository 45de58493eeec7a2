#pragma once
// The help panel (menu files' "Help"): the pop-up box with the help text of
// what is under the mouse, with an optional second box beside it, and,
// while the player asks for it, a label over every item lying on the ground
// at its place on the screen, stacked so that labels do not cover one
// another. A left click on a label acts on that object as a left click on
// the object itself would.
//
// The panel draws each box's text through its own base drawing, so its own
// keywords style every box; the UIText it owns only wraps and measures, the
// UIOutline it owns frames every box. A copy gets its own of both.
#include <memory>

#include "core/Containers.h"
#include "core/Vector2.h"
#include "ui/UIWidget.h"

class EntityClient;
class UIOutline;
class UIText;

class UIHelp : public UIWidget {
  public:
    UIHelp();
    ~UIHelp() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // The fields a menu file sets; the measuring text and the frame are the
    // copy's own.
    void copyHelpFrom(const UIHelp& other);

    // The item labels are wanted now.
    bool showingItemLabels();
    // The text wrapped to width (none for 0 or less) and its size.
    virtual void measureText(const String& text, float width, UCString& wrapped, Vector2& size);
    // Places a box for a text of textSize by its anchor; the panel takes the
    // text position and size.
    void placeBox(const Vector2& anchor, const Vector2& anchorSize, const Vector2& textSize, bool avoidOverlap,
                  bool clamp);
    // Moves the rectangle at position off the labels placed so far.
    void findFreeSpot(const Vector2& size, Vector2& position, bool up, bool down);
    // The second box beside the main one; the panel takes its place.
    void placeSecondBox(const Vector2& mainPosition, const Vector2& mainSize, const Vector2& secondSize);
    void drawHelp(const String& text, const String& secondText, const Vector2& anchor, const Vector2& anchorSize,
                  float alpha, float width, bool avoidOverlap, bool highlightUnderMouse, bool autoWiden,
                  const ResourceHandle& firstIcon, const ResourceHandle& secondIcon);
    // The entity whose label frame holds the point; null when none or while
    // no labels are wanted.
    EntityClient* getLabelledEntityAt(int x, int y);

    Vector2 basePosition;
    Vector2 baseSize;
    Vector2 textMargin = Vector2(5.0f, 5.0f);
    Vector2 anchorGap = Vector2(20.0f, 24.0f);
    Array<Vector2> labelTopLeft;
    Array<Vector2> labelBottomRight;
    // The entity number of each label placed, beside its frame.
    Array<int> labelEntities;
    bool showItems = true;
    bool showPopupHelp = true;
    bool showItemsHelp = true;
    String lastTopic;
    float popupDelay = 0.0f;
    std::unique_ptr<UIText> measureWidget;
    std::unique_ptr<UIOutline> outline;

  protected:
    // What the UI system says of the mouse's place; tests give their own.
    virtual void getPopup(String& text, String& secondText, Vector2& anchor, Vector2& anchorSize, float& alpha,
                          float& width, ResourceHandle& firstIcon, ResourceHandle& secondIcon);
    // The key of either show-items action: pressed this frame, or held.
    virtual bool isShowItemsKeyDown(bool justPressed);
    virtual bool isToggleMode();
    virtual float getPopupDelaySetting();
    virtual void getMousePosition(int& x, int& y);

  private:
    // Lays the labels out as the draw does; with draw, draws them. With a
    // point, stops at the first entity whose label frame holds it.
    EntityClient* layOutLabels(bool drawThem, const Vector2* point);
    void drawFrame(const Vector2& position, const Vector2& size, float alpha, const Color& background);
    void drawIcon(const ResourceHandle& icon, const Vector2& position, const Vector2& size);
    // The panel at the box, its text, then the base drawing.
    void drawBoxText(const UCString& text);
};
