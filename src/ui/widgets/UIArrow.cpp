/*
 * Draws a textured arrow between two points as up to three thick lines. Keywords from the menu
 * file fill the points, offsets and width through a lookup table, and keywords not in the table go
 * on to the base widget. Drawing passes each end in turn through the widget's own settings to get
 * its screen position, then lays tail, middle and tip along the direction between the two.
 */
#include "ui/widgets/UIArrow.h"

#include <cmath>
#include <map>

#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"

namespace {

const int UsageInterface = 6;

using Reader = void (*)(UIArrow& a, Tokenizer& t);

// The readers capture nothing, so each lambda converts to a plain function pointer; a new keyword
// needs only a new row.
const struct {
    const char* keyword;
    Reader read;
} arrowKeywords[] = {
    {"StartPosition", [](UIArrow& a, Tokenizer& t) { a.startPosition = t.readVector2(); }},
    {"EndPosition", [](UIArrow& a, Tokenizer& t) { a.endPosition = t.readVector2(); }},
    {"StartOffset", [](UIArrow& a, Tokenizer& t) { a.startOffset = t.readVector2(); }},
    {"EndOffset", [](UIArrow& a, Tokenizer& t) { a.endOffset = t.readVector2(); }},
    {"StartPartiallyIgnoreWidescreenCenter",
     [](UIArrow& a, Tokenizer& t) { a.startPartiallyIgnoreWidescreenCenter = t.readBool(false); }},
    {"EndPartiallyIgnoreWidescreenCenter",
     [](UIArrow& a, Tokenizer& t) { a.endPartiallyIgnoreWidescreenCenter = t.readBool(false); }},
    {"Width", [](UIArrow& a, Tokenizer& t) { a.width = t.readFloat(false); }},
};

// The map is built on the first call and kept. Names match ignoring case, and an unknown keyword
// gives null.
Reader findReader(const String& keyword)
{
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : arrowKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

UIArrow::UIArrow()
{
    loadShaderResource("Textures/UI/Arrows/ArrowTip1.tga", UsageInterface, pieces[Tip]);
    loadShaderResource("Textures/UI/Arrows/ArrowMiddle1.tga", UsageInterface, pieces[Middle]);
    loadShaderResource("Textures/UI/Arrows/ArrowEnd1.tga", UsageInterface, pieces[Tail]);
}

void UIArrow::copyArrowFrom(const UIArrow& other)
{
    copyBaseFrom(other);
    for (int piece = 0; piece < PieceCount; ++piece)
        pieces[piece] = other.pieces[piece];
    startPosition = other.startPosition;
    endPosition = other.endPosition;
    startOffset = other.startOffset;
    endOffset = other.endOffset;
    startPartiallyIgnoreWidescreenCenter = other.startPartiallyIgnoreWidescreenCenter;
    endPartiallyIgnoreWidescreenCenter = other.endPartiallyIgnoreWidescreenCenter;
    width = other.width;
}

bool UIArrow::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIArrow::draw()
{
    if (!isVisible(false))
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    // Both ends go through the widget's own screen placement.
    settings.position = startPosition;
    settings.offset = startOffset;
    settings.partiallyIgnoreWidescreenCenter = startPartiallyIgnoreWidescreenCenter;
    const Vector2 start = getScreenPosition(false);
    // The start has to be worked out before this point, because the end's values now overwrite the
    // same settings. They stay there after drawing, so startPosition and endPosition hold the real
    // values, not settings.position.
    settings.position = endPosition;
    settings.offset = endOffset;
    settings.partiallyIgnoreWidescreenCenter = endPartiallyIgnoreWidescreenCenter;
    const Vector2 end = getScreenPosition(false);

    const Vector2 d = end - start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Unit direction from start to end; the length test avoids a division by zero when both ends
    // fall on one point.
    const Vector2 u = length > 0.0f ? d * (1.0f / length) : Vector2();
    const float w = width;
    Draw2D& flat = renderer->draw2D();
    flat.drawThickLine2D(pieces[Tip], end - u * w, end, w, settings.color);
    flat.drawThickLine2D(pieces[Tail], start, start + u * w, w, settings.color);
    // With width 4 and an arrow from x 0 to x 100, the tail covers 0 to 4, the tip 96 to 100 and
    // the middle 4 to 96. At a length of 8 or less the caps already meet, and a middle piece would
    // run backwards.
    if (length > 2.0f * w)
        flat.drawThickLine2D(pieces[Middle], start + u * w, end - u * w, w, settings.color);
}
