#include "ui/UIHooks.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "ui/ConditionKinds.h"
#include "ui/TextSources.h"

namespace {

UIHooks baseHooks;
UIHooks* installed = nullptr;

} // namespace

bool UIHooks::evaluateCondition(UIWidget& widget, UICondition condition)
{
    return evaluateConditionKind(widget, condition);
}

String UIHooks::getText(UIWidget& widget, UITextSource source, int intParam, const String& stringParam)
{
    return getTextSourceText(widget, source, intParam, stringParam);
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
