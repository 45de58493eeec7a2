/*
 * Answers questions about the client's copy of the world for the interface, reading the game
 * object's state without changing it. Level owners are bit masks with one bit per covenant index,
 * and the counts, name colours, jump gate prices and gate hints all derive from them. Planet
 * status lines come from a table and are filtered by the treaty with the targeted planet's
 * covenant. Entity names and titles are assembled from fallbacks and a fixed precedence. The one
 * thing kept between calls is the list of entities that use a map shader, rebuilt when the server
 * frame changes.
 */
#include "client/game/WorldQueries.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Time.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/World.h"

namespace {

using L = LocalizationSystem;

// Coloured pieces of text end by switching back to this colour. The literal code in classified()
// spells out the same number, so the two must change together.
const int plainColor = 145;

// ---- Planet status lines ----

enum class StatusForm { Whole, Decimals, SignedDecimals, Seconds };
// ByFoodNeeded colours by food rate minus food needed instead of by the line's own value.
enum class StatusColor { BySign, ByFoodNeeded, None };

struct StatusLine {
    float (*value)(const PlanetStatus&);
    // Treaties (of the planet's covenant toward the player's) that show it.
    bool (*shown)(int treaty);
    StatusForm form;
    StatusColor color;
};

bool shownToPacts(int treaty)
{
    // The narrowest of the nested filters: whatever is shown to pacts is also shown by the three
    // below.
    return treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance;
}
bool shownFromNonAggression(int treaty)
{
    return treaty == CovenantTreatyNonAggressionPact || shownToPacts(treaty);
}
bool shownUnlessAtWar(int treaty)
{
    return treaty != CovenantTreatyWar;
}
bool shownAlways(int)
{
    return true;
}

// The line number a caller asks for is the index into this table, so moving a row changes what
// that line shows. Stocks and the food need take a pact, the other rates except population open at
// non-aggression, and population is hidden only at war.
const StatusLine statusLines[] = {
    {[](const PlanetStatus& s) { return static_cast<float>(s.storageFood); }, shownToPacts, StatusForm::Whole,
     StatusColor::BySign},
    {[](const PlanetStatus& s) { return static_cast<float>(s.storageMinerals); }, shownToPacts,
     StatusForm::Whole, StatusColor::BySign},
    {[](const PlanetStatus& s) { return s.rateFood; }, shownFromNonAggression, StatusForm::Decimals,
     StatusColor::ByFoodNeeded},
    {[](const PlanetStatus& s) { return s.rateFoodNeeded; }, shownToPacts, StatusForm::Decimals,
     StatusColor::ByFoodNeeded},
    {[](const PlanetStatus& s) { return s.rateMinerals; }, shownFromNonAggression, StatusForm::Decimals,
     StatusColor::BySign},
    {[](const PlanetStatus& s) { return s.rateTechnology; }, shownFromNonAggression, StatusForm::Decimals,
     StatusColor::BySign},
    {[](const PlanetStatus& s) { return s.rateMoney; }, shownFromNonAggression, StatusForm::Decimals,
     StatusColor::BySign},
    {[](const PlanetStatus& s) { return s.ratePopulation; }, shownUnlessAtWar, StatusForm::SignedDecimals,
     StatusColor::BySign},
    {[](const PlanetStatus& s) { return s.ninth; }, shownAlways, StatusForm::Decimals, StatusColor::BySign},
    {[](const PlanetStatus& s) { return s.shipTime; }, shownAlways, StatusForm::Seconds, StatusColor::None},
};
const int statusLineCount = static_cast<int>(sizeof(statusLines) / sizeof(statusLines[0]));

String classified()
{
    return "^c005$$PlanetStatusClassified$$^c145";
}

String colorBySign(float value)
{
    // Only the opening code is returned; the caller appends the value and the switch back to the
    // plain colour.
    return value > 0.0f ? "^c002" : value < 0.0f ? "^c001" : "^c005";
}

// 1 above 1; else the fewest decimals (up to 3) that show the value.
int decimalsFor(float value)
{
    const float size = std::fabs(value);
    if (size > 1.0f)
        return 1;
    // The limit falls to 0.1, 0.01 and 0.001. A value of 0.25 passes the first and gets one
    // decimal; 0.03 passes the second and gets two. 0.0004 passes none and falls back to one
    // decimal, shown as 0.0.
    float limit = 1.0f;
    for (int decimals = 1; decimals <= 3; ++decimals) {
        limit *= 0.1f;
        if (size > limit)
            return decimals;
    }
    return 1;
}

} // namespace

