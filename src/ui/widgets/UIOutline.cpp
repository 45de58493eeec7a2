/*
 * Draws a framed panel as textured quads placed from the widget's current screen position and
 * size. The constructor loads the background and the eight frame pieces, and the parser then fills
 * the widths, colours and divider lists that draw reads each time. Divider textures wait for the
 * first column or row, which keeps them out of plain panels. Words missing from the keyword table
 * go on to the base widget's parser.
 */
#include "ui/widgets/UIOutline.h"

#include <cstdlib>
#include <map>

#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"

namespace {

const int UsageInterface = 6;

using Reader = void (*)(UIOutline& o, Tokenizer& t);

// One row per keyword. The lambdas capture nothing, which lets them convert to plain Reader
// pointers; a new keyword needs only a new row here.
const struct {
    const char* keyword;
    Reader read;
} outlineKeywords[] = {
    {"BackgroundOffset", [](UIOutline& o, Tokenizer& t) { o.backgroundOffset = t.readFloat(false); }},
    {"BackgroundAlpha", [](UIOutline& o, Tokenizer& t) { o.backgroundAlpha = t.readFloat(false); }},
    {"BackgroundColor",
     [](UIOutline& o, Tokenizer& t) { o.backgroundColor = getColorByName(t.readString(false)); }},
    {"OutlineWidth", [](UIOutline& o, Tokenizer& t) { o.outlineWidth = t.readFloat(false); }},
    {"Column", [](UIOutline& o, Tokenizer& t) { o.addDivider(t, true); }},
    {"Row", [](UIOutline& o, Tokenizer& t) { o.addDivider(t, false); }},
};

// The map is built once, on the first call, and compares without regard to case, so "row" finds
// "Row". An unknown word gives nullptr, which parseParm takes as the sign to ask the base parser.
Reader findReader(const String& keyword)
{
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : outlineKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

// A number standing next on the line; anything else (a closing brace
// written on the same line) is left for the next read.
bool readNumberOnLine(Tokenizer& tokens, float& value)
{
    // The copy remembers the reading position, so that a token that turns out not to be a number
    // can be given back whole.
    const Tokenizer before = tokens;
    String token;
    // A quoted number is refused too. On any refusal value keeps what the caller put in it, which
    // is how a divider without numbers stays at 0.
    if (tokens.readToken(token, false) && !tokens.lastTokenQuoted() && token.looksLikeNumber()) {
        value = static_cast<float>(std::atof(token.c_str()));
        return true;
    }
    tokens = before;
    return false;
}

void load(ResourceHandle& handle, const char* name)
{
    loadShaderResource(name, UsageInterface, handle);
}

} // namespace

UIOutline::UIOutline()
{
    load(pieces[Background], "Textures/white.tga");
    load(pieces[CornerUpperLeft], "Textures/UI/Acorner_UpperLeft.tga");
    load(pieces[CornerUpperRight], "Textures/UI/Acorner_UpperRight.tga");
    load(pieces[CornerLowerLeft], "Textures/UI/Acorner_LowerLeft.tga");
    load(pieces[CornerLowerRight], "Textures/UI/Acorner_LowerRight.tga");
    load(pieces[EdgeTop], "Textures/UI/ATop.tga");
    load(pieces[EdgeBottom], "Textures/UI/ABottom.tga");
    load(pieces[EdgeLeft], "Textures/UI/ALeft.tga");
    load(pieces[EdgeRight], "Textures/UI/ARight.tga");
    settings.color = Color(0.35f, 0.5f, 0.65f);
    settings.canClick = true;
}

void UIOutline::copyOutlineFrom(const UIOutline& other)
{
    copyBaseFrom(other);
    // The divider pieces are copied along with the rest, so a copy that takes over columns or rows
    // has their textures without calling addDivider.
    for (int piece = 0; piece < PieceCount; ++piece)
        pieces[piece] = other.pieces[piece];
    backgroundOffset = other.backgroundOffset;
    backgroundColor = other.backgroundColor;
    backgroundAlpha = other.backgroundAlpha;
    outlineWidth = other.outlineWidth;
    columns = other.columns;
    rows = other.rows;
}

void UIOutline::addDivider(Tokenizer& tokens, bool column)
{
    Divider divider;
    readNumberOnLine(tokens, divider.at);
    // The second number decides the form. In a widget of 300 by 200, "Column 100" stands at x 100
    // and runs from 0 to 200, while "Row 50" stands at y 50 and runs from 0 to 300.
    if (readNumberOnLine(tokens, divider.start)) {
        readNumberOnLine(tokens, divider.end);
    } else {
        divider.start = 0.0f;
        divider.end = column ? getSize().y : getSize().x;
    }
    (column ? columns : rows).push_back(divider);
    // The bar's handle stands for all three column pieces: once it is filled, later columns skip
    // the loading. Rows do the same below with their own bar.
    if (column && pieces[ColumnBar].isEmpty()) {
        load(pieces[ColumnBar], "Textures/UI/AColumn.tga");
        load(pieces[ColumnTeeTop], "Textures/UI/ATeeTop.tga");
        load(pieces[ColumnTeeBottom], "Textures/UI/ATeeBottom.tga");
    }
    if (!column && pieces[RowBar].isEmpty()) {
        load(pieces[RowBar], "Textures/UI/ARow.tga");
        load(pieces[RowTeeLeft], "Textures/UI/ATeeLeft.tga");
        load(pieces[RowTeeRight], "Textures/UI/ATeeRight.tga");
    }
}

bool UIOutline::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIOutline::draw()
{
    if (!isVisible(false))
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    Draw2D& flat = renderer->draw2D();
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    const float t = outlineWidth;
    const float o = backgroundOffset;
    const Color& tint = settings.color;
    auto quad = [&](Piece piece, float x1, float y1, float x2, float y2, bool fit) {
        flat.draw2DQuad(pieces[piece], x1, y1, x2, y2, tint, 1.0f, false, false, false, fit);
    };
    // Drawn first, so the frame lies over its rim. At (100, 50) with size 200 by 100 and the
    // default offset 3, it covers (103, 53) to (297, 147), reaching 5 units under a frame 8 wide.
    flat.draw2DQuad(pieces[Background], p.x + o, p.y + o, p.x + s.x - o, p.y + s.y - o, backgroundColor,
                    backgroundAlpha, false, false, false, false);
    quad(CornerUpperLeft, p.x, p.y, p.x + t, p.y + t, false);
    quad(CornerUpperRight, p.x + s.x - t, p.y, p.x + s.x, p.y + t, false);
    quad(CornerLowerLeft, p.x, p.y + s.y - t, p.x + t, p.y + s.y, false);
    quad(CornerLowerRight, p.x + s.x - t, p.y + s.y - t, p.x + s.x, p.y + s.y, false);
    // The edges fill what the corners leave: with the same numbers the top edge runs from x 108 to
    // 292.
    quad(EdgeTop, p.x + t, p.y, p.x + s.x - t, p.y + t, true);
    quad(EdgeBottom, p.x + t, p.y + s.y - t, p.x + s.x - t, p.y + s.y, true);
    quad(EdgeLeft, p.x, p.y + t, p.x + t, p.y + s.y - t, true);
    quad(EdgeRight, p.x + s.x - t, p.y + t, p.x + s.x, p.y + s.y - t, true);
    // Dividers are half as thick as the frame, 4 for a width of 8, and grow right or down from
    // their position instead of being centred on it.
    const float half = t / 2.0f;
    for (const Divider& c : columns) {
        const float x = p.x + c.at;
        // The bar stops one full frame width short of both ends to leave room for the tees. A
        // column from 0 to 100 with width 8 has its bar from 8 to 92 and its tees at 0 to 8 and 92
        // to 100.
        quad(ColumnBar, x, p.y + c.start + t, x + half, p.y + c.end - t, true);
        quad(ColumnTeeTop, x, p.y + c.start, x + half, p.y + c.start + t, true);
        quad(ColumnTeeBottom, x, p.y + c.end - t, x + half, p.y + c.end, true);
    }
    for (const Divider& r : rows) {
        const float y = p.y + r.at;
        quad(RowBar, p.x + r.start + t, y, p.x + r.end - t, y + half, true);
        quad(RowTeeLeft, p.x + r.start, y, p.x + r.start + t, y + half, true);
        quad(RowTeeRight, p.x + r.end - t, y, p.x + r.end, y + half, true);
    }
}
