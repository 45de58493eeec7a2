#pragma once
// A marker (a needle, an arrow) that moves itself along the line between
// two points as a statistic grows, and the experience marker, which counts
// the experience debt. Keeps the statistic tool-tip.
#include "core/Vector2.h"
#include "ui/widgets/UIStatValue.h"

class UIStatWidget : public UIStatValue {
  public:
    UIStatWidget() = default;
    ~UIStatWidget() override = default;

    void draw() override;
    void update(float elapsedSeconds) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // Where the statistic puts the marker, centred across on the point.
    Vector2 getMarkerPosition() const;
    void copyStatWidgetFrom(const UIStatWidget& other);

    bool statControlsPosition = false;
    Vector2 startPosition;
    Vector2 endPosition;
    float statMultiplier = 0.0f;
    bool statWraps = false;
    bool hasDontDrawValue = false;
    int dontDrawValue = 0;
};
