// The text shown for an entity under the mouse, on the maps and in name
// labels: markup of localization keys ("$$Key$$"), tokens, colour codes and
// new lines, translated when drawn. One row per kind of entry; everything
// else is told apart by its use flags.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Money.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "shared/World.h"

namespace entity_tooltip {

// Colour codes are plain text inside the string, so whatever appends this must append colourClose
// before it returns, or the hint colour runs on into the text that follows.
const char* const hintsOpen = "^c008";
const char* const colourClose = "^c145";

// Built once per call by getTooltipText and passed to the piece that writes the text. It holds
// references to the entity and its entry, so it must not outlive that call. brief drops
// descriptions and hints; tips is the user's switch for the mouse hints.
struct Context {
    const EntityClient& entity;
    const DatabaseEntry& entry;
    bool brief;
    bool anyKind;
    bool label;
    bool near;
    bool tips;
};

bool simpleTips()
{
    // Hints count as switched on while there is no variable store. With a store, the variable is
    // asked for with "1" as its starting text, and any value but zero means on.
    if (!gUserVarSystem)
        return true;
    const UserVar* var = gUserVarSystem->findOrCreate("ui_showSimpleTips", "1", true);
    return !var || var->getInt() != 0;
}

PlayerClient* localPlayer()
{
    return PlayerClient::getLocal();
}

String levelName(int level)
{
    return gWorld ? gWorld->getLevelName(level) : String();
}

bool townIsFirstLevel()
{
    // Without rules the answer is false, and gate() then treats level 0 like any other level.
    return gGameRules && gGameRules->townIsFirstLevel;
}

bool isLevelMapped(int level)
{
    // Without a client no level counts as mapped, so a gate that hides unknown destinations shows
    // "?".
    return gClient && gClient->getHooks().isLevelMapped(level);
}

bool openingScreen()
{
    return gClient && gClient->isOpeningScreenRunning();
}

void appendPickUpLines(const Context& c, String& text)
{
    if (c.brief || !c.tips)
        return;
    text += hintsOpen;
    text += "\n$$LeftClickToPickUp$$";
    text += "\n$$HoldDownAltToSeeAllItemsOnGround$$";
    text += colourClose;
}

// One base link for Set and Unique, two for Artifact, three for Legendary.
const DatabaseEntry* qualityEntry(const DatabaseEntry& item, int rarity)
{
    // Rarity 5 and 6 take one step, 7 takes 7 - 5 = 2 and 8 takes three. The result is null when
    // the chain ends before the last step, so the caller has to test it.
    const int steps = rarity <= 6 ? 1 : rarity - 5;
    const DatabaseEntry* at = &item;
    for (int i = 0; i < steps && at; ++i)
        at = at->getBase();
    return at;
}

void groundItem(const Context& c, String& text)
{
    const EntityClient& e = c.entity;
    // The colour code has to come first, since it tints the name, version and identified mark up
    // to the colourClose below. The cast is there because the context holds the entry as const and
    // the rules take a plain pointer.
    text = gGameRules ? gGameRules->getItemColorCode(e.itemRarity, e.itemType, const_cast<DatabaseEntry*>(&c.entry))
                      : String();
    if (e.itemRarity >= 5 && e.itemRarity <= 8) {
        // The named entry of a rare item lies further up its base links;
        // a chain that ends first names nothing.
        const DatabaseEntry* named = qualityEntry(c.entry, e.itemRarity);
        // A named entry with an empty "Name" falls back to the item's own name.
        if (named)
            text += named->getString("Name").empty() ? c.entry.getString("Name") : named->getString("Name");
    } else {
        text += c.entry.getString("Name");
    }
    const int version = c.entry.getInt("TechVersion", 0);
    // A missing "TechVersion" reads as 0 and adds no numeral; technology items go without one even
    // when they have a version.
    if (version > 0 && e.itemType != ItemTypeTechnology)
        text += " " + LocalizationSystem::getRomanNumeral(version);
    if (e.itemIdentified)
        text += " ($$Identified$$)";
    text += colourClose;
    appendPickUpLines(c, text);
}

void money(const Context& c, String& text)
{
    text = formatMoney(c.entity.moneyAmount, true);
    appendPickUpLines(c, text);
}

void chest(const Context& c, String& text)
{
    const EntityClient& e = c.entity;
    // A named chest (a fallen hero's, a gift) shows the name the server sent.
    const String name = e.customName.empty() ? c.entry.getString("Name") : e.customName;
    text = getColorCodeByName(c.entry.getString("Color")) + name + colourClose;
    if (c.brief)
        return;
    text += c.entry.getString("Desc");
    e.appendLockText(c.near, text);
    e.appendTrapText(c.near, text);
    if (!c.tips)
        return;
    // The first hint that fits wins: the entry's own tip, then a fake use, then opening, then
    // breaking. A chest that is both usable and attackable therefore says open, not break.
    text += hintsOpen;
    const String tip = c.entry.getString("UseTip");
    if (!tip.empty())
        text += "\n" + tip;
    else if (c.entry.hasKey("FakeUse"))
        text += "\n$$LeftClickToUse$$";
    else if (e.isUsableObject)
        text += "\n$$LeftClickToOpen$$";
    else if (e.canAttack && !e.noDirectAttack)
        text += "\n$$LeftClickToBreak$$";
    // Added on top of the hint above when a plain left click would not attack: the chest opens
    // instead, or refuses direct attacks. A chest that is simply broken by clicking does not get
    // this line.
    if (e.isAttackable(true) && (e.isUsableObject || e.noDirectAttack))
        text += "\n$$UseSkillsToAttack$$";
    text += colourClose;
}

void questItem(const Context& c, String& text)
{
    const EntityClient& e = c.entity;
    // Both the entry the item was made from and its archetype are needed to build the special
    // name; with either one null, the plain entry name is shown.
    if (!e.questItemEntry || !e.questItemArchetype)
        text = c.entry.getString("Name");
    else if (gDatabase && gDatabase->getEntryType(e.questItemEntry) == DbTypeMonsterType)
        text = LocalizationSystem::makeKey("MonsterItemName", "%s %s", e.questItemEntry->getString("Name").c_str(),
                                           e.questItemArchetype->getString("QuestItemName").c_str());
    else
        text = e.questItemArchetype->getString("QuestItemName");
    // appendPickUpLines makes the same test itself, but the penalty line below depends on it too.
    if (c.brief || !c.tips)
        return;
    appendPickUpLines(c, text);
    // The pick-up lines have already closed the hint colour, so this line is drawn outside it.
    if (e.isQuestItemOfPlayer())
        text += "\n$$PickupToReduceExperiencePenalty$$";
}

void door(const Context& c, String& text)
{
    text = c.entry.getString("Name");
    if (c.brief)
        return;
    c.entity.appendLockText(c.near, text);
    c.entity.appendTrapText(c.near, text);
    if (!c.tips)
        return;
    text += hintsOpen;
    text += "\n$$LeftClickToUse$$";
    if (c.entity.isAttackable(true))
        text += "\n$$UseSkillsToAttack$$";
    text += colourClose;
}

// A destination the player may not know yet shows "?", without colour or
// quest mark.
String destinationText(const Context& c, int level, bool marks)
{
    // This test comes before anything else so that neither the owners' colour nor a quest mark
    // gives away something about an unknown level.
    if (c.entry.getBool("HideUnknownDest") && !isLevelMapped(level))
        return "?";
    String text = levelName(level);
    if (!marks)
        return text;
    // Recolours the string in place. It runs before the quest mark is put in front, so the owners'
    // colour is worked out on the level name alone.
    if (gGameClient)
        gGameClient->colorByLevelOwners(level, text);
    PlayerClient* player = localPlayer();
    // The player's own quest in the level takes precedence; the other mark appears when there is a
    // quest there but not one of the player's own.
    if (player && player->hasOwnQuestInLevel(level, false))
        text = "$$QuestTitlePlayerInQuestLevel$$" + text;
    else if (gGameClient && gGameClient->hasQuestInLevel(level))
        text = "$$QuestTitlePlayerInQuestLevelDontHave$$" + text;
    return text;
}

void gate(const Context& c, String& text)
{
    // The cases are tried from most to least specific: the entry's naming flags, a gate without a
    // destination (level -1), a destination other than the town, and last the town itself, where
    // the position tells whose gate it is. The branches append, relying on text being empty on
    // entry.
    const EntityClient& e = c.entity;
    const String name = c.entry.getString("Name");
    const int here = e.getPosition().level;
    const Position& to = e.gateDestination;
    PlayerClient* player = localPlayer();
    if (c.entry.getBool("SimpleNameWithLevel")) {
        // Held inside the world's levels at both ends.
        const int last = gWorld ? std::max(0, gWorld->getNumLevels() - 1) : 0;
        // With 10 levels last is 9: from level 8 an offset of 3 gives 11, held to 9, and an offset
        // of -10 gives -2, held to 0. Without a world last is 0, so the level is 0.
        const int level = std::min(std::max(here + c.entry.getInt("TeleportLevelOffset", 0), 0), last);
        text += LocalizationSystem::makeKey(name, "%s", levelName(level).c_str());
    } else if (c.entry.getBool("SimpleName")) {
        text += name;
        if (!c.brief)
            text += "\n" + c.entry.getString("Desc");
    } else if (to.level == -1) {
        // A gate without a destination is named after the level it stands in, except in a town
        // that is the first level, where it is the town gate or shows its bare name.
        if (here != 0 || !townIsFirstLevel()) {
            if (e.gateType == 10 && player && player->boundGateLevel == here)
                text += "$$BoundToJumpGateInLevel$$";
            text += LocalizationSystem::makeKey(name, "%s", levelName(here).c_str());
        } else if (e.isTownGate) {
            text += c.brief ? "$$TownGate$$" : "$$TownGate$$\n$$TownGateDesc$$";
        } else {
            text += name;
        }
    } else if (to.level != 0 || !townIsFirstLevel()) {
        // Built once and used twice, so the gate's title and the quest heading show the same name,
        // colour and mark.
        const String destination = destinationText(c, to.level, true);
        text += LocalizationSystem::makeKey("GateXToY", "%s %s", name.c_str(), destination.c_str());
        if (!c.brief) {
            text += "\n\n$$AvailableQuestsIn$$ " + destination + ":\n";
            if (gGameClient)
                text += gGameClient->getQuestsInLevelText(to.level, "  ");
        }
    } else if (player && player->raidGatePosition.level == 0 && player->raidGatePosition.x == to.x &&
               player->raidGatePosition.y == to.y) {
        // The destination matches the player's raid gate in level, x and y, so the gate is named
        // after the covenant nearest to that spot, or as leading home when none is found.
        CovenantClient* nearest = gGameClient ? gGameClient->getNearestCovenant(to) : nullptr;
        if (nearest)
            text += "$$GateTo$$ " + gGameClient->getCovenantName(nearest->covenantIndex);
        else
            text += "$$GateToHome$$";
    } else if (player && player->playerGatePosition.level == to.level &&
               player->playerGatePosition.x == to.x && player->playerGatePosition.y == to.y) {
        // Reached with to.level 0, because other levels were handled above.
        text += "$$GateTo$$ " + levelName(to.level);
    } else {
        // No other case matched: the gate keeps its own name, and the destination goes without
        // colour or quest mark.
        text += LocalizationSystem::makeKey("GateToHome", "%s %s", name.c_str(),
                                            destinationText(c, to.level, false).c_str());
    }
    if (e.isUsableObject && !c.brief && c.tips) {
        text += hintsOpen;
        // Only a gate with no destination, on a level other than 0 that the player has not
        // discovered, asks to be activated. On level 4 with to.level -1 that means "activate"
        // until the level is discovered, then "use". Without a local player the level counts as
        // undiscovered.
        if ((player && player->isLevelDiscovered(here)) || to.level != -1 || here == 0)
            text += "\n$$LeftClickToUse$$";
        else
            text += "\n$$LeftClickToActivate$$";
        text += colourClose;
    }
}

void lifeStone(const Context& c, String& text)
{
    const EntityClient& e = c.entity;
    text = c.entry.getString("Name");
    if (c.brief)
        return;
    // A covenant index of -1 means the stone belongs to nobody, and no owner line is added.
    if (e.getCovenantIndex() != -1 && gGameClient)
        text += "\n" + gGameClient->getCovenantName(e.getCovenantIndex());
    // Members of the owning covenant are told about healing and use; everyone else, also at an
    // unowned stone, gets the attack hint.
    if (e.isInPlayerCovenant()) {
        text += "\n$$SlowlyHealsCharactersWhenUsed$$";
        if (c.tips)
            text += String(hintsOpen) + "\n$$LeftClickToUse$$" + colourClose;
    } else if (c.tips) {
        text += String(hintsOpen) + "\n$$LeftClickToAttack$$" + colourClose;
    }
}

void toggleObject(const Context& c, String& text)
{
    text = c.entry.getString("Name");
    if (c.brief)
        return;
    text += c.entry.getString("Desc");
    if (!c.tips)
        return;
    text += hintsOpen;
    const String tip = c.entry.getString("UseTip");
    // The entry's own tip replaces the general use line, while the skills line below is added in
    // both cases.
    text += tip.empty() ? String("\n$$LeftClickToUse$$") : "\n" + tip;
    if (c.entity.isAttackable(true))
        text += "\n$$UseSkillsToAttack$$";
    text += colourClose;
}

// A monster's rank decoration and a starbase's building stage.
void appendMonsterName(const Context& c, const String& name, String& text)
{
    const EntityClient& e = c.entity;
    // Inanimate things are drawn without the label form, even when the caller asks for it.
    const bool label = c.label && !e.isInanimate();
    if (gGameClient) {
        // The title goes in before the building stage, as both append to the same string. Without
        // a game client only the bare name is left.
        gGameClient->appendMonsterTitle(e.monsterRarity, name, e.isNpc, text, c.anyKind, label, e.level);
        gGameClient->appendBuildProgress(e, text);
    } else {
        text += name;
    }
}

void creature(const Context& c, String& text)
{
    const EntityClient& e = c.entity;
    // Each of the three parts is chosen on its own: when several effects set the same part, the
    // last one in the list wins, and effects that leave it empty do not reset it.
    String name, prefix, suffix;
    for (const StatusEffectClient* effect : e.getStatusEffects()) {
        const DatabaseEntry* definition = effect->getDatabaseEntry();
        if (!definition)
            continue;
        if (!definition->getString("EntityName").empty())
            name = definition->getString("EntityName");
        if (!definition->getString("EntityNamePrefix").empty())
            prefix = definition->getString("EntityNamePrefix");
        if (!definition->getString("EntityNameSuffix").empty())
            suffix = definition->getString("EntityNameSuffix");
    }
    if (!prefix.empty())
        text += prefix + " ";
    // A name given by an effect replaces the creature's identity, so the function stops here: no
    // rank, description or hints follow, and only the prefix is kept.
    if (!name.empty()) {
        text += name;
        return;
    }
    if (e.isNpc) {
        if (gGameClient)
            gGameClient->appendEntityNameAndTitle(&e, text, c.anyKind, c.label);
    } else if (gClient && gClient->isHumanPlayerEntity(e.getEntityNumber())) {
        gClient->appendSlotInfo(e.getEntityNumber(), e.characterClassIndex, c.anyKind, c.label, text);
    } else {
        // The suffix is joined to the name before the rank decoration, so the decoration treats
        // both as one name. NPCs and human players do not show the suffix.
        String own = c.entry.getString("Name");
        if (!suffix.empty())
            own += " " + suffix;
        appendMonsterName(c, own, text);
    }
    // Decided once, because it affects the name, the planet's description and the click hint
    // below.
    const bool unexplored = e.isPlanet() && e.isFlagSet(EntityClient::flagUnexplored);
    if (unexplored)
        text += " $$UnexploredPlanet$$";
    if (c.brief)
        return;
    if (e.isStash)
        text += e.isBookshelf ? "$$BookshelfDesc$$" : e.isPlayerStash ? "$$PlayerStashDesc$$" : "$$SharedStashDesc$$";
    if (e.isNpc) {
        int member = -1;
        // Party members are matched by address over four slots. Slot 0 shows keys 1 and 6, slot 3
        // shows 4 and 9. Without a client the loop does not run and member stays -1.
        for (int i = 0; i < 4 && gClient; ++i)
            if (gClient->getPartyMember(i) == &e)
                member = i;
        if (member >= 0)
            text += "\n" + LocalizationSystem::makeKey("DropFoodOrPotionOnRecruitToHealShowKeys", "%d %d", member + 1,
                                                       member + 6);
        else if (e.isInPlayerCovenant())
            text += "\n$$DropFoodOrPotionOnRecruitToHeal$$";
    }
    // The planet's kind is kept back until it has been explored.
    if (e.isPlanet() && !unexplored && e.monsterType && e.monsterType->planetType)
        text += "\n" + PlanetType::getPlanetText(e.monsterType->planetType, e.monsterType->planetSize);
    text += hintsOpen;
    // This hint does not depend on the tips switch, which is why the hint colour is opened before
    // that switch is tested.
    if (!e.textFile.empty() && gGameRules && gGameRules->showInGameDescriptions)
        text += "\n$$PressKeyForDescription$$";
    if (c.tips && !openingScreen()) {
        // Gives an unowned planet an empty branch in the chain below, which stops it from reaching
        // the trade, use or attack hints. Scanning and gambling are tested earlier and still
        // apply.
        const bool planetWithoutCovenant = e.isPlanet() && e.getCovenantIndex() == -1;
        if (unexplored)
            text += "\n$$LeftClickToScan$$";
        else if (e.isGambler)
            text += "\n$$LeftClickToGamble$$";
        else if (planetWithoutCovenant)
            ;
        else if (e.isVendor)
            text += "\n$$LeftClickToBuyAndSell$$";
        else if (e.isNpcList)
            text += "\n$$LeftClickToManageNpcs$$";
        else if (e.isStash)
            text += "\n$$LeftClickToOpen$$";
        else if (!e.questIds.empty())
            text += "\n$$LeftClickToTalk$$";
        else if (e.isUsableObject) {
            text += "\n$$LeftClickToUse$$";
            if (e.isAttackable(true))
                text += "\n$$UseSkillsToAttack$$";
        } else if (e.isAttackable(true))
            text += "\n$$LeftClickToAttack$$";
        else if (e.talks)
            text += "\n$$LeftClickToTalk$$";
        // Stands outside the chain, so it follows whichever click hint was chosen, or none.
        if (gGameRules && gGameRules->rightClickSelectsOnly)
            text += "\n$$RightClickToSelectOnly$$";
    }
    text += colourClose;
}

using Piece = void (*)(const Context& c, String& text);

// The kinds of entry with a text of their own; every other goes by its use
// flags.
const struct {
    // Searched from the top for the first row of the entry's type. The types here are not monster
    // types, so their pieces run only when the caller asked for any kind.
    int type;
    Piece piece;
} byType[] = {
    {DbTypeItem, groundItem}, {DbTypeMoney, money}, {DbTypeChest, chest},
    {DbTypeQuestItem, questItem}, {DbTypeDoor, door},
};

} // namespace entity_tooltip

