/*
 * Decides which mouse cursor fits the moment and gets it on screen, either through the platform or
 * as a textured quad. drawCursor() leads: it draws a held widget in place of the cursor, or else
 * takes a kind from chooseCursor(), requests it from the render settings and draws the image if
 * the platform does not. The render settings hold the current kind, which setBusy() also changes
 * and isBusy() reads. The last image loaded is kept between draws.
 */
#include "ui/UICursor.h"

#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "render/ShaderLoading.h"
#include "render/TextureUsage.h"
#include "ui/UIHooks.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIHelp.h"

int cursorForInteraction(int interaction)
{
    switch (interaction) {
    case 2:
        return 2;
    case 10:
    case 11:
    case 23:
        return 3;
    case 12:
    case 13:
    case 14:
    case 15:
    case 18:
    case 19:
    case 20:
    case 21:
        return 4;
    case 5:
    case 7:
    case 8:
    case 9:
    case 22:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
        return UICursor::Talk;
    default:
        return UICursor::Normal;
    }
}

// The tests run from strongest to weakest: a held widget, the world map, a mode's own cursor, then
// widgets and full-screen menus. Only when none applies does the interaction with the world
// decide, so a widget covers whatever lies behind it.
int UICursor::chooseCursor()
{
    UIHooks& hooks = getUIHooks();
    // An item label under the mouse stands for its entity.
    EntityClient* labelled = nullptr;
    if (auto* help = dynamic_cast<UIHelp*>(ui.helpBottomWidget)) {
        int mouseX = 0, mouseY = 0;
        if (gInputSystem)
            gInputSystem->getMousePosition(mouseX, mouseY);
        labelled = help->getLabelledEntityAt(mouseX, mouseY);
    }
    const int interaction = labelled ? hooks.getInteractionOf(labelled) : hooks.getHoveredInteraction();
    if (ui.getHeldWidget())
        return None;
    if (hooks.isWorldMapShown())
        return hooks.isWorldMapDragging() ? Grabbed : Normal;
    // A mode cursor of 0 means that no mode claims the cursor.
    if (const int mode = hooks.getModeCursor())
        return mode;
    if (ui.getWidgetUnderMouse(false) || ui.isFullScreenMenuVisible())
        return Normal;
    return cursorForInteraction(interaction);
}

// The Talk image is centred on the mouse point; the other kinds have their top left corner there.
void UICursor::imageCorner(int kind, float x, float y, float& left, float& top)
{
    const float offset = kind == Talk ? -0.5f * ImageSize : 0.0f;
    left = x + offset;
    top = y + offset;
}

void UICursor::requestCursor(int kind)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->renderSettings().setCursor(kind, true);
}

// Borrows the widget for one draw: its placement is saved, changed and put back afterwards. It is
// centred on the mouse, so a 40 by 20 widget at (100, 50) is placed at (80, 40). The menu and
// offset are cleared because either could shift it away from the mouse. The caller must have
// checked that a widget is held.
void UICursor::drawHeldWidget(float x, float y)
{
    UIWidget* held = ui.getHeldWidget();
    const Vector2 position = held->settings.position;
    UIMenu* menu = held->getMenu();
    const bool partial = held->settings.partiallyIgnoreWidescreenCenter;
    const Vector2 offset = held->settings.offset;
    const Vector2 size = held->getSize();
    held->settings.position = Vector2(x - 0.5f * size.x, y - 0.5f * size.y);
    held->setMenu(nullptr);
    held->drawnAsHeld = true;
    held->settings.partiallyIgnoreWidescreenCenter = false;
    held->settings.offset = Vector2(0.0f, 0.0f);
    held->draw();
    held->settings.position = position;
    held->setMenu(menu);
    held->drawnAsHeld = false;
    held->settings.partiallyIgnoreWidescreenCenter = partial;
    held->settings.offset = offset;
}

void UICursor::drawCursor()
{
    int mouseX = 0, mouseY = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(mouseX, mouseY);
    const float x = static_cast<float>(mouseX);
    const float y = static_cast<float>(mouseY);
    if (ui.getHeldWidget()) {
        drawHeldWidget(x, y);
        requestCursor(None);
        return;
    }
    const int kind = chooseCursor();
    requestCursor(kind);
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    // The busy cursor may outlast the request: draw what the platform shows.
    const int shown = renderer->renderSettings().getCursorKind();
    // The platform draws this kind itself, so a quad would show a second cursor.
    if (ui.getHardwareCursor() && gGraphicsSystem && gGraphicsSystem->supportsHardwareCursor(shown))
        return;
    const char* name = GraphicsSystem::cursorTextureName(shown);
    if (!name)
        return;
    // The texture is loaded again only when the kind changes or no image is held, not on every
    // draw.
    if (shown != imageKind || image.isEmpty()) {
        loadShaderResource(name, int(TextureUsage::Interface), image);
        imageKind = shown;
    }
    float left = 0.0f, top = 0.0f;
    imageCorner(shown, x, y, left, top);
    renderer->draw2D().draw2DQuad(image, left, top, left + ImageSize, top + ImageSize, getPaletteColor(0), 1.0f, true,
                                  false, false, false);
}

void UICursor::setBusy(bool withLoadingScreen)
{
    if (withLoadingScreen) {
        getUIHooks().drawLoadingScreen();
        getUIHooks().stopAllSounds();
    }
    // Comes after the loading screen and the sound stop, and happens with or without them.
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->renderSettings().setCursor(Busy, false);
}

bool UICursor::isBusy() const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    // Without a renderer the answer is false, even after setBusy().
    return renderer && renderer->renderSettings().getCursorKind() == Busy;
}
