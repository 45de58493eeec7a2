// What a click on an entity would do, and the tests around it: whether the
// player may attack it, whether it gets the hover outline, whether a ground
// item is worth showing, the lock and trap lines of chests and doors, and
// the quests an entity offers or asks about.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/items/ItemBase.h"

namespace {

// Works out from an entity's flags, type, covenant, visibility and quests what the player can do
// with it. getCursorType is the centre: an ordered chain of tests in which the first that fits
// gives the kind, with the attack, delivery, colonize and quest tests asked on the way.
// isAttackable can ask getCursorType in turn, so the chain passes it false to keep the two from
// recursing. The item comparison, tooltip and question methods stand apart from the chain. The
// entity methods are const and store no result, so an answer holds for the moment of the call.
enum CursorKind {
    kindNone = 0,
    kindAttack = 2,
    kindPlain = 4,
    kindTalkFree = 5,
    kindTalkOtherParty = 7,
    kindTalkOwnParty = 8,
    kindTalkOwn = 9,
    kindStash = 10,
    kindBookshelf = 11,
    kindNpcList = 12,
    kindHomeGate = 13,
    kindOwnGate = 14,
    kindTalkOther = 15,
    kindUseOwn = 16,
    kindUseOther = 17,
    kindUndiscoveredGate = 18,
    kindUse = 19,
    kindToggle = 20,
    kindToggleTarget = 21,
    kindTrade = 22,
    kindPickUp = 23,
    kindTakeQuest = 24,
    kindHandInQuest = 25,
    kindRescue = 26,
    kindDeliver = 27,
    kindColonize = 28,
    kindTakeDelivery = 29,
    kindEscort = 30,
};

// The player's action while toggling an object.
const int toggleAction = 20;
// The gate type of jump gates.
const int jumpGateType = 10;
// Places of the ground bag comparison (bag 0) and of the equipment (bag 1).
const int bagPlaces = 4;
const int equipmentPlaces = 35;
// Palette colours of the trap line.
const int trapSureColor = 1;
const int trapLikelyColor = 5;
const int plainTextColor = 145;

// The fallback serves twice: as the answer when there is no variable system or no variable, and as
// the "1" or "0" text handed to findOrCreate. Any non-zero integer counts as true.
bool userFlag(const char* name, bool fallback)
{
    if (!gUserVarSystem)
        return fallback;
    const UserVar* var = gUserVarSystem->findOrCreate(name, fallback ? "1" : "0", true);
    return var ? var->getInt() != 0 : fallback;
}

// Looked up again at each call. Callers test the result for null before they use it.
CovenantBase* playerCovenant()
{
    EntityClientHost& host = getEntityClientHost();
    return host.getCovenant(host.getPlayerCovenantIndex());
}

// Item types whose default equipment place is "none": the types compared
// with the equipment of the same kind.
bool hasNoDefaultPlace(int itemType)
{
    return itemType == ItemTypeHandEither || (itemType >= ItemTypeTome && itemType != ItemTypeBag);
}

// A missing entry and a missing key both read as 0, so a caller can't tell them from a stored 0.
int entryInt(const EntityClient& entity, const char* key)
{
    const DatabaseEntry* entry = entity.getDatabaseEntry();
    return entry ? entry->getInt(key, 0) : 0;
}

} // namespace

// ---- Attack and friendship ----

bool EntityClient::isAttackable(bool useCursor) const
{
    // The first effect with a say decides, so the order of statusEffects matters. An allowing
    // effect counts only on an entity without a covenant; if one effect carries both flags,
    // allowing wins there and disallowing wins for covenant members.
    for (const StatusEffectClient* effect : statusEffects) {
        if (effect->allowsPlayerToAttack && covenantIndex == -1)
            return true;
        if (effect->disallowsPlayerToAttack)
            return false;
    }
    // getCursorType calls back with useCursor false, which skips this step and ends the recursion.
    // A result other than kindAttack doesn't forbid the attack; canAttack still has its say below.
    if (useCursor && getCursorType(true, 0, false) == kindAttack)
        return true;
    return canAttack;
}

