#pragma once
// A bar with a notch that sets its user variable to a number between a
// minimum and a maximum: a press on the notch drags it (the slider holds
// the mouse until the release), a press elsewhere on the bar sets the value
// there at once.
#include "core/Vector2.h"
#include "ui/UIWidget.h"

class UISlider : public UIWidget {
  public:
    UISlider();
    ~UISlider() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    void activate(int button, bool pressed, int x, int y) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // Where the value lies between the limits, not clamped; 0.5 without a
    // variable or when the limits are equal.
    float getFraction() const;
    // The notch's top-left corner on the screen.
    Vector2 getNotchPosition() const;
    // Stores the value at that screen x, within the limits ("%f").
    void setFromScreenX(int x);
    bool isDragging() const { return mouseRepeating; }
    void copySliderFrom(const UISlider& other);

    ResourceHandle barTexture;
    ResourceHandle notchTexture;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    Vector2 notchSize = Vector2(8.0f, 20.0f);
};
