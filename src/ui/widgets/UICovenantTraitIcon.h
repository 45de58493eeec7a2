#pragma once
// One trait of a covenant as a small picture, for the relations screen's
// covenant groups: the slot-th of the covenant's traits that have a
// picture; the trait's name and description as its tool-tip. Only the
// relations screen makes these; no menu file names the kind.
#include "core/String.h"
#include "ui/UIWidget.h"

class CovenantTrait;

class UICovenantTraitIcon : public UIWidget {
  public:
    // The picture follows the trait; the base update is not run.
    void update(float elapsedSeconds) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;

    // Null without a covenant mirror or with slot -1.
    CovenantTrait* getTrait() const;

    int traitSlot = -1;
};