bool EntityClient::isPet() const
{
    // With the cursor left out, isAttackable can differ from a true canAttack only through a
    // disallowing effect. The second half therefore means an attackable entity that an effect
    // currently protects.
    return isPetEntity || (canAttack && !isAttackable(false));
}

bool EntityClient::isAllied() const
{
    return isPet() || getDatabaseEntryType() == DbTypeClass || (isNpc && !isAttackable(false));
}

bool EntityClient::isDeliveryTarget() const
{
    // A fading entity is refused before the flag is looked at, so canReceiveDelivery alone isn't
    // enough: at alpha 0.9 the answer is still false.
    if (getAlpha() < 1.0f)
        return false;
    if (canReceiveDelivery)
        return true;
    const PlayerClient* player = PlayerClient::getLocal();
    return isPlanet() && player && player->hasDeliveryQuestFor(this);
}

bool EntityClient::isColonizeTarget() const
{
    const PlayerClient* player = PlayerClient::getLocal();
    return getAlpha() >= 1.0f && isPlanet() && player && player->hasColonizeQuestFor(this);
}

// ---- The interaction kind ----

int EntityClient::getCursorType(bool interact, int unused, bool fromHelp) const
{
    (void)unused;
    EntityClientHost& host = getEntityClientHost();
    const int playerIndex = host.getPlayerEntityIndex();
    // A hidden entity gives no kind unless it is the player's own, while canBeSelected applies to
    // the player's entity too.
    if (playerIndex == -1 || (isHidden() && getEntityNumber() != playerIndex) || !canBeSelected)
        return kindNone;
    const int type = getDatabaseEntryType();
    // While an item is being targeted, a fill source must stay a plain target. This comes before
    // the type tests, which could otherwise turn it into something to pick up or use.
    if (host.isItemTargeting() && gGameRules && gGameRules->isFillSource(getDatabaseEntry()))
        return kindPlain;
    // What needs a click to act becomes plain when the caller asks only
    // about attacking.
    const auto act = [interact](int kind) { return interact ? kind : kindPlain; };

    // Only plain items are put to the pick-up test; money and quest items go straight to
    // kindPickUp.
    if (type == DbTypeItem && !canBePickedUp())
        return kindNone;
    if (type == DbTypeItem || type == DbTypeMoney || type == DbTypeQuestItem)
        return act(kindPickUp);

    const PlayerClient* player = PlayerClient::getLocal();
    const CovenantBase* own = playerCovenant();
    const bool hostile = own && isHostileTo(*own);
    const bool ownCovenant = isInPlayerCovenant();

    // A vendor that is a rescue target skips this block, so that the NPC block can offer the
    // rescue instead of trade.
    if (isVendor && !isRescueTarget()) {
        // Attack is tested before interact here and in the NPC block, so a caller passing interact
        // false still learns about hostile vendors and NPCs.
        if (hostile || isAttackable(false))
            return kindAttack;
        if (getMoveSpeed() <= 0.0f || !interact)
            return kindPlain;
        if (isFlagSet(flagUnexplored))
            return kindUse;
        if (isDeliveryTarget())
            return kindDeliver;
        if (isColonizeTarget())
            return kindColonize;
        if (givesQuests && hasQuestGoalHere())
            return kindHandInQuest;
        if (isPlanet() && covenantIndex == -1)
            return kindPlain;
        if (covenantIndex == -1 && hasQuestForPlayer())
            return kindTakeQuest;
        // A station under construction still wears one of its building
        // models; the server leaves that list when it is finished.
        const bool buildingListed = monsterType && !monsterType->buildingModelName.empty();
        // The list test is needed because isBuildingModel also answers true for an empty list.
        // Without it, a vendor that has no building models would be kindPlain and could not be
        // traded with.
        return buildingListed && isBuildingModel() ? kindPlain : kindTrade;
    }

    if (isNpc) {
        if (isDead())
            return kindNone;
        if (hostile || isAttackable(false))
            return kindAttack;
        if (!interact)
            return kindPlain;
        if (isFlagSet(flagUnexplored))
            return kindUse;
        if (isRescueTarget())
            return kindRescue;
        const bool fullyVisible = getAlpha() >= 1.0f;
        if (canGiveDelivery && fullyVisible)
            return kindTakeDelivery;
        if (isDeliveryTarget())
            return kindDeliver;
        if (isColonizeTarget())
            return kindColonize;
        if (canBeEscorted && fullyVisible)
            return kindEscort;
        // Reached when one of these roles is set but its test above failed, for instance
        // canBeEscorted at alpha 0.5. Stopping here keeps the entity from falling through to the
        // quest and talk kinds.
        if (canBeRescued || canReceiveDelivery || canBeEscorted)
            return kindNone;
        if (givesQuests) {
            if (getMoveSpeed() <= 0.0f)
                return kindPlain;
            // An NPC with givesQuests set gets kindTakeQuest even if no quest is open to the
            // player, because hasQuestForPlayer is not asked until after this block.
            return hasQuestGoalHere() ? kindHandInQuest : kindTakeQuest;
        }
        if (hasQuestForPlayer())
            return kindTakeQuest;
        if (hasQuestGoalHere())
            return kindHandInQuest;
        const bool partyMember = player && player->isPartyMember(this);
        if (ownCovenant)
            return partyMember ? kindTalkOwnParty : kindTalkOwn;
        if (covenantIndex == -1)
            return kindTalkFree;
        return partyMember ? kindTalkOtherParty : kindTalkOther;
    }

    if (isStash)
        return act(isBookshelf ? kindBookshelf : kindStash);
    if (isPedestal)
        return act(ownCovenant ? kindUseOwn : kindUseOther);
    if (isNpcList)
        return act(kindNpcList);
    if (isGate) {
        if (!interact)
            return kindPlain;
        if (ownCovenant)
            return kindOwnGate;
        // The player's own gate is recognised by an exact match of level, x and y. It is tested
        // before discovery, so it is kindHomeGate even on a level not marked as discovered.
        const Position home = host.getPlayerGatePosition();
        if (home.level == position.level && home.x == position.x && home.y == position.y)
            return kindHomeGate;
        if (!player || !player->isLevelDiscovered(position.level))
            return kindUndiscoveredGate;
        return gateType == jumpGateType ? kindOwnGate : kindUse;
    }
    if (type == DbTypeTrap)
        return kindNone;
    if (isLifeStone)
        return act(ownCovenant ? kindUse : kindAttack);
    if (isToggleUsableObject) {
        if (!interact)
            return kindPlain;
        // An object that must be solid to be used can still be toggled when it isn't, but only if
        // canAlwaysUseFromHelp is set and the call has fromHelp true.
        if ((canAlwaysUseFromHelp && fromHelp) || !useOnlyWhenSolid || isSolid()) {
            const bool isTarget = player && player->getTarget(false) == this;
            return isTarget && player->getActionType() == toggleAction ? kindToggleTarget : kindToggle;
        }
        return kindNone;
    }
    if (isUsableObject)
        return act(kindUse);

    // This reads the raw canAttack flag, not isAttackable, so a status effect doesn't bring an
    // entity in here. Protection by an effect is caught further down through isPet.
    if (!canAttack || ownCovenant) {
        if (!isSolid())
            return kindNone;
        if (getEntityNumber() == playerIndex || type == DbTypeClass)
            return kindPlain;
        return ownCovenant ? act(kindUseOwn) : kindNone;
    }
    if (!questIds.empty())
        return act(hasQuestGoalHere() ? kindHandInQuest : kindTakeQuest);
    // A covenant member is open to attack only if it is hostile to the player's covenant. A player
    // without a covenant therefore gets kindUseOther for every covenant's objects that come this
    // far.
    if (covenantIndex != -1 && !(own && isHostileTo(*own)))
        return act(kindUseOther);
    if (!interact || isPet() || isDead() || noDirectAttack)
        return kindPlain;
    if (getAlpha() <= 0.0f)
        return kindNone;
    // Chests need full alpha, other targets just some: at alpha 0.5 a chest gives kindNone and a
    // monster kindAttack.
    if (type == DbTypeChest && getAlpha() < 1.0f)
        return kindNone;
    return kindAttack;
}

