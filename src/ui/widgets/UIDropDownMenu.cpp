/*
 * Draws a heading that a press of button 0 opens into a column of choices. The base widget's
 * selected flag serves as the open flag, and applySize has to follow a change to it so that the
 * widget covers its rows. Opening also starts the mouse repeat, after which mouseButton hands
 * events to activate; the next press runs the choice under the mouse, if there is one, and closes
 * the column. choiceAt and draw place the rows by the same formula and must change together.
 */
#include "ui/widgets/UIDropDownMenu.h"

#include <algorithm>

#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "ui/widgets/FormControlSupport.h"

using namespace formcontrols;

UIDropDownMenu::UIDropDownMenu()
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        if (ResourceHandle* black = renderer->standardResources().getStandardTexture(1))
            background = *black;
    loadSelectSound(selectSound);
    settings.canClick = true;
}

UIDropDownMenu::~UIDropDownMenu()
{
    // Destroyed while open, the menu would otherwise still be holding the mouse.
    if (mouseRepeating)
        stopMouseRepeat();
}

void UIDropDownMenu::copyDropDownMenuFrom(const UIDropDownMenu& other)
{
    copyBaseFrom(other);
    baseSize = other.baseSize;
    choiceSize = other.choiceSize;
    choices.clear();
    for (const auto& choice : other.choices)
        choices.push_back(std::make_unique<DropDownChoice>(*choice));
    background = other.background;
    selectSound = other.selectSound;
    // The copy starts closed whatever state the other was in; applySize comes last because it
    // reads this flag and baseSize.
    selected = false;
    applySize();
}

bool UIDropDownMenu::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("baseSize") == 0) {
        baseSize = tokens.readVector2();
        settings.size = baseSize;
    } else if (keyword.compareNoCase("choiceSize") == 0) {
        choiceSize = tokens.readVector2();
    } else if (keyword.compareNoCase("addChoice") == 0) {
        auto choice = std::make_unique<DropDownChoice>();
        choice->text = tokens.readString(false);
        choice->commandLine = tokens.readString(false);
        choices.push_back(std::move(choice));
    } else {
        return parseBaseParm(keyword, tokens);
    }
    return false;
}

void UIDropDownMenu::applySize()
{
    // With a baseSize height of 20, a choiceSize height of 15 and 4 choices, the open height is 20
    // + 60 = 80. The width stays that of baseSize.
    const float open = selected ? static_cast<float>(choices.size()) * choiceSize.y : 0.0f;
    settings.size = Vector2(baseSize.x, baseSize.y + open);
}

int UIDropDownMenu::choiceAt(int x, int y) const
{
    (void)x;
    const float top = getScreenPosition(false).y;
    const float py = static_cast<float>(y);
    for (size_t i = 0; i < choices.size(); ++i) {
        // Row 0 starts one choice height below the top, not one baseSize height. With top 100 and
        // height 15, y 116 to 130 is row 0 and 131 starts row 1; leaving out the upper edge keeps
        // a shared edge from matching two rows.
        const float rowTop = top + static_cast<float>(i + 1) * choiceSize.y;
        if (py > rowTop && py <= rowTop + choiceSize.y)
            return static_cast<int>(i);
    }
    return -1;
}

void UIDropDownMenu::activate(int button, bool pressed, int x, int y)
{
    (void)x, (void)y;
    if (button != 0 || !pressed)
        return;
    if (!selected) {
        selected = true;
        applySize();
        startMouseRepeat(false);
        return;
    }
    int mouseX = 0, mouseY = 0;
    // The mouse is read afresh, as draw does for its highlight, so the passed coordinates play no
    // part.
    getMouse(mouseX, mouseY);
    const int choice = choiceAt(mouseX, mouseY);
    if (choice != -1) {
        runCommand(choices[static_cast<size_t>(choice)]->commandLine);
        playSound(selectSound);
    }
    selected = false;
    applySize();
    stopMouseRepeat();
}

bool UIDropDownMenu::mouseButton(int button, bool pressed, int x, int y)
{
    if (!mouseRepeating)
        return UIWidget::mouseButton(button, pressed, x, y);
    // While open, the event is taken even when activate ignores it, such as a release or another
    // button.
    activate(button, pressed, x, y);
    return true;
}

void UIDropDownMenu::draw()
{
    if (!isVisible(false))
        return;
    int mouseX = 0, mouseY = 0;
    getMouse(mouseX, mouseY);
    const bool mouseInside = containsPoint(mouseX, mouseY);
    const Vector2 at = getScreenPosition(false);
    if (!selected) {
        drawText(at, settings.text, mouseInside ? settings.hoverColor : settings.color, settings.useTextBackdrop,
                 settings.textBackgroundAlpha);
        return;
    }
    // The background is as wide as the widest choice text, not choiceSize.x.
    float widest = 0.0f;
    if (GraphicsRenderer* renderer = graphicsRenderer())
        for (const auto& choice : choices) {
            float width = 0.0f, height = 0.0f;
            renderer->textDrawing().getTextSize(settings.font, choice->text, width, height);
            widest = std::max(widest, width);
        }
    const float rowHeight = choiceSize.y;
    const float count = static_cast<float>(choices.size());
    drawQuad(background, at.x, at.y + rowHeight, at.x + widest, at.y + rowHeight + count * rowHeight, white());
    drawText(at, settings.text, Color(1.0f, 0.0f, 0.0f), settings.useTextBackdrop, settings.textBackgroundAlpha);
    // choiceAt ignores x, so mouseInside must rule out a mouse beside the menu.
    const int hovered = mouseInside ? choiceAt(mouseX, mouseY) : -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        const Vector2 place(at.x, at.y + static_cast<float>(i + 1) * rowHeight);
        const bool isHovered = static_cast<int>(i) == hovered;
        drawText(place, choices[i]->text, isHovered ? settings.hoverColor : settings.color, settings.useTextBackdrop,
                 settings.textBackgroundAlpha);
    }
}
