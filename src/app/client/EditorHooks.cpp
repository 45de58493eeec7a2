// The client's and the renderer's questions for the editors. The area
// editor (gEditor), while open, takes the keys and mouse buttons the
// interface left, the player has no position, and the frame draws the
// editor instead of the world; the model editor (gModelEditor) draws its
// scene after it, and the frame draws no shadows while it is open.
#include "app/client/AppRenderHooks.h"
#include "app/client/InterfaceHooks.h"
#include "tools/editors/Editor.h"
#include "tools/editors/ModelEditor.h"

bool InterfaceClientHooks::isLevelEditorOn()
{
    return gEditor && gEditor->isActive();
}

bool InterfaceClientHooks::levelEditorHandleKey(int key, bool down, bool /*repeat*/)
{
    return gEditor && gEditor->keyPress(key, down);
}

bool InterfaceClientHooks::levelEditorHandleButton(int button, bool down, int x, int y)
{
    return gEditor && gEditor->mouseButton(button, down, x, y);
}

bool AppRenderHooks::isLevelEditorActive()
{
    return gEditor && gEditor->isActive();
}

bool AppRenderHooks::isModelEditorActive() { return gModelEditor && gModelEditor->isActive(); }

void AppRenderHooks::drawEditors()
{
    if (gEditor)
        gEditor->draw();
    if (gModelEditor)
        gModelEditor->draw();
}

void AppRenderHooks::reloadEditorGroundDetail()
{
    if (gEditor)
        gEditor->reloadGroundDetail();
}
