#pragma once
// A bar filled in proportion to a statistic and its maximum: structure,
// power, shields, armour plating, experience, power load. Only the fill is
// drawn; the short tool-tip gives the amount and, for the power load and
// the regenerating values, what they mean per second.
#include "core/Vector2.h"
#include "ui/widgets/UIStatValue.h"

class UIStatBar : public UIStatValue {
  public:
    struct Fill {
        Vector2 from;
        Vector2 to;
    };

    UIStatBar() = default;
    ~UIStatBar() override = default;

    void draw() override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // The fill's two corners on the screen; false when nothing is drawn
    // (a maximum of 0 or less).
    bool getFill(Fill& fill) const;
    void copyStatBarFrom(const UIStatBar& other);

    bool vertical = false;
    bool reversed = false;
};
