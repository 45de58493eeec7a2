#pragma once
// A box that toggles its user variable between "0" and "1", with the
// widget's text beside it.
#include "ui/UIWidget.h"

class UICheckBox : public UIWidget {
  public:
    UICheckBox();

    void draw() override;
    void activate(int button, bool pressed, int x, int y) override;

    // The smaller of the screen height and 16.
    float boxSide() const;
    void copyCheckBoxFrom(const UICheckBox& other);

    ResourceHandle uncheckedTexture;
    ResourceHandle checkedTexture;
};
