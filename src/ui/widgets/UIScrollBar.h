#pragma once
// A vertical or horizontal scroll bar: two arrow buttons, a track and a
// thumb, keeping the first shown of count entries of which visible fit at
// once. List-like widgets make their own in addedToMenu, name themselves
// its parent widget, feed it the counts and read the position back.
#include "core/Timer.h"
#include "ui/UIWidget.h"

class UIScrollBar : public UIWidget {
  public:
    enum Texture {
        Up,
        DownArrow,
        LeftArrow,
        RightArrow,
        Background,
        Thumb,
        BackgroundHoriz,
        ThumbHoriz,
        TextureCount
    };
    // What a press hit.
    enum Part { None, FirstArrow, SecondArrow, TrackBefore, TrackAfter, ThumbPart };

    UIScrollBar();

    void draw() override;
    void update(float elapsedSeconds) override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    bool mouseWheel(bool up) override;
    void clickAtCenter(int button, bool pressed) override;
    void activate(int button, bool pressed, int x, int y) override;
    void onShow(bool firstTime) override;
    bool isVisible(bool checkMenu) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // A 16-unit bar along the right (vertical) or bottom edge of the
    // rectangle.
    void fitTo(const Vector2& position, const Vector2& size);
    void setRange(int newCount, int newVisible);
    int getScrollPosition() const { return position; }
    void setScrollPosition(int value);
    void scrollBy(int steps);
    void scrollToEnd();
    bool isNeeded() const;
    void dragBy(float pixels, bool moveAnchor);
    Part hitTest(int x, int y) const;
    void copyScrollBarFrom(const UIScrollBar& other);

    ResourceHandle textures[TextureCount];
    float trackStart = 0.0f;
    float trackEnd = 0.0f;
    float thumbPosition = 0.0f;
    float thumbLength = 0.0f;
    int position = 0;
    float buttonWidth = 0.0f;
    float buttonHeight = 0.0f;
    Vector2 dragAnchor;
    int count = 0;
    int visible = 0;
    // Track units per entry; 0 while there are no entries.
    float step = 0.0f;
    bool hideIfNotNeeded = false;
    bool notNeeded = true;
    bool vertical = true;
    Part pressedPart = None;
    Timer repeatTimer;
    bool resetOnShow = false;
    bool resetOnRangeChange = true;
    // Made by a list-like widget, which makes a new one for its copies.
    bool ownedByWidget = false;

  private:
    void doPartAction(Part part);
    // Sizes the buttons and the track from the bar's place and size.
    void measure();
    float barStart() const;
    float barEnd() const;
};
