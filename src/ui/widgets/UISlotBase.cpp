/*
 * Gives the slot widgets their common drop, a forced use followed by letting go of the held
 * widget, and the copying of their shared fields.
 */
#include "ui/widgets/UISlotBase.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

void UISlotBase::dropHeldObject()
{
    // Without a client the entity is null, so overrides of forceUseOn must accept null.
    forceUseOn(gClient ? gClient->getHighlightedEntity() : nullptr);
    if (gUISystem)
        gUISystem->clearHeldWidget(this);
}

void UISlotBase::copySlotBaseFrom(const UISlotBase& other)
{
    copyBaseFrom(other);
    fullDisplay = other.fullDisplay;
    notifyWhenReady = other.notifyWhenReady;
    wasReady = other.wasReady;
    useSlotFlag = other.useSlotFlag;
    firstIndex = other.firstIndex;
    secondIndex = other.secondIndex;
    thirdIndex = other.thirdIndex;
}
