// What the mirror draws over the scene in the 640x480 interface space: its
// floating combat texts, its status bars and its name label.
#include <algorithm>

#include "assets/Database.h"
#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/entities/EntityDrawSwitches.h"
#include "core/Color.h"
#include "rules/GameRules.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// The font and bar numbers are indexes for getStandardTexture, which supplies fonts and the bar
// image alike; barBackground is an index for getPaletteColor instead.
const int textFont = 3;
const int labelFont = 2;
const int barTexture = 11;
const int barBackground = 10;
// Screen y grows downwards, so this first limit keeps the newest text from starting below the
// bottom edge.
const float textLimit = 480.0f;

// Without loaded rules every value reads 0: the texts then neither rise nor fade.
float rules(float GameSystemTuning::*field)
{
    return gGameRules ? gGameRules->*field : 0.0f;
}

// The cast gives null both for no covenant and for one of another class, and either counts as not
// raiding.
bool isPlayerCovenantRaiding()
{
    auto* covenant = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
    return covenant && covenant->raiding;
}

// Health above its maximum or negative shields from a server still fill
// a bar between empty and full.
float barFraction(float current, float maximum)
{
    // An entity with no maximum shows a full bar, and the division never sees zero. Otherwise 150
    // of 100 gives 1 and -5 of 100 gives 0.
    if (maximum <= 0.0f)
        return 1.0f;
    return std::min(std::max(current / maximum, 0.0f), 1.0f);
}

struct Bar {
    float fraction = 1.0f;
    int color = 0;
};

// The background spans the whole width and must be drawn first, since the fill goes over it from
// the left. From x 100 to 140 a fraction of 0.25 fills up to 110.
void drawBar(const Bar& bar, float x1, float y1, float x2, float y2, float alpha)
{
    ClientRenderHooks& hooks = getClientRenderHooks();
    const ResourceHandle& texture = hooks.getStandardTexture(barTexture);
    hooks.draw2DQuad(texture, x1, y1, x2, y2, getPaletteColor(barBackground), alpha);
    hooks.draw2DQuad(texture, x1, y1, x1 + (x2 - x1) * bar.fraction, y2, getPaletteColor(bar.color), alpha);
}

} // namespace

void EntityClient::drawOverlays()
{
    if (!isVisibleToPlayer())
        return;
    drawDamageEvents();
    drawStatusBars();
    drawNameLabel();
}

// Walks from the newest text, at the back of the queue, to the oldest, stacking them upwards. It
// only reads the queue: think ages and removes the entries.
void EntityClient::drawDamageEvents()
{
    if (isFlagSet(flagHidden) || !gClient || damageEvents.empty())
        return;
    ClientRenderHooks& hooks = getClientRenderHooks();
    EntityDrawSwitches& switches = entityDrawSwitches();
    const float zoom = gClient->getCamera().getZoom(false);
    Vector2 anchor = gClient->worldToScreen(position, true, false);
    anchor.y -= (32.0f + hooks.getModelHeight(*this)) / zoom;

    // A raid silences damage and experience numbers only; relation texts keep their own switch.
    const bool numbersHidden = switches.hideNumbersDuringRaids.isOn() && isPlayerCovenantRaiding();
    const bool showDamage = switches.showDamageNumbers.isOn() && !numbersHidden;
    const bool showXp = switches.showXpNumbers.isOn() && !numbersHidden;
    const bool showRelation = switches.showRelationNumbers.isOn();
    const ResourceHandle& font = hooks.getStandardTexture(textFont);
    const float speed = rules(&GameSystemTuning::damageEventSpeed);
    const float fadeTime = rules(&GameSystemTuning::damageEventFadeTime);

    float limit = textLimit;
    for (auto event = damageEvents.rbegin(); event != damageEvents.rend(); ++event) {
        const int kind = event->kind;
        // Kinds 3, 4 and 5 have no switch and are drawn regardless. A skipped text leaves the
        // limit alone, so it makes no gap in the stack.
        if (((kind == 0 || kind == 1) && !showDamage) || (kind == 2 && !showXp) ||
            ((kind == 6 || kind == 7) && !showRelation))
            continue;
        const float rising = anchor.y - event->age * speed;
        // Must pick the same lifetime as damageEventLifetime, by which think removes texts;
        // otherwise they would vanish before the fade ends or linger after it.
        const float lifetime = kind == 6 || kind == 7 ? rules(&GameSystemTuning::relationEventMaxTime)
                                                      : rules(&GameSystemTuning::damageEventMaxTime);
        const float fadeStart = lifetime - fadeTime;
        float alpha = 1.0f;
        // With a lifetime of 2 and a fade time of 0.5, the fade starts at 1.5 and an age of 1.75
        // gives alpha 0.5. Think removes from the front only, so an expired text can wait behind a
        // longer-lived one; the zero case keeps alpha from going negative.
        if (event->age > fadeStart && lifetime - fadeStart > 0.0f)
            alpha = event->age >= lifetime ? 0.0f : 1.0f - (event->age - fadeStart) / (lifetime - fadeStart);
        // Older texts never overlap newer ones, even when they rose less.
        const float y = std::min(rising, limit);
        // A text placed at 200 with height 12 lets the next older one start no lower than 190.
        limit = y - hooks.getTextHeight(font, event->text) + 2.0f;
        hooks.drawText(font, event->text, anchor.x, y, getPaletteColor(getDamageEventColor(kind)), alpha,
                       true);
    }
}

