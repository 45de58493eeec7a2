#pragma once
// A push button drawn from three slices (left cap, stretched middle, right
// cap) in a normal, highlighted and down set; it acts when the left button
// is released over it after a press on it.
#include "ui/UIWidget.h"

class UIButton : public UIWidget {
  public:
    enum Slice { Left, Middle, Right, SliceCount };
    enum SliceSet { Normal, Highlighted, Down, SetCount };

    UIButton();

    void draw() override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // The three normal slices from files named "<prefix>Left<suffix>.tga" ...
    void loadNormalSlices(const char* suffix);
    void copyButtonFrom(const UIButton& other);

    ResourceHandle slices[SetCount][SliceCount];
    Color buttonColor = Color(1.0f, 1.0f, 1.0f);
};