String EntityClient::getTooltipText(bool brief, bool anyKind, bool label, bool near) const
{
    namespace t = entity_tooltip;
    const DatabaseEntry* entry = getDatabaseEntry();
    if (!entry)
        return String();
    const int type = getDatabaseEntryType();
    // The test against -1 keeps an entity without a number from passing as the player's own when
    // the host's index is -1 too.
    const bool own = getEntityNumber() == getEntityClientHost().getPlayerEntityIndex() && getEntityNumber() != -1;
    // Unless any kind is asked for, text is given just for monster types and the player's own
    // entity.
    if (!anyKind && type != DbTypeMonsterType && !own)
        return String();
    String text;
    if (own) {
        // For the player's own entity anyKind adds the name and label adds the "your character"
        // mark; with neither the text is empty. Descriptions and hints are skipped.
        if (anyKind) {
            PlayerClient* player = t::localPlayer();
            text += player ? player->getName() : String();
        }
        if (!label)
            return text;
        text += " ";
        text += t::openingScreen() ? "$$YourPosition$$" : "($$YourCharacter$$)";
        return text;
    }
    const t::Context c{*this, *entry, brief, anyKind, label, near, t::simpleTips()};
    for (const auto& row : t::byType)
        if (row.type == type) {
            row.piece(c, text);
            return text;
        }
    // An entity may carry several of these flags, so the order decides: gate first, then life
    // stone, then toggle object. Everything else is described as a creature.
    if (isGate)
        t::gate(c, text);
    else if (isLifeStone)
        t::lifeStone(c, text);
    else if (isToggleUsableObject)
        t::toggleObject(c, text);
    else
        t::creature(c, text);
    return text;
}