// The order of the tests matters: a player in the viewer's covenant gets the player colours. Kinds
// 3 and 6 count as gains for players only.
int EntityClient::getDamageEventColor(int kind) const
{
    const bool gain = kind == 1 || kind == 2;
    if (isOwnEntity() || isOtherPlayerEntity())
        return gain || kind == 3 || kind == 6 ? 2 : 1;
    if (isInPlayerCovenant() || (isNpc && !isAttackable(false)))
        return gain ? 57 : 91;
    return gain ? 5 : 0;
}

void EntityClient::drawStatusBars()
{
    EntityDrawSwitches& switches = entityDrawSwitches();
    if (!gClient || !switches.inGameHealthBars.isOn())
        return;
    const bool own = isOwnEntity();
    const bool human = own || isOtherPlayerEntity();
    // A door gets bars only while it is solid and not attached to anything.
    if (!own && getDatabaseEntryType() == DbTypeDoor && (!solid || attachedTo != -1))
        return;
    const bool repair = needsRepair();
    // The player's own entity skips the alpha and flag tests; others must be visible enough and
    // either damaged or a player.
    const bool health =
        own || (getAlpha() >= 0.4f && !isHidden() && !isFlagSet(flagNoDamage) && (repair || human));
    const bool showShields = maxShields > 0 && (repair || human);
    const bool showArmor = maxArmorPlating > 0 && (repair || human);
    const bool showPower = human;
    // startTimer sets the elapsed time to 0, so the bar first shows after think has advanced it.
    const bool showTimer = timerElapsed > 0.0f && timerDuration > 0.0f && timerElapsed < timerDuration;
    if (!health && !showShields && !showArmor && !showPower && !showTimer)
        return;
    // This switch removes every row for players, including power and the timer.
    if (human && !switches.playerHealthBar.isOn())
        return;

    // The health colour.
    const bool friendly = isInPlayerCovenant() || human;
    const CovenantBase* covenant = getOwnCovenant();
    const CovenantBase* playerCovenant =
        getEntityClientHost().getCovenant(getEntityClientHost().getPlayerCovenantIndex());
    int healthColor;
    // The first match wins, so the renegade, thief, prisoner and cursed flags outrank a covenant
    // that is not hostile. Shields and armour reuse this colour on entities that are not friendly.
    if (friendly)
        healthColor = 2;
    else if (npcRenegade || npcThief || npcPrisoner || npcOrlsCursed)
        healthColor = 1;
    else if (isNpc && !covenant)
        healthColor = isAttackable(false) ? 1 : 5;
    else if (covenant && !covenant->isEnemy(playerCovenant))
        healthColor = 6;
    else if (isPet())
        healthColor = 2;
    else if (isUsable() || (hasQuestForPlayer() && !getQuestionQuest()))
        healthColor = 5;
    else
        healthColor = isAttackable(false) ? 1 : 5;

    ClientHooks& interface = gClient->getHooks();
    const float zoom = gClient->getCamera().getZoom(false);
    const float width = interface.getHealthBarWidth() / zoom;
    const float barHeight = interface.getHealthBarHeight() / zoom;
    // Only the bar height is divided by zoom, not the spacing: height 6 at zoom 2 with spacing 2
    // gives rows 5 apart.
    const float row = barHeight + interface.getHealthBarSpacing();
    Position3 above(position);
    above.z = getClientRenderHooks().getModelHeight(*this) + 22.0f / zoom;
    const Vector2 centre = gClient->worldToScreen3D(above, true);
    const float left = centre.x - width * 0.5f;
    const float right = centre.x + width * 0.5f;
    const float top = centre.y - barHeight * 0.5f;
    const float alpha = getAlpha();

    drawBar({barFraction(float(getHealth()), float(getMaxHealth())), healthColor}, left, top, right,
            top + barHeight, alpha);
    if (showShields)
        drawBar({barFraction(float(shields), float(maxShields)), friendly ? 3 : healthColor}, left, top - row,
                right, top - row + barHeight, alpha);
    // Armour keeps the second row up even when no shield bar is drawn below it.
    if (showArmor)
        drawBar({barFraction(float(armorPlating), float(maxArmorPlating)), friendly ? 4 : healthColor}, left,
                top - 2.0f * row, right, top - 2.0f * row + barHeight, alpha);
    // Power and the timer share the row below, side by side when both show.
    const float middle = showPower && showTimer ? centre.x : right;
    if (showPower)
        drawBar({barFraction(float(power), float(maxPower)), 5}, left, top + row, middle,
                top + row + barHeight, alpha);
    // With left 80 and right 120, power takes 80 to 100 and the timer 100 to 120; without power
    // the timer gets the full width.
    if (showTimer)
        drawBar({barFraction(timerElapsed, timerDuration), 0}, showPower ? middle : left, top + row, right,
                top + row + barHeight, alpha);
}

void EntityClient::drawNameLabel()
{
    if (!gClient || isOwnEntity() || !entityDrawSwitches().showPlayerNames.isOn())
        return;
    // Planets count as shown here but take the same tooltip arguments as players below.
    const bool shownNpc = isNpc && (isVendor || (npcType >= 1 && npcType <= 3) || isPlanet());
    if (!isOtherPlayerEntity() && !shownNpc)
        return;
    const String text = isNpc && !isPlanet() ? getTooltipText(true, false, true, false)
                                             : getTooltipText(true, true, false, false);
    ClientRenderHooks& hooks = getClientRenderHooks();
    const ResourceHandle& font = hooks.getStandardTexture(labelFont);
    Vector2 anchor = gClient->worldToScreen(position, true, false);
    // The net lift is 22 plus the model height, the same at every zoom.
    anchor.y -= 32.0f + hooks.getModelHeight(*this) - 10.0f;
    // Its bottom at the anchor.
    hooks.drawText(font, text, anchor.x, anchor.y - hooks.getTextHeight(font, text), getPaletteColor(0), 1.0f,
                   true);
}