// ---- Level owners ----

int WorldQueries::ownerMask(int level) const
{
    // A level outside the list counts as unowned, so callers need no range check of their own.
    if (level < 0 || level >= static_cast<int>(game.levelOwners.size()))
        return 0;
    return game.levelOwners[static_cast<size_t>(level)];
}

bool WorldQueries::knowsPlayer(const CovenantBase* covenant) const
{
    return game.hasMetPlayer(covenant);
}

int WorldQueries::countLevelOwners(int level, bool knownOnly) const
{
    const int mask = ownerMask(level);
    int count = 0;
    // A mask of 5 has bits 0 and 2 set and counts two owners; with knownOnly, an owner that has
    // not met the player is left out.
    for (int bit = 0; bit < ownerBits && mask != 0; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        if (knownOnly && !knowsPlayer(game.getCovenant(bit, false)))
            continue;
        ++count;
    }
    return count;
}

bool WorldQueries::ownsLevel(int covenant, int level) const
{
    // The range check also keeps the shift below within the owner bits.
    if (covenant < 0 || covenant >= ownerBits || !game.getCovenant(covenant, false))
        return false;
    return (ownerMask(level) & (1 << covenant)) != 0;
}

void WorldQueries::colorByLevelOwners(int level, String& text) const
{
    if (ownerMask(level) == 0 || text.empty())
        return;
    // Only owners that have met the player give a colour; if there are none, the text stays as it
    // was.
    const int owners = countLevelOwners(level, true);
    if (owners == 0)
        return;
    const int mask = ownerMask(level);
    auto isKnownOwner = [&](int bit) {
        return (mask & (1 << bit)) != 0 && knowsPlayer(game.getCovenant(bit, false));
    };
    const size_t length = text.size();
    // Ten characters and three owners give pieces of 3, 3, 3 and a remainder of 1. With fewer
    // characters than owners each piece is one character, and the last owners get none.
    const size_t pieceLength = std::max<size_t>(length / static_cast<size_t>(owners), 1);
    String out;
    int covenant = 0;
    // The step past the covenant just used makes the next search find the following owner.
    for (size_t copied = 0; copied < length; copied += pieceLength, ++covenant) {
        // A piece beyond the owners ends its search at the last owner bit;
        // past that the piece has no covenant's colour.
        while (covenant < ownerBits - 1 && !isKnownOwner(covenant))
            ++covenant;
        const CovenantClient* mirror = covenant < ownerBits ? game.getCovenant(covenant, false) : nullptr;
        out += getColorCode(mirror ? mirror->getColor() : 0);
        out += text.substr(copied, pieceLength);
        out += getColorCode(plainColor);
    }
    text = out;
}

int WorldQueries::getJumpGatePrice(int level) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    // The gate the player is bound to costs nothing, and 0 is also the answer when the price
    // cannot be worked out.
    if (!player || !gGameRules || level < 0 || level >= static_cast<int>(game.levelOwners.size()) ||
        level == player->boundGateLevel)
        return 0;
    const int monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(level) : 1;
    // Every owner counts here, met or not, because the count goes into each owner's share.
    const int owners = countLevelOwners(level, false);
    // An unowned level is priced as a single share under the relation set for empty systems.
    if (owners == 0)
        return static_cast<int>(std::ceil(
            gGameRules->getJumpGatePriceShare(gGameRules->relationForJumpGateEmptySystem, monsterLevel, 1)));
    const int own = game.getPlayerCovenantIndex();
    const int mask = ownerMask(level);
    const int last = std::min(static_cast<int>(game.covenants.size()), ownerBits);
    float price = 0.0f;
    for (int bit = 0; bit < last; ++bit) {
        const CovenantClient* owner = game.getCovenant(bit, false);
        if (owner && (mask & (1 << bit)))
            price += gGameRules->getJumpGatePriceShare(owner->getRelation(own), monsterLevel, owners);
    }
    // Rounded up once, after the sum: three shares of 3.4 make 10.2 and cost 11, where rounding
    // each would give 12.
    return static_cast<int>(std::ceil(price));
}

bool WorldQueries::isJumpGateDestination(int level) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player || !player->isLevelDiscovered(level))
        return false;
    // The bound gate stays a destination even when its level has no owner.
    return countLevelOwners(level, false) > 0 || level == player->boundGateLevel;
}