// ---- Highlight ----

bool EntityClient::isHighlighted() const
{
    const EntityClient* hovered = gClient ? gClient->getHighlightedEntity() : nullptr;
    if (!hovered)
        return false;
    const int own = getEntityNumber();
    // The outline spreads both ways over one attachment: to an entity whose parent is hovered, and
    // to the parent of a hovered one. The -1 test keeps an unattached entity from matching a
    // hovered entity numbered -1.
    if (hovered->getEntityNumber() == own || (attachedTo != -1 && hovered->getEntityNumber() == attachedTo))
        return true;
    return hovered->attachedTo == own;
}

bool EntityClient::canShowUseHighlight(bool forUse, bool forAttack) const
{
    if ((hideFromMiniMap && !showAltHelp) || !isVisibleToPlayer())
        return false;
    if (!hideWhenOutOfSight && !getEntityClientHost().isRevealed(position))
        return false;
    if (getAlpha() <= 0.0f || isFlagSet(flagHideModel))
        return false;
    const int type = getDatabaseEntryType();
    if (forUse) {
        if (isGroundItem()) {
            // Junk is dropped only while the user variable is on, and it is off by default. The
            // variable is read first, which spares the inventory comparison when it is off.
            if (userFlag("ui_hideCrappyItems", false) && isJunkForPlayer())
                return false;
            if (canBePickedUp())
                return true;
        }
        if (type == DbTypeChest && isSolid())
            return true;
        if (isGate)
            return true;
        // Unlike getCursorType, this needs no fromHelp: canAlwaysUseFromHelp alone lifts the solid
        // requirement.
        if (isUsable() && (canAlwaysUseFromHelp || !useOnlyWhenSolid || isSolid()))
            return true;
    }
    return forAttack && type == DbTypeMonsterType && !isDead();
}

