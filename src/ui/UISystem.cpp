#include "ui/UISystem.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "platform/GraphicsSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "ui/Systems.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/WidgetKinds.h"

UISystem* gUISystem = nullptr;

void UIWidgetFocus::forget(const Array<UIWidget*>& widgets)
{
    auto gone = [&widgets](UIWidget*& widget) {
        if (widget && std::find(widgets.begin(), widgets.end(), widget) != widgets.end())
            widget = nullptr;
    };
    gone(heldWidget);
    gone(keyboardFocus);
    gone(highlightedWidget);
    if (repeatWidget && std::find(widgets.begin(), widgets.end(), repeatWidget) != widgets.end()) {
        repeatWidget = nullptr;
        repeatButton = -1;
        repeatTimer = 0.0f;
        repeatCount = 0;
    }
}

UISystem::UISystem() : loader(*this)
{
    fillUIEnumNames();
}

UISystem::~UISystem()
{
    deleteRetiredMenus();
}

void UISystem::deleteRetiredMenus()
{
    const Array<UIMenu*> gone = retired;
    retired.clear();
    for (UIMenu* menu : gone)
        delete menu;
}

void UISystem::reloadMenus()
{
    if (gClient)
        gClient->clearRepeatWidget(nullptr, true);
    loadMenus(true);
}

UIMenu* UISystem::createMenu(const String& typeName)
{
    const MenuKind* kind = findMenuKind(typeName);
    return kind ? kind->create() : nullptr;
}

UIWidget* UISystem::createWidget(const String& typeName)
{
    const WidgetKind* kind = findWidgetKind(typeName);
    return kind ? kind->create() : nullptr;
}

UIWidget* UISystem::cloneWidget(UIWidget* source)
{
    return cloneWidgetByKind(source);
}

void UISystem::executeCommand(const String& line)
{
    if (gCommandSystem)
        gCommandSystem->execute(line, true, CommandOrigin::Interface);
}

void UISystem::executeCommandList(const Array<String>& lines)
{
    // A line may change the list's owner: run from a copy.
    const Array<String> copy = lines;
    for (const String& line : copy)
        executeCommand(line);
}

void UISystem::setMouseRepeatWidget(UIWidget* widget, int button)
{
    if (widget == focus.repeatWidget)
        return;
    focus.repeatTimer = 0.0f;
    focus.repeatCount = 0;
    focus.repeatWidget = widget;
    focus.repeatButton = button;
}

void UISystem::clearMouseRepeatWidget(UIWidget* widget)
{
    if (widget && widget == focus.repeatWidget)
        focus.repeatWidget = nullptr;
}

bool UISystem::isWidescreenCentered() const
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer && renderer->renderSettings().isWidescreenCentered();
}

float UISystem::getWidescreenFactor() const
{
    if (!gGraphicsSystem || gGraphicsSystem->height <= 0)
        return 1.0f;
    return static_cast<float>(gGraphicsSystem->width) / static_cast<float>(gGraphicsSystem->height) /
           1.3333334f;
}

void UISystem::forgetMenu(UIMenu* menu)
{
    if (!menu)
        return;
    stacks.forget(menu);
    const Array<UIWidget*>& widgets = menu->getWidgets();
    for (UIMenu* other : registry.getMenus()) {
        other->dropLinksTo(menu);
        for (UIWidget* widget : other->getWidgets()) {
            UIWidget*& parent = widget->settings.parentWidget;
            if (parent && std::find(widgets.begin(), widgets.end(), parent) != widgets.end())
                parent = nullptr;
        }
    }
    focus.forget(widgets);
    if (gClient)
        for (UIWidget* widget : widgets)
            gClient->clearRepeatWidget(widget, false);
    if (helpBottomMenu == menu)
        helpBottomMenu = nullptr, helpBottomWidget = nullptr;
    if (helpTopMenu == menu)
        helpTopMenu = nullptr, helpTopWidget = nullptr;
}
