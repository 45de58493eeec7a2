/*
 * Shows widgets as fading icons at fixed offsets around the player on screen. initHints must run
 * first, as it makes one slot for each offset in the game rules and addHint only fills free slots.
 * updateHints then moves each slot's alpha up and down again and frees it, while drawHints paints
 * the occupied ones.
 */
#include "client/player/PlayerUseHints.h"

#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"

void PlayerUseHints::initHints()
{
    useHints.clear();
    if (!gGameRules)
        return;
    for (const Vector2& offset : gGameRules->useHintOffset) {
        UseHint hint;
        hint.offset = offset;
        useHints.push_back(hint);
    }
}

void PlayerUseHints::addHint(UIWidget* widget)
{
    if (!widget || !gUserVarSystem)
        return;
    // Hints are shown by default, as the variable is created with "1" if it does not exist yet.
    const UserVar* shown = gUserVarSystem->findOrCreate("ui_showUseHints", "1", true);
    if (shown && shown->getInt() == 0)
        return;
    // The first free slot is taken; when all are occupied the hint is dropped without replacing
    // another.
    for (UseHint& hint : useHints) {
        if (hint.widget)
            continue;
        hint.widget = widget;
        hint.alpha = 0.0f;
        hint.fadingIn = true;
        return;
    }
}

void PlayerUseHints::removeHint(UIWidget* widget)
{
    for (UseHint& hint : useHints)
        if (hint.widget == widget)
            hint.widget = nullptr;
}

void PlayerUseHints::clearHints()
{
    for (UseHint& hint : useHints)
        hint.widget = nullptr;
}

void PlayerUseHints::updateHints(float seconds)
{
    const float fadeIn = gGameRules ? gGameRules->useHintFadeInSpeed : 0.0f;
    const float fadeOut = gGameRules ? gGameRules->useHintFadeOutSpeed : 0.0f;
    for (UseHint& hint : useHints) {
        if (!hint.widget)
            continue;
        if (hint.fadingIn) {
            hint.alpha += seconds * fadeIn;
            // Reaching full alpha starts the fade out at once. At a fade-in speed of 2, that is
            // after half a second.
            if (hint.alpha > 1.0f) {
                hint.alpha = 1.0f;
                hint.fadingIn = false;
            }
        } else {
            hint.alpha -= seconds * fadeOut;
            if (hint.alpha < 0.0f) {
                hint.alpha = 0.0f;
                hint.widget = nullptr;
            }
        }
    }
}

void PlayerUseHints::drawHints(const Vector2& playerOnScreen) const
{
    if (!gClient)
        return;
    const float size = gGameRules ? gGameRules->useHintSize : 0.0f;
    ClientRenderHooks& hooks = getClientRenderHooks();
    for (const UseHint& hint : useHints) {
        if (!hint.widget)
            continue;
        const ResourceHandle* shader = gClient->getHooks().getWidgetShader(hint.widget);
        if (!shader)
            continue;
        // The offset leads to the quad's top left corner, not its centre.
        const Vector2 corner = playerOnScreen + hint.offset;
        hooks.draw2DQuad(*shader, corner.x, corner.y, corner.x + size, corner.y + size, getPaletteColor(0),
                         hint.alpha);
    }
}