void WorldQueries::appendJumpGateHint(int level, String& text) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    // Hints are for undiscovered levels only, the very ones that cannot be a destination yet.
    if (!player || player->isLevelDiscovered(level))
        return;
    const int mask = ownerMask(level);
    if (mask == 0)
        return;
    const CovenantBase* own = game.getCovenant(player->getCovenantIndex());
    bool first = true;
    for (int bit = 0; bit < ownerBits; ++bit) {
        const CovenantClient* owner = game.getCovenant(bit, false);
        // An owner that has not met the player's covenant is left out; when the player has no
        // covenant, this test is skipped and each existing owner is listed.
        if (!(mask & (1 << bit)) || !owner || (own && !owner->hasMet(own)))
            continue;
        // Together with the break before each hint, this leaves a blank line between the earlier
        // text and the first hint.
        if (first)
            text += "\n";
        first = false;
        text += "\n" + L::makeKey("JumpGateActivationHint", "%s", game.getCovenantName(bit).c_str());
    }
}

// ---- The world map ----

ResourceHandle WorldQueries::getMapShaderAt(int level, int column, int row)
{
    if (!gGameRules)
        return ResourceHandle();
    const int snapshot = gClient ? gClient->lastServerFrame : -1;
    // Scanning the entity table for each map tile would be costly, so the list is kept for one
    // server frame. Without a client the stamp stays -1 and the list is rebuilt at each call.
    if (mapShaderStamp == -1 || mapShaderStamp != snapshot) {
        mapShaderEntities.clear();
        for (int i = 0; i < GameClient::firstLocalEntity; ++i) {
            const EntityClient* entity = game.entityTable.getEntity(i);
            if (entity && entity->usesMapShader())
                mapShaderEntities.push_back(i);
        }
        mapShaderStamp = snapshot;
    }
    // With a tile size of 64 and a grid size of 32, column 3 lies at 224.
    const Position point(level, Vector2(column * gGameRules->tileSize + gGameRules->gridSize,
                                        row * gGameRules->tileSize + gGameRules->gridSize));
    for (int number : mapShaderEntities) {
        const EntityClient* entity = game.entityTable.getEntity(number);
        // The entity is looked up again, as it may have left the table since the list was built.
        if (!entity || !(entity->getPosition().getDistanceTo(point) < mapShaderReach))
            continue;
        // The first entity within reach in table order decides, not the nearest one.
        if (entity->useDefaultMapShader)
            return gWorld ? gWorld->getLevelMapShader(level) : ResourceHandle();
        return entity->mapShader;
    }
    return ResourceHandle();
}

void WorldQueries::forgetMapShaders()
{
    // A stamp of -1 forces a rebuild at the next lookup, even within the same server frame.
    mapShaderStamp = -1;
    mapShaderEntities.clear();
}

// ---- Texts ----

int WorldQueries::getTargetTreaty() const
{
    const PlayerClient* player = PlayerClient::getLocal();
    EntityClient* target = player ? player->getTarget(false) : nullptr;
    // Without a targeted planet, or one whose covenant is found, the treaty is none. The status
    // lines limited to pacts or non-aggression then read as classified.
    if (!target || !target->isPlanet())
        return CovenantTreatyNone;
    const CovenantClient* covenant = game.getCovenant(target->getCovenantIndex(), false);
    if (!covenant)
        return CovenantTreatyNone;
    // The treaty is asked of the planet's covenant toward the player's, the direction the table's
    // filters expect.
    return covenant->getTreaty(game.getPlayerCovenantIndex());
}

String WorldQueries::getPlanetStatusText(int line) const
{
    if (line < 0 || line >= statusLineCount)
        return classified();
    const StatusLine& row = statusLines[line];
    const PlanetStatus& status = game.serverReports().getPlanetStatus();
    const float value = row.value(status);
    if (!row.shown(getTargetTreaty()))
        return classified();
    switch (row.form) {
    case StatusForm::Seconds:
        // A negative time is shown as classified even though the line itself is open to everyone.
        // This form also returns before any colour is chosen.
        return value >= 0.0f ? formatSeconds(value, true, 0.0f, 0.0f) : classified();
    case StatusForm::Whole:
        return colorBySign(value) + formatString("%d", static_cast<int>(value)) + getColorCode(plainColor);
    default:
        break;
    }
    String color = colorBySign(value);
    // A food rate of 3 against a need of 5 gives -2, so both food lines take the negative colour
    // although their own values are positive.
    if (row.color == StatusColor::ByFoodNeeded)
        color = colorBySign(status.rateFood - status.rateFoodNeeded);
    // The asterisk takes the number of decimals: a population rate of 0.03 becomes "+0.03".
    const char* format = row.form == StatusForm::SignedDecimals ? "%+.*f" : "%.*f";
    return color + formatString(format, decimalsFor(value), static_cast<double>(value)) + getColorCode(plainColor);
}