// ---- Ground items against the player's own ----

bool EntityClient::isBetterThanEquipped(int bag, int place, float factor, bool emptyCounts) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    const ItemBase* worn = player ? player->getItem(bag, place) : nullptr;
    if (!worn)
        return emptyCounts;
    // Equal value passes, and the floor favours the ground item: against a worn value of 101 with
    // factor 0.5 the limit is 50, not 50.5, so an itemValue of 50 is enough.
    return itemValue >= static_cast<int>(std::floor(static_cast<float>(worn->getValue()) * factor));
}

bool EntityClient::isUpgradeForPlayer(float factor, bool emptyPlaceCounts) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return false;
    if (itemType == ItemTypeBag) {
        // An empty bag place makes any bag an upgrade, whatever emptyPlaceCounts says. The null
        // test comes first, so the comparison sees filled places only.
        for (int place = 0; place < bagPlaces; ++place)
            if (!player->getItem(InventoryGroupIndexMain, place) ||
                isBetterThanEquipped(InventoryGroupIndexMain, place, factor, true))
                return true;
        return false;
    }
    // Types with a default place are not compared with worn items at all; the caller's
    // emptyPlaceCounts is the whole answer.
    if (!hasNoDefaultPlace(itemType))
        return emptyPlaceCounts;
    const void* ownSection = gDatabase ? gDatabase->getSubDatabase(getDatabaseEntry()) : nullptr;
    bool sameKindWorn = false;
    for (int place = 0; place < equipmentPlaces; ++place) {
        const ItemBase* worn = player->getItem(InventoryGroupIndexEquipment, place);
        // Same kind means the same sub-database, compared by pointer. Without a database both
        // sides would be null and seem equal, so that case is skipped explicitly.
        if (!worn || !gDatabase || gDatabase->getSubDatabase(worn->getDatabaseEntry()) != ownSection)
            continue;
        sameKindWorn = true;
        if (isBetterThanEquipped(InventoryGroupIndexEquipment, place, factor, false))
            return true;
    }
    // emptyPlaceCounts applies only if nothing of this kind is worn. One worn item that beats the
    // ground item is enough to make the answer false.
    return !sameKindWorn && emptyPlaceCounts;
}

