#pragma once
// A decorative arrow: a textured strip from a start point to an end point,
// with a tail piece at the start and a tip piece at the end.
#include "ui/UIWidget.h"

class UIArrow : public UIWidget {
  public:
    enum Piece { Tip, Middle, Tail, PieceCount };

    UIArrow();

    void draw() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    void copyArrowFrom(const UIArrow& other);

    ResourceHandle pieces[PieceCount];
    Vector2 startPosition;
    Vector2 endPosition;
    Vector2 startOffset;
    Vector2 endOffset;
    bool startPartiallyIgnoreWidescreenCenter = false;
    bool endPartiallyIgnoreWidescreenCenter = false;
    // Half the thickness, and the length of the tip and tail pieces.
    float width = 4.0f;
};
