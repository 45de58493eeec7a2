/*
 * Keeps a picture and tool-tip in step with one trait of a covenant. Both look the trait up afresh
 * through getTrait, so no pointer to it is held between calls.
 */
#include "ui/widgets/UICovenantTraitIcon.h"

#include "client/covenants/CovenantClient.h"
#include "rules/CovenantTrait.h"

CovenantTrait* UICovenantTraitIcon::getTrait() const
{
    if (traitSlot == -1)
        return nullptr;
    // The cast gives null both for no covenant and for one that is not a CovenantClient.
    const auto* covenant = dynamic_cast<const CovenantClient*>(getCovenant(true));
    return covenant ? covenant->getTrait(traitSlot, true) : nullptr;
}

void UICovenantTraitIcon::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    const CovenantTrait* trait = getTrait();
    const String wanted = trait ? trait->textureName : String();
    // Loaded once per change, not every frame.
    if (wanted == settings.textureName)
        return;
    // A trait that has gone away must also remove its old picture.
    if (wanted.empty())
        clearTexture();
    else
        setTexture(wanted);
}

bool UICovenantTraitIcon::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    (void)x, (void)y, (void)secondText;
    const CovenantTrait* trait = getTrait();
    // Without a trait the tool-tip is refused and text stays untouched.
    if (!trait)
        return false;
    text = trait->name;
    if (!trait->desc.empty())
        text += "\n" + trait->desc;
    return true;
}
