/*
 * Shows a row of icons for the status effects of the widget's entity and answers the tool-tip for
 * the one under the mouse. Both draw and getHighlightInfo begin with refreshEffects, because the
 * records hold effect pointers they do not own; they then go through placeIcons and getIconCorner,
 * so the picture and the mouse test share one layout. iconCount bounds the records in use, and a
 * record keeps its icon between refreshes.
 */
#include "ui/widgets/UIStatusEffectIcons.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "client/player/PlayerClient.h"
#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "ui/widgets/UIStatValue.h"
#include "ui/widgets/WidgetSettings.h"

namespace {
// Only effects this long blink, and only in their last seconds.
constexpr float blinkingEffectSeconds = 30.0f;
// An effect of 60 seconds with 4 left blinks; one of 20 seconds with 4 left is drawn steadily, as
// is one that lasts forever.
constexpr float blinkSeconds = 5.0f;

} // namespace

// ---- StatusEffectData ----

StatusEffectData::~StatusEffectData()
{
    icon.clear();
}

void StatusEffectData::processDatabaseEntry(DatabaseEntry* entry)
{
    if (!entry) {
        icon.clear();
        return;
    }
    ++iconLoads;
    loadShaderResource(entry->getString("TextureName"), UIStatusEffectIcons::iconUsage, icon);
}

// The effect pointer is rewritten at each call, while the icon follows the database entry: an
// effect replaced by another with the same entry keeps the loaded icon.
void StatusEffectData::setEffect(StatusEffectClient* value)
{
    effect = value;
    if (!value) {
        clear();
        return;
    }
    setDatabaseEntry(value->getDatabaseEntry());
}

void StatusEffectData::clear()
{
    effect = nullptr;
    clearDatabaseEntry();
    icon.clear();
}

// ---- UIStatusEffectIcons ----

void UIStatusEffectIcons::copyStatusEffectIconsFrom(const UIStatusEffectIcons& other)
{
    copyBaseFrom(other);
    iconOffset = other.iconOffset;
    iconSize = other.iconSize;
    enhancementsOnly = other.enhancementsOnly;
}

bool UIStatusEffectIcons::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("iconOffset") == 0) {
        iconOffset = tokens.readVector2();
        return false;
    }
    if (keyword.compareNoCase("iconSize") == 0) {
        iconSize = tokens.readVector2();
        return false;
    }
    if (keyword.compareNoCase("enhancementsOnly") == 0) {
        enhancementsOnly = tokens.readBool(false);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIStatusEffectIcons::addedToMenu()
{
    // The layout follows the widget's height.
    const float h = getSize().y;
    // A height of 32 gives icons of 32 by 32 whose corners are 34 apart, leaving a gap of 2. A
    // size or offset read earlier by parseParm is replaced.
    iconSize = Vector2(h, h);
    iconOffset = Vector2(h + 2.0f, 0.0f);
}

void UIStatusEffectIcons::refreshEffects()
{
    EntityClient* entity = getEntityClient();
    // An undiscovered entity shows no effects. The whole array is cleared, not just the records in
    // use, so none keeps a pointer to an effect of the entity shown before.
    if (!entity || entity->isFlagSet(EntityFlagBitUndiscovered)) {
        for (StatusEffectData& record : records)
            record.clear();
        iconCount = 0;
        return;
    }
    Array<StatusEffectClient*> list;
    entity->getShownStatusEffects(list);
    const int listed = static_cast<int>(list.size());
    // Matching effects are packed from record 0. At most maxIcons entries are examined, so
    // iconCount stays within the array; records from iconCount on are left as they were and must
    // not be read.
    if (enhancementsOnly) {
        iconCount = 0;
        for (int i = 0; i < maxIcons && i < listed; ++i)
            if (list[i]->getDatabaseEntryType() == DbTypeMonsterEnhancement)
                records[iconCount++].setEffect(list[i]);
        return;
    }
    iconCount = std::min(listed, maxIcons);
    // Places past the count get null, which drops their effect and icon.
    for (int i = 0; i < maxIcons; ++i)
        records[i].setEffect(i < iconCount ? list[i] : nullptr);
}

Array<UIStatusEffectIcons::Placed> UIStatusEffectIcons::placeIcons()
{
    Array<Placed> out;
    int place = -1;
    for (int i = 0; i < iconCount; ++i) {
        const StatusEffectClient* effect = records[i].effect;
        // A hidden effect takes no place: if the second of three hides its icon, the result holds
        // records 0 and 2 at places 0 and 1. This is why record and place are kept apart.
        if (!effect || effect->settings.hideIcon)
            continue;
        ++place;
        // The place counts while an icon blinks off, so the row stays put.
        const bool drawn = effect->forever || effect->totalTime < blinkingEffectSeconds ||
                           effect->getTimeLeft() > blinkSeconds || widgetsettings::isBlinkOn(0.5f);
        out.push_back({i, place, drawn});
    }
    return out;
}

Vector2 UIStatusEffectIcons::getIconCorner(int place) const
{
    return getScreenPosition(false) + iconOffset * static_cast<float>(place);
}

void UIStatusEffectIcons::draw()
{
    if (!isVisible(false))
        return;
    refreshEffects();
    GraphicsRenderer* renderer = graphicsRenderer();
    for (const Placed& placed : placeIcons()) {
        const ResourceHandle& icon = records[placed.record].icon;
        // A place without a loaded icon stays empty; the icons after it do not move up.
        if (!placed.drawn || icon.isEmpty() || !renderer)
            continue;
        const Vector2 corner = getIconCorner(placed.place);
        const Vector2 far = corner + iconSize;
        renderer->draw2D().draw2DQuad(icon, corner.x, corner.y, far.x, far.y, settings.color, 1.0f, false, false,
                                      false, false);
    }
}

bool UIStatusEffectIcons::getHighlightInfo(int x, int y, String& text, String&)
{
    refreshEffects();
    const StatusEffectClient* hit = nullptr;
    for (const Placed& placed : placeIcons()) {
        const Vector2 corner = getIconCorner(placed.place);
        const int left = static_cast<int>(corner.x);
        const int top = static_cast<int>(corner.y);
        const int right = static_cast<int>(corner.x + iconSize.x);
        const int bottom = static_cast<int>(corner.y + iconSize.y);
        // The drawn flag is not tested, so an icon that is blinked off still answers the mouse.
        // The edges count as inside on both sides, and where two icons touch the earlier place
        // wins.
        if (x >= left && x <= right && y >= top && y <= bottom) {
            hit = records[placed.record].effect;
            break;
        }
    }
    if (!hit)
        return false;
    EntityClient* entity = getEntityClient();
    text = LocalizationSystem::makeKey(hit->name) + "\n" +
           hit->getDescription(entity ? entity->getCharacterClass() : nullptr);
    const PlayerClient* player = statLocalPlayer();
    // Hunger is given as its distance from the maximum: 30 with a maximum of 100 passes -70. It is
    // the local player's hunger, whichever entity the widget shows.
    if (hit->settings.showHunger && player && gGameRules)
        text += LocalizationSystem::makeKey("HungerPrint", "%d", player->stats.get(StatHunger) - gGameRules->maxHunger);
    return true;
}
