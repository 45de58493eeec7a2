/*
 * Maps a number between two limits to a notch on a bar, and a pointer position back to the number.
 * The number lives only in the user variable: getFraction reads it for drawing and for the hit
 * test, and setFromScreenX writes it. A press on the notch starts the mouse repeat, during which
 * each update stores the value under the pointer.
 */
#include "ui/widgets/UISlider.h"

#include "core/Tokenizer.h"
#include "ui/widgets/FormControlSupport.h"

using namespace formcontrols;

UISlider::UISlider()
{
    loadPicture("Textures/UI/slider_bar.tga", barTexture);
    loadPicture("Textures/UI/slider_notch.tga", notchTexture);
    settings.canClick = true;
}

UISlider::~UISlider()
{
    if (mouseRepeating)
        stopMouseRepeat();
}

void UISlider::copySliderFrom(const UISlider& other)
{
    copyBaseFrom(other);
    barTexture = other.barTexture;
    notchTexture = other.notchTexture;
    minValue = other.minValue;
    maxValue = other.maxValue;
    notchSize = other.notchSize;
}

bool UISlider::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("minValue") == 0)
        minValue = tokens.readFloat(false);
    else if (keyword.compareNoCase("maxValue") == 0)
        maxValue = tokens.readFloat(false);
    else
        return parseBaseParm(keyword, tokens);
    return false;
}

float UISlider::getFraction() const
{
    // Equal limits are caught here because the division below would be by zero.
    if (!settings.userVar.isValid(false) || minValue == maxValue)
        return 0.5f;
    return (settings.userVar.getFloat() - minValue) / (maxValue - minValue);
}

Vector2 UISlider::getNotchPosition() const
{
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getSize();
    // The notch is centred on the value and overhangs the bar at both ends: with the bar at x 100,
    // 200 wide, and a notch 8 wide, its left edge runs from 96 to 296.
    return Vector2(at.x + getFraction() * extent.x - notchSize.x / 2.0f,
                   at.y + extent.y / 2.0f - notchSize.y / 2.0f);
}

void UISlider::setFromScreenX(int x)
{
    const float left = getScreenPosition(false).x;
    const float width = getSize().x;
    float u = width > 0.0f ? (static_cast<float>(x) - left) / width : 0.0f;
    // The pointer may leave the bar during a drag, so the fraction is held within 0 and 1. With
    // limits 0 and 10, a bar at 100 and 200 wide, x 150 gives 0.25 and stores 2.500000.
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    if (settings.userVar.isValid(false))
        settings.userVar.setString(formatString("%f", minValue + (maxValue - minValue) * u));
}

void UISlider::activate(int button, bool pressed, int x, int y)
{
    (void)y;
    if (!isVisible(false) || button != 0)
        return;
    if (!pressed) {
        stopMouseRepeat();
        return;
    }
    const float notchX = getNotchPosition().x;
    const float px = static_cast<float>(x);
    if (px >= notchX && px < notchX + notchSize.x)
        startMouseRepeat(false);
    else
        setFromScreenX(x);
}

bool UISlider::mouseButton(int button, bool pressed, int x, int y)
{
    if (!mouseRepeating)
        return UIWidget::mouseButton(button, pressed, x, y);
    // During a drag the event skips the base handling, so a visible slider sees the release of
    // button 0 even away from the bar.
    activate(button, pressed, x, y);
    return true;
}

void UISlider::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (!mouseRepeating)
        return;
    int mouseX = 0, mouseY = 0;
    getMouse(mouseX, mouseY);
    setFromScreenX(mouseX);
}

void UISlider::draw()
{
    if (!isVisible(false))
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getSize();
    drawQuad(barTexture, at.x, at.y + extent.y / 2.0f - 5.0f, at.x + extent.x, at.y + extent.y - 5.0f, white());
    const Vector2 notch = getNotchPosition();
    drawQuad(notchTexture, notch.x, notch.y, notch.x + notchSize.x, notch.y + notchSize.y, white());
}
