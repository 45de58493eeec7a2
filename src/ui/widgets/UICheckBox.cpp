/*
 * Shows a user variable as a tick box and flips it on a left press. The variable is the only
 * state: drawing reads it each time and activation writes it, so a change made elsewhere shows at
 * the next draw.
 */
#include "ui/widgets/UICheckBox.h"

#include <algorithm>

#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/FormControlSupport.h"

using namespace formcontrols;

UICheckBox::UICheckBox()
{
    loadPicture("Textures/UI/checkbox_uncheck.tga", uncheckedTexture);
    loadPicture("Textures/UI/checkbox.tga", checkedTexture);
    settings.canClick = true;
    setHoverColor(gUISystem ? gUISystem->getDefaultHoverColor() : white());
    loadSelectSound(settings.clickSound);
}

void UICheckBox::copyCheckBoxFrom(const UICheckBox& other)
{
    copyBaseFrom(other);
    uncheckedTexture = other.uncheckedTexture;
    checkedTexture = other.checkedTexture;
}

float UICheckBox::boxSide() const
{
    // A height of 12 gives a box of 12, a height of 40 gives 16.
    return std::min(getSize().y, 16.0f);
}

void UICheckBox::draw()
{
    if (!isVisible(false))
        return;
    const Vector2 at = getScreenPosition(false);
    const float side = boxSide();
    // The empty box is always drawn, and the checked picture goes over it.
    drawQuad(uncheckedTexture, at.x, at.y, at.x + side, at.y + side, white());
    if (settings.userVar.isValid(false) && settings.userVar.getInt() != 0)
        drawQuad(checkedTexture, at.x, at.y, at.x + side, at.y + side, white());
    refreshText();
    // The fixed 20 leaves at least 4 units between the box and its text.
    drawTextAt(Vector2(at.x + 20.0f, at.y));
}

void UICheckBox::activate(int button, bool pressed, int x, int y)
{
    (void)x, (void)y;
    // Without a valid variable there is nothing to toggle, so the press is ignored.
    if (!isVisible(false) || button != 0 || !pressed || !settings.userVar.isValid(false))
        return;
    settings.userVar.setString(settings.userVar.getBool() ? "0" : "1");
}
