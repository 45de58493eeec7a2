#include "ui/UIHooks.h"

#include "client/Client.h"
#include "client/Systems.h"

namespace {

UIHooks baseHooks;
UIHooks* installed = nullptr;

} // namespace

bool UIHooks::evaluateCondition(const UIWidget& widget, UICondition condition)
{
    (void)widget;
    return condition == UICondition::AlwaysTrue;
}

String UIHooks::getText(const UIWidget& widget, UITextSource source, int intParam, const String& stringParam)
{
    (void)widget, (void)source, (void)intParam, (void)stringParam;
    return String();
}

bool UIHooks::isGameStarted()
{
    return gClient && gClient->isGameStarted();
}

bool UIHooks::isGamePaused()
{
    return gClient && gClient->isGamePaused();
}

int UIHooks::getPlayerEntityIndex()
{
    return gClient ? gClient->getPlayerEntityIndex() : -1;
}

void setUIHooks(UIHooks* hooks)
{
    installed = hooks;
}

UIHooks& getUIHooks()
{
    return installed ? *installed : baseHooks;
}
