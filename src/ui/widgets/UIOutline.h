#pragma once
// A framed panel: a tinted background, a nine-piece frame in the widget's
// colour, and optional divider columns and rows with tee pieces where they
// meet the frame.
#include "core/Containers.h"
#include "ui/UIWidget.h"

class UIOutline : public UIWidget {
  public:
    enum Piece {
        Background,
        CornerUpperLeft,
        CornerUpperRight,
        CornerLowerLeft,
        CornerLowerRight,
        EdgeTop,
        EdgeBottom,
        EdgeLeft,
        EdgeRight,
        ColumnBar,
        ColumnTeeTop,
        ColumnTeeBottom,
        RowBar,
        RowTeeLeft,
        RowTeeRight,
        PieceCount
    };

    // One divider: where it stands across, where it starts and ends along.
    struct Divider {
        float at = 0.0f;
        float start = 0.0f;
        float end = 0.0f;
    };

    UIOutline();

    void draw() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    void copyOutlineFrom(const UIOutline& other);
    // Without a second number the divider spans the widget as sized now.
    void addDivider(Tokenizer& tokens, bool column);

    ResourceHandle pieces[PieceCount];
    float backgroundOffset = 3.0f;
    Color backgroundColor = Color(0.05f, 0.08f, 0.15f);
    float backgroundAlpha = 0.85f;
    float outlineWidth = 8.0f;
    Array<Divider> columns;
    Array<Divider> rows;
};