void WorldQueries::appendEntityNameAndTitle(const EntityClient* entity, String& text, bool withName,
                                            bool withTitle) const
{
    if (!entity)
        return;
    if (withName) {
        // The entity's own name comes first, then its database entry's, then its character
        // class's. The name found is also handed to the monster title below.
        String name = entity->getEntityName();
        if (name.empty() && entity->getDatabaseEntry())
            name = entity->getDatabaseEntry()->getString("Name");
        if (name.empty() && entity->characterClass && entity->characterClass->getDatabaseEntry())
            name = entity->characterClass->getDatabaseEntry()->getString("PlayerName");
        text += name;
        if (entity->npcGhost)
            text += "$$NPCsGhost$$";
        // The title starts with its rank colour, which would replace the
        // name: it is built apart and follows the name.
        const bool ranked = entity->monsterRarity != MonsterRarityNormal && gGameRules;
        // Kept to measure the title: one no longer than its colour code holds no words and is
        // dropped.
        const String rankColor = ranked ? gGameRules->getMonsterRarityColorCode(entity->monsterRarity) : String();
        String title;
        game.appendMonsterTitle(entity->monsterRarity, name, entity->isNpc, title, false, true, entity->level);
        if (title.size() > rankColor.size())
            text += " " + title + (ranked ? getColorCode(plainColor) : String());
        // The colour is padded to three digits, so colour 7 is written ^c007.
        if (const CovenantClient* covenant = game.getCovenant(entity->getCovenantIndex(), false))
            text += formatString(" ^c%03d(%s)^c%03d", covenant->getColor(), covenant->getName().c_str(), plainColor);
    }
    if (withTitle)
        appendEntityTitle(*entity, text, withName);
}

void WorldQueries::appendEntityTitle(const EntityClient& entity, String& text, bool withName) const
{
    // A title of its own wins over everything below, even for a ghost.
    if (!entity.npcTitle.empty()) {
        text += L::makeKey("NpcTitle", "%s", entity.npcTitle.c_str());
        return;
    }
    if (entity.npcGhost || entity.npcType == 5)
        return;
    // The order is the precedence: an NPC with several of these marks shows only the first, and
    // any mark hides the title of its type.
    if (entity.npcRenegade) {
        text += " $$TheRenegade$$";
    } else if (entity.npcPrisoner) {
        text += " $$ThePrisoner$$";
    } else if (entity.npcOrlsCursed) {
        text += " $$TheOrlsCursed$$";
    } else if (entity.npcThief) {
        text += " $$TheThief$$";
    } else if (entity.npcType == 0 || entity.npcType == 14) {
    } else if (entity.npcType == 4) {
        const String ending = gLocalizationSystem ? gLocalizationSystem->getRankEnding(entity.level) : String();
        const String title =
            entity.characterClass ? entity.characterClass->getNameWithSkillTrees(entity.getStats(), -1, -1) : "";
        // Level 3 with the ending "rd" gives "3rd" followed by the class name; without a class the
        // name part is empty.
        text += L::makeKey("RecruitTitle", "%d%s %s", entity.level, ending.c_str(), title.c_str());
    } else {
        const String type = "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(entity.npcType)) + "$$";
        // After a name the type is wrapped in the title key; alone it stands bare.
        text += withName ? L::makeKey("NpcTitle", "%s", type.c_str()) : type;
    }
}

// ---- The levels' resident NPCs ----

int WorldQueries::countLevelNpcs() const
{
    // Counts the types; the names are a separate list, so each getter checks the index against its
    // own list.
    return static_cast<int>(game.levelNpcTypes.size());
}

String WorldQueries::getLevelNpcName(int index) const
{
    if (index < 0 || index >= static_cast<int>(game.levelNpcNames.size()))
        return String();
    return game.levelNpcNames[static_cast<size_t>(index)];
}

int WorldQueries::getLevelNpcType(int index) const
{
    // The 0 returned here is also a type number, so a caller must bound the index by the count to
    // tell them apart.
    if (index < 0 || index >= static_cast<int>(game.levelNpcTypes.size()))
        return 0;
    return game.levelNpcTypes[static_cast<size_t>(index)];
}