bool EntityClient::isJunkForPlayer() const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player || !getDatabaseEntry() || itemRarity > 4)
        return false;
    switch (itemType) {
    case ItemTypeBag:
    case ItemTypeQuestStart:
    case ItemTypeFood:
    case ItemTypePotion:
    case ItemTypeTechnology:
    case ItemTypeOther:
        return false;
    default:
        break;
    }
    const int playerLevel = player->stats.get(StatLevel);
    const int itemLevel = entryInt(*this, "ItemLevel");
    // A drink is kept if it meets either limit, so the lower one counts. At player level 30 the
    // limits are 15 and 20 and level 15 is kept; at level 12 they are 6 and 2 and level 2 is kept.
    if (itemType == ItemTypeDrink && (itemLevel >= playerLevel / 2 || itemLevel >= playerLevel - 10))
        return false;
    // The bar rises with the player's money: with 1000, an itemValue of 50 or more is kept. With
    // no money, any item worth 0 or more is kept.
    if (static_cast<float>(itemValue) >= 0.05f * static_cast<float>(player->stats.get(StatMoney)))
        return false;
    if (isUpgradeForPlayer(0.5f, false))
        return false;
    // What gets here missed the half-value test. Against a worn value of 400, an item of 150
    // misses 200 but reaches 100, so it is junk only if its level is below half the player's; an
    // item of 80 is junk at any level.
    return !isUpgradeForPlayer(0.25f, true) || itemLevel < playerLevel / 2;
}

// ---- Tooltip lines ----

void EntityClient::appendLockText(bool known, String& text) const
{
    const DatabaseEntry* entry = getDatabaseEntry();
    // Objects whose entry has no positive BasicKeyChance get no lock line, even if isLocked is
    // set.
    if (!entry || entry->getFloat("BasicKeyChance", 0.0f) <= 0.0f)
        return;
    if (!known) {
        text += "\n$$LockedUnknown$$";
    } else if (isLocked) {
        text += "\n$$LockedYes$$ (";
        // lockPickChance is a fraction: 0.25 is shown as 25.0.
        text += LocalizationSystem::makeKey("LockPickChance", "%.1f", static_cast<double>(lockPickChance * 100.0f));
        text += ")";
    } else {
        text += "\n$$LockedNo$$";
    }
}

void EntityClient::appendTrapText(bool known, String& text) const
{
    const DatabaseEntry* entry = getDatabaseEntry();
    if (!entry || entry->getFloat("TrapChance", 0.0f) <= 0.0f || !gGameRules)
        return;
    if (gGameRules->showTrapPerceptionInfo) {
        bool coloured = false;
        if (!known) {
            text += "\n$$TrapUnknown$$";
        } else if (trapId == -1) {
            text += "\n$$TrapNone$$";
        } else {
            // The colour code must come before the trap line it tints. A chance of 0.6 takes
            // trapLikelyColor, 0.8 takes trapSureColor, and 0.4 adds no code.
            if (trapDetectChance >= 0.5f) {
                text += getColorCode(trapDetectChance >= 0.75f ? trapSureColor : trapLikelyColor);
                coloured = true;
            }
            const DatabaseEntry* trap = gDatabase ? gDatabase->getEntry(trapId) : nullptr;
            if (trap)
                text += "\n$$TrapType$$: " + trap->getString("Name");
            else
                text += "\n$$TrapNone$$";
        }
        text.appendFormatted(" (%.1f%% $$PerceptionChanceCorrect$$)", static_cast<double>(trapDetectChance * 100.0f));
        // The plain colour is restored after the percentage, or text appended later would keep the
        // trap colour.
        if (coloured)
            text += getColorCode(plainTextColor);
    }
    if (gGameRules->showTrapDisarmInfo) {
        text += "\n  ";
        text += LocalizationSystem::makeKey("DisarmChance", "%.1f", static_cast<double>(disarmChance * 100.0f));
    }
}

// ---- Quests ----

bool EntityClient::hasQuestForPlayer() const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player || questIds.empty())
        return false;
    for (int index : questIds) {
        // Quests the player already has are passed over, so true means that at least one new quest
        // can be taken here.
        if (player->hasQuest(index))
            continue;
        const QuestClient* quest = getEntityClientHost().getQuest(index);
        if (quest && quest->isValid() && !quest->isComplete(false) && !quest->failed && !quest->definition->hidden)
            return true;
    }
    return false;
}

bool EntityClient::hasQuestGoalHere() const
{
    if (!PlayerClient::getLocal())
        return false;
    const bool fullyVisible = getAlpha() >= 1.0f;
    // At full alpha these targets answer false without a look at questIds, because getCursorType
    // gives them kinds of their own.
    if (isRescueTarget() || isDeliveryTarget() || (canBeEscorted && fullyVisible) || isColonizeTarget())
        return !fullyVisible;
    return getEntityClientHost().hasCompleteQuestAmong(questIds);
}

QuestBase* EntityClient::getQuestionQuest() const
{
    // The first match in questIds order wins. A giver's question fits whoever carries the quest,
    // while a goal monster's question also needs this entity to be of the quest's first target
    // type.
    for (int index : questIds) {
        QuestClient* quest = getEntityClientHost().getQuest(index);
        if (!quest || !quest->definition)
            continue;
        const QuestDefinition& definition = *quest->definition;
        if (definition.questGiverQuestion)
            return quest;
        if (definition.goalMonsterQuestion && monsterType && quest->getTargetMonsterType(0) == monsterType)
            return quest;
    }
    return nullptr;
}

String EntityClient::getQuestionText() const
{
    // Text, answers and hasQuestion each repeat the search, so they agree as long as the quests
    // don't change between the calls.
    const QuestBase* quest = getQuestionQuest();
    return quest ? quest->getQuestionText() : String();
}

String EntityClient::getAnswerText(int i) const
{
    const QuestBase* quest = getQuestionQuest();
    return quest ? quest->getAnswerText(i) : String();
}

bool EntityClient::hasQuestion() const
{
    return getQuestionQuest() != nullptr;
}

bool EntityClient::isBuildingModel() const
{
    // No list means no restriction, so the answer is true; a caller that needs a real match must
    // test the list itself.
    if (!monsterType || monsterType->buildingModelName.empty())
        return true;
    for (const String& name : monsterType->buildingModelName)
        if (name.compareNoCase(getModelName()) == 0)
            return true;
    return false;
}

bool EntityClient::canReceiveForcedUse() const
{
    if (isPlanet())
        return false;
    const int covenantIndex = getCovenantIndex();
    const PlayerClient* player = PlayerClient::getLocal();
    // Party membership is settled before the treaty, so a party member passes even if its covenant
    // is at war with the player's.
    if (covenantIndex == -1 || (player && player->isPartyMember(this)))
        return true;
    EntityClientHost& host = getEntityClientHost();
    const CovenantBase* covenant = host.getCovenant(covenantIndex);
    if (!covenant)
        return true;
    const int treaty = covenant->getTreaty(host.getPlayerCovenantIndex());
    return treaty != CovenantTreatyWar && treaty != CovenantTreatyRaid;
}
