// PlayerClient: statistics, skills, items, quest slots, party, trade,
// targets, gates and the small operations of the local player.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "client/skills/SkillClient.h"
#include "core/PackedData.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/SkillDefinition.h"
#include "shared/GateInfoList.h"
#include "shared/World.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// Holds the local player's queries and small state changes on the client. Most queries walk or ask
// an owned part (skills, inventory, quest slots, gate lists, hot-bar, waypoints), while world
// entities and covenants are reached through the client host and the game client. Absent data
// usually comes back as null, -1, 0 or false, and several methods build on others that way. Some
// operations leave state that a later call depends on: a pending skill use, a finalized trade id,
// the remembered world identity or a running component sound.
constexpr int equipmentGroup = 1;
constexpr int craftingGroup = 27;
constexpr int backupGroup = 26;
// getInventoryWorth sums groups 0 up to and including this one, so the equipment group is part of
// that range and the backup and crafting groups are not.
constexpr int lastBagGroup = 14;
constexpr int bagSlotCount = 4;
// The interaction kind of an entity the player may attack.
constexpr int cursorAttack = 2;
constexpr int questTypeDelivery = 14;
constexpr int questTypeColonize = 67;
// The two four-value cursors of the covenant screens.
constexpr int uiModeCursorA = 19;
constexpr int uiModeCursorB = 20;

// Reads a user variable as a flag, where any non-zero integer is true. The fallback is used twice:
// as the default text given to findOrCreate, and as the answer when there is no variable system or
// no variable.
bool userFlag(const char* name, bool fallback)
{
    if (!gUserVarSystem)
        return fallback;
    const UserVar* var = gUserVarSystem->findOrCreate(name, fallback ? "1" : "0", true);
    return var ? var->getInt() != 0 : fallback;
}

// No entity gives kind 0, which differs from cursorAttack, so callers can compare the result
// without a null test of their own.
int cursorKindOf(const EntityClient* entity)
{
    return entity ? entity->getCursorType(true, 0, false) : 0;
}

float centreDistance(const EntityBase& a, const EntityBase& b)
{
    return a.getDistanceTo(&b, false);
}

// Equal non-zero comparison bases, or the same database section and the
// same tight group.
bool isSameKind(const ItemBase& a, const ItemBase& b)
{
    // Two items with base 0 do not match here and go on to the section and group test, while bases
    // 7 and 7 match at once whatever their sections are.
    if (a.compareBase && a.compareBase == b.compareBase)
        return true;
    return gDatabase && gDatabase->isSameSubDatabase(a.getDatabaseEntry(), b.getDatabaseEntry()) &&
           a.tightGroupIndex == b.tightGroupIndex;
}

} // namespace

// ---- Statistics, skills and items ----

const SkillTree* PlayerClient::getSkillTree(int i) const
{
    return characterClass ? characterClass->getSkillTree(i, this) : nullptr;
}

SkillClient* PlayerClient::getSkill(int tree, int index) const
{
    return skills->getSkill(tree, index);
}

// A skill object can exist at level 0, so its presence alone does not mean the player has learned
// it.
bool PlayerClient::hasSkill(int tree, int index) const
{
    const SkillClient* skill = getSkill(tree, index);
    return skill && skill->getSkillLevel() > 0;
}

// Ends the wait that began when the skill was used. The pending mark is cleared for a refused use
// too, because canAttackNow keeps answering false while a learned skill that stops attacking is
// pending. The reuse timer starts only when the use really happened.
void PlayerClient::confirmSkillUse(int tree, int index, bool used)
{
    SkillClient* skill = getSkill(tree, index);
    if (!skill)
        return;
    skill->setUsePending(false);
    if (used)
        skill->startReuseTimer(skill->getReuseTime());
}

// The cast relies on the player's own inventory holding ItemClient objects. An empty slot gives
// null, as does an item whose on-use skill is null.
SkillClient* PlayerClient::getItemSkill(int group, int slot) const
{
    ItemClient* item = static_cast<ItemClient*>(getItem(group, slot));
    return item ? item->getOnUseSkill() : nullptr;
}

// The counterpart of confirmSkillUse for a skill that comes from an item. The item is looked up
// again by its place, so nothing happens if the slot holds no usable item by now.
void PlayerClient::confirmItemSkillUse(int group, int slot, bool used)
{
    SkillClient* skill = getItemSkill(group, slot);
    if (!skill)
        return;
    skill->setUsePending(false);
    if (used)
        skill->startReuseTimer(skill->getReuseTime());
}

// Takes the duration from the caller instead of the skill's own reuse time, and leaves the pending
// mark alone.
void PlayerClient::startItemSkillTimer(int group, int slot, float seconds)
{
    if (SkillClient* skill = getItemSkill(group, slot))
        skill->startReuseTimer(seconds);
}

void PlayerClient::startItemInstall(int group, int slot)
{
    if (ItemBase* item = getItem(group, slot))
        item->startInstall(this);
}

bool PlayerClient::hasCraftingItem() const
{
    return inventory->countItems(craftingGroup) > 0;
}

int PlayerClient::getInventorySize(int group) const
{
    return inventory->getInventorySize(group);
}

int PlayerClient::getGroupWorth(int group) const
{
    int worth = 0;
    for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
        if (const ItemBase* item = inventory->getItem(group, slot))
            worth += item->getValue(true);
    return worth;
}

// Equipment is already counted here as group 1, so adding getEquipmentWorth to this result would
// count it twice.
int PlayerClient::getInventoryWorth() const
{
    int worth = 0;
    for (int group = 0; group <= lastBagGroup; ++group)
        worth += getGroupWorth(group);
    return worth;
}

int PlayerClient::getEquipmentWorth() const
{
    return getGroupWorth(equipmentGroup);
}

// Power exactly equal to the cost is enough. A skill that does not exist counts as not affordable.
bool PlayerClient::hasEnoughPower(int tree, int index) const
{
    const SkillClient* skill = getSkill(tree, index);
    return skill && stats.get(StatPower) >= skill->getPowerNeeded();
}

SkillClient* PlayerClient::getSkillMissingStat(CharacterStat stat) const
{
    return static_cast<SkillClient*>(skills->findSkillNeedingStat(stats, stat));
}

float PlayerClient::getStatChangePerAttribute(CharacterStat stat, CharacterStat attribute) const
{
    return skills->getStatChangePerAttribute(this, stat, attribute);
}

bool PlayerClient::hasLearnedSkillNeedingDeadBody() const
{
    for (int i = 0; i < skills->getCount(); ++i) {
        const SkillClient* skill = skills->getSkillAt(i);
        if (skill->getSkillLevel() > 0 && skill->needsDeadBody())
            return true;
    }
    return false;
}

// Only a learned skill that both stops attacking and still waits for its confirmation blocks the
// attack. confirmSkillUse and confirmItemSkillUse clear such waits for their own skills.
bool PlayerClient::canAttackNow() const
{
    for (int i = 0; i < skills->getCount(); ++i) {
        const SkillClient* skill = skills->getSkillAt(i);
        if (skill->getSkillLevel() > 0 && skill->stopsAttacking() && skill->isUsePending())
            return false;
    }
    return true;
}

// Tree 0, index 0 is both the fallback and a possible real answer, so a caller cannot tell from
// the result whether a fitting attack was found.
void PlayerClient::getDefaultAttackSkill(int& tree, int& index) const
{
    tree = 0;
    index = 0;
    if (!skills)
        return;
    // The first basic attack of each tree; the first tree whose one the
    // equipped weapon fits gives its place.
    for (int t = 0; t < 3; ++t) {
        // The skill list is not assumed to be sorted: the candidate with the lowest index in the
        // tree wins, wherever it stands in the list.
        const SkillClient* first = nullptr;
        for (int i = 0; i < skills->getCount(); ++i) {
            const SkillClient* skill = skills->getSkillAt(i);
            const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
            if (definition && skill->getTreeIndex() == t && definition->basicSkill && definition->basicAttack &&
                (!first || skill->getIndex() < first->getIndex()))
                first = skill;
        }
        // Only the tree's first basic attack is tested. If it names no weapon types or the
        // equipment does not fit it, the whole tree is passed over, even when a later basic attack
        // in it would fit.
        if (first && !first->getDefinition()->weaponTypes.empty() && first->meetsEquipment(this)) {
            tree = t;
            index = first->getIndex();
            return;
        }
    }
}

ItemBase* PlayerClient::findEquippedItem(int slot) const
{
    return inventory->getItem(equipmentGroup, slot);
}

// Finds the slot an item would go to, with EquipSlotNone meaning no answer. An item without a
// fixed location is matched only against worn items of its own kind, so an empty slot is not
// proposed for it.
int PlayerClient::chooseEquipSlot(const ItemBase* item) const
{
    if (!item)
        return EquipSlotNone;
    // A fixed location is returned at once, without looking at what is worn there or whether the
    // slot can be used.
    if (item->getEquipLocation() != EquipSlotNone)
        return item->getEquipLocation();
    // The user's setting decides whether price takes part in the comparison below.
    const bool byPrice = userFlag("ui_compareItemPriceForBetterThan", false);
    int best = EquipSlotNone;
    for (int slot = 0; slot <= EquipSlotNone; ++slot) {
        const ItemBase* equipped = findEquippedItem(slot);
        // canUseEquipSlot is asked about the new item, since a slot with a similar item in it may
        // still refuse this one.
        if (!equipped || !isSameKind(*equipped, *item) || !canUseEquipSlot(equipmentGroup, slot, item))
            continue;
        // The worse of the equipped items is the one to replace.
        if (best == EquipSlotNone || findEquippedItem(best)->isBetterThan(equipped, byPrice))
            best = slot;
    }
    return best;
}

// True when the item beats at least one worn item of its kind, not necessarily all of them. Bags
// follow a rule of their own, and for other items an empty equipment slot does not count as an
// improvement.
bool PlayerClient::isBetterThanEquipped(const ItemBase* item, bool byPrice) const
{
    if (!item)
        return false;
    // Worn bags lie in slots 0 to 3 of group 0. A free bag slot makes a new bag welcome whatever
    // its size; otherwise it must be larger than a worn bag from the same database section.
    if (item->isBag()) {
        for (int slot = 0; slot < bagSlotCount; ++slot) {
            const ItemBase* bag = inventory->getItem(0, slot);
            if (!bag)
                return true;
            if (gDatabase &&
                gDatabase->isSameSubDatabase(bag->getDatabaseEntry(), item->getDatabaseEntry()) &&
                bag->size < item->size)
                return true;
        }
        return false;
    }
    for (int slot = 0; slot <= EquipSlotNone; ++slot) {
        const ItemBase* equipped = findEquippedItem(slot);
        if (equipped && isSameKind(*equipped, *item) && item->isBetterThan(equipped, byPrice))
            return true;
    }
    return false;
}

// Turns the place of a bag into the number of the container inside it, then into the name of the
// menu that shows it. Container 4 asks for "bag2" and container 14 for "stashBag7". Numbers
// outside the four ranges have no such menu and count as closed.
bool PlayerClient::isContainerOpen(int group, int slot) const
{
    const int container = InventoryBase::getContainedInventory(group, slot);
    if (container >= 2 && container <= 5)
        return isMenuVisible(formatString("bag%d", container - 2));
    if (container >= 7 && container <= 14)
        return isMenuVisible(formatString("stashBag%d", container - 7));
    // The three stash ranges share the same eight menu names: containers 9, 31 and 18 all ask for
    // "stashBag2". An open menu therefore answers true for each of the three.
    if (container >= 29 && container <= 36)
        return isMenuVisible(formatString("stashBag%d", container - 29));
    if (container >= 16 && container <= 23)
        return isMenuVisible(formatString("stashBag%d", container - 16));
    return false;
}

// Flips the set number and plays a sound; no item is moved here. The sound is that of the item in
// backup slot 0, or slot 1 if that is empty, and with both empty the switch is silent.
void PlayerClient::switchItemSet()
{
    itemSet = itemSet == 0 ? 1 : 0;
    ItemBase* item = inventory->getItem(backupGroup, 0);
    if (!item)
        item = inventory->getItem(backupGroup, 1);
    if (item)
        static_cast<ItemClient*>(item)->playDropSound();
}

// ---- Quest slots ----

QuestClient* PlayerClient::getQuestInSlot(int slot) const
{
    // The range test lets callers pass any number, including the -1 that getQuestSlot returns for
    // a quest not found.
    return slot >= 0 && slot < questSlotCount ? questSlots[slot] : nullptr;
}

// A slot can hold a quest object with no quest in it, so isValid decides, not the pointer.
bool PlayerClient::hasQuestInSlot(int slot) const
{
    const QuestClient* quest = getQuestInSlot(slot);
    return quest && quest->isValid();
}

int PlayerClient::getQuestIndexInSlot(int slot) const
{
    return hasQuestInSlot(slot) ? questSlots[slot]->questIndex : -1;
}

// Invalid slots are skipped before the index is compared, so an index left behind in an emptied
// slot cannot match.
int PlayerClient::getQuestSlot(int questIndex) const
{
    for (int slot = 0; slot < questSlotCount; ++slot)
        if (hasQuestInSlot(slot) && questSlots[slot]->questIndex == questIndex)
            return slot;
    return -1;
}

QuestClient* PlayerClient::findQuest(int questIndex) const
{
    const int slot = getQuestSlot(questIndex);
    return slot == -1 ? nullptr : questSlots[slot];
}

bool PlayerClient::hasQuest(int questIndex) const
{
    return findQuest(questIndex) != nullptr;
}

int PlayerClient::getNumQuests() const
{
    int count = 0;
    for (int slot = 0; slot < questSlotCount; ++slot)
        count += hasQuestInSlot(slot) ? 1 : 0;
    return count;
}

bool PlayerClient::hasCompletedQuest() const
{
    for (int slot = 0; slot < questSlotCount; ++slot)
        if (hasQuestInSlot(slot) && questSlots[slot]->isComplete(false))
            return true;
    return false;
}

// Looks for a taken quest that is given automatically and has not yet been shown to the player.
bool PlayerClient::hasUnacknowledgedQuest() const
{
    for (int slot = 0; slot < questSlotCount; ++slot) {
        const QuestClient* quest = questSlots[slot];
        if (quest->isValid() && quest->definition->autoGiveToPlayer && !quest->autoGiveShown)
            return true;
    }
    return false;
}

bool PlayerClient::hasOwnQuestInLevel(int level, bool onlyFriendly) const
{
    for (int slot = 0; slot < questSlotCount; ++slot) {
        QuestClient* quest = questSlots[slot];
        if (!quest->isValid() || !quest->isInLevel(level))
            continue;
        // A quest from an enemy giver is only skipped, as another slot may still hold a fitting
        // one. Neutral givers pass, and so do givers whose covenant cannot be found, because
        // isEnemyCovenant answers false for them.
        if (onlyFriendly && isEnemyCovenant(quest->giverCovenant))
            continue;
        return true;
    }
    return false;
}

// The relation is asked from the other covenant's side. If either covenant is missing the answer
// is false, so an unknown covenant is not treated as an enemy.
bool PlayerClient::isEnemyCovenant(int covenant) const
{
    EntityClientHost& host = getEntityClientHost();
    const CovenantBase* other = host.getCovenant(covenant);
    const CovenantBase* own = host.getCovenant(host.getPlayerCovenantIndex());
    return other && own && other->isEnemy(own);
}

// Answers from level ownership: true when an allied covenant that is not destroyed owns the level.
// The quest slots are not read.
bool PlayerClient::hasAllyQuestInLevel(int level) const
{
    if (!gGameClient)
        return false;
    const int own = getEntityClientHost().getPlayerCovenantIndex();
    const CovenantBase* ownCovenant = gGameClient->getCovenant(own);
    if (!ownCovenant)
        return false;
    for (int i = 0; i < gGameClient->covenantCount; ++i) {
        const CovenantBase* covenant = gGameClient->getCovenant(i);
        // The player's own covenant is left out by index, so its own levels do not count as an
        // ally's.
        if (covenant && i != own && !covenant->destroyed && ownCovenant->isAllied(i) &&
            isCovenantInLevel(i, level))
            return true;
    }
    return false;
}

namespace {

// Ties a quest to an entity by its second name seed and its level, not by entity number. A quest
// that is complete or failed no longer counts as open.
bool isOpenQuestFor(const QuestClient* quest, int type, const EntityClient& entity)
{
    return quest->isValid() && quest->questType == type && quest->nameSeeds[1] == entity.randomSeed &&
           quest->levelIndex == entity.getPosition().level && !quest->isComplete(false) && !quest->failed;
}

// A template so that it takes questSlots in whatever container type the class declares. The null
// test here is what allows isOpenQuestFor to take a reference.
template <class Slots> bool holdsOpenQuestFor(const Slots& slots, int type, const EntityClient* entity)
{
    if (!entity)
        return false;
    for (const QuestClient* quest : slots)
        if (isOpenQuestFor(quest, type, *entity))
            return true;
    return false;
}

} // namespace

bool PlayerClient::hasDeliveryQuestFor(const EntityClient* entity) const
{
    return holdsOpenQuestFor(questSlots, questTypeDelivery, entity);
}

bool PlayerClient::hasColonizeQuestFor(const EntityClient* entity) const
{
    return holdsOpenQuestFor(questSlots, questTypeColonize, entity);
}

// A time limit of 0 or less means the quest is not timed. Leadership quests are left out even when
// they have a limit.
bool PlayerClient::isTimedQuestCandidate(const QuestClient* quest) const
{
    return quest && quest->isValid() && quest->definition->maxTime > 0.0f && !quest->definition->leadership &&
           !quest->isComplete(false) && !quest->failed;
}

// Picks the candidate with the least time left. The player's own slots are considered first and
// only a strictly smaller time replaces the best, so a tie goes to the earlier one: with 120 and
// 45 seconds in the slots and an unaccepted quest also at 45, the slot's quest is returned.
QuestClient* PlayerClient::getMostUrgentTimedQuest() const
{
    const Time now = gGameClient ? gGameClient->getGameTime() : Time();
    QuestClient* best = nullptr;
    float bestLeft = 0.0f;
    auto consider = [&](QuestClient* quest) {
        const float left = quest->getTimeLeft(now);
        if (!best || left < bestLeft) {
            best = quest;
            bestLeft = left;
        }
    };
    for (QuestClient* quest : questSlots)
        if (isTimedQuestCandidate(quest))
            consider(quest);
    // Quests the player has not accepted compete only when the rules ask for it, and then only the
    // important ones.
    if (gGameRules && gGameRules->considerUnacceptedTimedQuests && gGameClient) {
        for (int i = 0; i < gGameClient->getQuestCount(); ++i) {
            QuestClient* quest = gGameClient->getQuest(i);
            if (isTimedQuestCandidate(quest) && quest->definition->important)
                consider(quest);
        }
    }
    return best;
}

// ---- Party and trade ----

void PlayerClient::setPartyMembers(const Array<int>& list)
{
    partyMembers = list;
}

bool PlayerClient::isPartyMember(const EntityBase* entity) const
{
    if (!entity)
        return false;
    for (int index : partyMembers)
        if (index == entity->getEntityNumber())
            return true;
    return false;
}

// A position outside the party gives -1, so callers may count upward until they meet it.
int PlayerClient::getPartyMember(int n)
{
    return n >= 0 && n < static_cast<int>(partyMembers.size()) ? partyMembers[n] : -1;
}

// A party number whose entity the client does not have at the moment is not counted, so the result
// can be lower than the real number of pets.
int PlayerClient::countPets() const
{
    int count = 0;
    for (int index : partyMembers) {
        const EntityClient* entity = getEntityClientHost().getEntity(index);
        count += entity && entity->isPet() ? 1 : 0;
    }
    return count;
}

bool PlayerClient::hasPets() const
{
    return countPets() > 0;
}

// Translates party entity numbers into recruit indices, which writeLoadedCharacter sends when the
// character rejoins the same world. Members who are not recruits are dropped, so positions in the
// two lists need not correspond. Without a covenant the list stays empty.
void PlayerClient::rebuildRecruitIndices()
{
    recruitIndices.clear();
    ClientPlayerCovenant* covenant = getPlayerCovenant();
    if (!covenant)
        return;
    for (int index : partyMembers) {
        const int recruit = covenant->findRecruitIndex(index);
        if (recruit != -1)
            recruitIndices.push_back(recruit);
    }
}

// Remembers which trade was finalized, so that unfinalizeTrade can tell whether its withdrawal
// still concerns the current one.
void PlayerClient::finalizeTrade()
{
    sendServerCommand(formatString("finalizeTrade %d", tradeId));
    finalizedTradeId = tradeId;
}

void PlayerClient::unfinalizeTrade()
{
    // If trade 7 was finalized and the current trade is now 8, there is nothing to withdraw and
    // the server is not told.
    if (finalizedTradeId != tradeId)
        return;
    // The same command with -1 in place of a trade id takes the confirmation back.
    sendServerCommand(formatString("finalizeTrade %d", -1));
    finalizedTradeId = -1;
}

// Repeating the same player is ignored, so the sound plays once per request. Clearing with -1 is
// silent, and after it the same player can be announced again.
void PlayerClient::setTradeRequest(int player)
{
    if (player == tradeRequestFrom)
        return;
    tradeRequestFrom = player;
    if (player != -1)
        playSound(PlayerSoundTradeRequest, false, false, -1);
}

// ---- Targets ----

EntityClient* PlayerClient::getTarget(bool allowHover) const
{
    EntityClient* selected = target.get();
    // A dead selection gives way to the secondary target, and after that to the hovered entity if
    // the caller allows it.
    if (selected && !selected->isDead())
        return selected;
    if (EntityClient* second = secondaryTarget.get())
        return second;
    return allowHover ? hoveredEntity.get() : nullptr;
}

void PlayerClient::showNotEnoughPower()
{
    // The class names its power by a text key.
    String power = characterClass ? characterClass->powerName : String();
    // Wraps a bare name so it is treated as a text key: "Mana" becomes "$$Mana$$". A name that
    // already contains the marks is left alone, and so is an empty one.
    if (!power.empty() && power.find("$$") == String::npos)
        power = "$$" + power + "$$";
    const String text = LocalizationSystem::makeKey("NotEnoughPower", "%s", power.c_str());
    if (InterfaceSounds* sounds = findInterfaceSounds())
        sounds->showInvalidActionMessage(text, false);
}

// The hovered entity stands in when there is no target. With neither, the cursor kind is 0 and the
// answer is false.
bool PlayerClient::isTargetAttackable() const
{
    const EntityClient* entity = getTarget(false);
    if (!entity)
        entity = hoveredEntity.get();
    return cursorKindOf(entity) == cursorAttack;
}

void PlayerClient::warpTo(const Position& position)
{
    setPosition(position);
    // Giving the previous position the same value leaves no distance between the two, so the jump
    // does not look like travel.
    setPreviousPosition(position);
    // No glide toward an old place, no move order left to fly on.
    moveFrom = getPosition();
    moveTarget = getPosition();
    hasMoveTarget = false;
    isMoving = false;
    stopMove();
    // The path step is marked as reached and invalid, so movement does not resume toward a point
    // planned from the old place.
    pathPlan.stepReached = true;
    movement.pathStepValid = false;
    movement.speed = 0.0f;
}

// Returns the entity that picking should ignore: normally the player itself, or null when nothing
// is to be ignored. Null is chosen while the target is an NPC that cannot be attacked or that
// belongs to an allied covenant.
EntityClient* PlayerClient::getPickingExclusion()
{
    const EntityClient* selected = getTarget(false);
    if (selected && selected->isNpc) {
        if (!selected->isAttackable(true))
            return nullptr;
        const CovenantBase* own =
            getEntityClientHost().getCovenant(getEntityClientHost().getPlayerCovenantIndex());
        if (own && selected->getCovenantIndex() != -1 && own->isAllied(selected->getCovenantIndex()))
            return nullptr;
    }
    return this;
}

int PlayerClient::getTargetIndex(bool allowHover)
{
    if (const EntityClient* selected = getTarget(false))
        return selected->getEntityNumber();
    const EntityClient* hovered = allowHover ? hoveredEntity.get() : nullptr;
    return hovered ? hovered->getEntityNumber() : -1;
}

// During the covenant interaction this number is the selection of the pause screen, not an entity
// number, so it must be read together with the action type. A merely hovered entity is not
// reported.
int PlayerClient::getServerTargetIndex() const
{
    if (getActionType() == InteractionCovenant)
        return getPauseSelectedIndex();
    const EntityClient* selected = getTarget(false);
    return selected ? selected->getEntityNumber() : -1;
}

// Keeps the player's number and the host's entity under that number in step. A negative number
// clears the link.
void PlayerClient::setEntityIndex(int index)
{
    setEntityNumber(index);
    worldEntity = index >= 0 ? getEntityClientHost().getEntity(index) : nullptr;
    // The host may return this very object for the number; the link is then dropped so the player
    // does not refer to itself.
    if (worldEntity.get() == this)
        worldEntity = nullptr;
}

// Scans all server entity numbers and keeps the closest one that passes the filter. Only a
// strictly smaller distance replaces the best, so at equal distance the lower number wins.
EntityClient* PlayerClient::findNearestEnemy(bool includeInanimate) const
{
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < serverEntityCount; ++i) {
        if (i == getEntityNumber())
            continue;
        EntityClient* entity = getEntityClientHost().getEntity(i);
        // The pointer is compared as well as the number, because the host's entity under the
        // player's number can be a different object from this one. Inanimate monsters pass only on
        // request, and the cursor kind must still say that the player may attack.
        if (!entity || entity == this || !entity->isAlive() || entity->isFlagSet(flagHidden) ||
            !entity->isMonsterType() || (entity->isInanimate() && !includeInanimate) ||
            cursorKindOf(entity) != cursorAttack)
            continue;
        const float distance = centreDistance(*this, *entity);
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

// The same scan as findNearestEnemy, but for projectiles the player may attack.
EntityClient* PlayerClient::findNearestMissile() const
{
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < serverEntityCount; ++i) {
        if (i == getEntityNumber())
            continue;
        EntityClient* entity = getEntityClientHost().getEntity(i);
        if (!entity || entity == this || !entity->isAlive() || entity->isFlagSet(flagHidden) ||
            !entity->isProjectile() || cursorKindOf(entity) != cursorAttack)
            continue;
        const float distance = centreDistance(*this, *entity);
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

bool PlayerClient::isTargetInOwnCovenant(const EntityClient* selected) const
{
    // The -1 test comes before the comparison because two missing covenants would otherwise
    // compare as equal.
    return selected && selected->isNpc && selected->getCovenantIndex() != -1 &&
           selected->getCovenantIndex() == getEntityClientHost().getPlayerCovenantIndex();
}

// Landmarks, own covenant members and quest items show at any distance. Everything else must be
// strictly closer than a range worked out from the player's radar statistic and the entity's
// level, and without the rules it does not show.
bool PlayerClient::isOnRadar(const EntityClient* entity) const
{
    if (!entity)
        return false;
    if (entity->isPlanet() || entity->isStar() || entity->isGate || entity->isPlayerStash ||
        entity->isSharedStash() || entity->isInPlayerCovenant() || entity->alwaysShowOnRadar ||
        entity->isQuestItemOfPlayer())
        return true;
    if (!gGameRules)
        return false;
    const float range = gGameRules->getRadarRange(stats.get(StatRadar), entity->getDisplayLevel());
    return centreDistance(*this, *entity) < range;
}

// ---- Gates ----

const GateInfo* PlayerClient::getGateInfo(int i) const
{
    return knownGates->getRecord(i);
}

int PlayerClient::getNumGateInfos() const
{
    return knownGates->getCount();
}

// A gate record can exist for a level the player has not found, so the known mark decides. The
// record is looked up for the world's difficulty, or 0 when there is no world.
bool PlayerClient::isLevelDiscovered(int level) const
{
    const int slot = gWorld ? gWorld->getDifficulty() : 0;
    const GateInfo* record = knownGates->findByLevel(level, slot);
    return record && record->known;
}

// Stores the three values by which writeLoadedCharacter later decides whether the character
// returns to the same world. They must match its size, seed and second seed arguments in this
// order, or quests, visited levels and position are not carried over.
void PlayerClient::rememberWorld()
{
    if (!gWorld)
        return;
    worldIdentity1 = gWorld->getWorldSizeEntryId();
    worldIdentity2 = gWorld->getSeed();
    worldIdentity3 = gWorld->getInstanceNumber();
    // Lists that are already filled are not built again, so they are left as they are.
    if (!knownGates->isFilled())
        knownGates->build();
    if (!knownSectionGates->isFilled())
        knownSectionGates->build();
}

// ---- Other ----

int PlayerClient::getActionType() const
{
    // Automatic attack is worked out on each call and not stored. It applies only when no other
    // action is set, something is hovered, the player has not moved this frame, and both the rules
    // and the user's setting allow it.
    if (actionType == 0 && hoveredEntity.get() && !movedThisFrame && gGameRules && gGameRules->autoAttack &&
        userFlag("ui_autoAttack", true))
        return InteractionAttackingAuto;
    // While the game is paused, a requested relations mode takes the place of the stored action,
    // but the automatic attack above is tested first.
    if (relationsModeRequested && gClient && gClient->isGamePaused())
        return InteractionCovenant;
    return actionType;
}

void PlayerClient::startTimer(int i, float seconds)
{
    // Valid timers run from 1 to timerCount - 1. Number 0 and anything out of range are ignored
    // here and read as 0 seconds in getTimerTimeLeft.
    if (i >= 1 && i < timerCount)
        itemTimers[i].start(seconds);
}

float PlayerClient::getTimerTimeLeft(int i) const
{
    if (i < 1 || i >= timerCount)
        return 0.0f;
    const Timer& timer = itemTimers[i];
    return timer.isActive() && !timer.isDone() ? timer.getTimeLeft() : 0.0f;
}

int PlayerClient::findKillData(int entryId) const
{
    for (int i = 0; i < static_cast<int>(kills.size()); ++i)
        if (kills[i]->entryId == entryId)
            return i;
    return -1;
}

int PlayerClient::findDeathData(int entryId) const
{
    for (int i = 0; i < static_cast<int>(deaths.size()); ++i)
        if (deaths[i]->entryId == entryId)
            return i;
    return -1;
}

// Translates the text, turns written line breaks into real ones, strips the text codes and puts
// the game time in front. Text that is empty at the start or after stripping adds no line.
void PlayerClient::addLogLine(const String& text)
{
    if (text.empty())
        return;
    String line;
    if (gLocalizationSystem)
        line.setFromUCString(gLocalizationSystem->translateText(text));
    else
        line = text;
    String unescaped;
    for (size_t i = 0; i < line.size(); ++i) {
        // The two characters backslash and n become one newline, and the extra step skips the n.
        // Any other backslash is copied as it is, including one at the very end.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            unescaped.push_back('\n');
            ++i;
        } else {
            unescaped.push_back(line[i]);
        }
    }
    stripTextCodes(unescaped);
    if (unescaped.empty())
        return;
    const Time now = gGameClient ? gGameClient->getGameTime() : Time();
    // Days are folded into the hours and seconds are cut, not rounded: 2 days, 3 hours, 5 minutes
    // and 9.8 seconds give "51:05:09 - ".
    String entry = formatString("%02d:%02d:%02d - ", now.days * 24 + now.hours, now.minutes,
                                static_cast<int>(now.seconds));
    entry += unescaped;
    // The time stamp guarantees that the entry is not empty, so back() is valid. A text that
    // already ends in a newline does not get a second one.
    if (entry.back() != '\n')
        entry.push_back('\n');
    logLines.push_back(entry);
}

void PlayerClient::cycleSelection(int step)
{
    ClientPlayerCovenant* covenant = getPlayerCovenant();
    // The covenant is required for the two four-value cursors as well, although they do not read
    // it.
    if (!covenant)
        return;
    // Keeps a cursor within 0 to 3. Running off one end lands on the other: 3 + 1 gives 0 and 0 -
    // 1 gives 3.
    auto wrapFour = [step](int& cursor) {
        cursor += step;
        if (cursor < 0)
            cursor = 3;
        else if (cursor > 3)
            cursor = 0;
    };
    if (uiMode == uiModeCursorA) {
        wrapFour(recruitCursorA);
        return;
    }
    if (uiMode == uiModeCursorB) {
        wrapFour(recruitCursorB);
        return;
    }
    const int n = covenant->getRecruitSlotCount();
    // Every value from -1 to n - 1 is tried at most once, so a covenant with
    // no filled slot ends at -1.
    for (int tries = 0; tries <= n; ++tries) {
        // The cursor moves before it is tested, so the current slot is left even if it is filled.
        // With three slots, slot 1 empty and a step of 1, the cursor goes from 0 over 1 to 2, and
        // the next call takes it to -1.
        recruitCursor += step;
        if (recruitCursor > n - 1)
            recruitCursor = -1;
        else if (recruitCursor < -1)
            recruitCursor = n - 1;
        // The value -1 stands for no selected recruit and is a regular stop in the cycle.
        if (recruitCursor == -1 || !covenant->isRecruitSlotEmpty(recruitCursor))
            return;
    }
}

// All running component timers share one installing sound, so only the first of them starts it.
void PlayerClient::onComponentTimerStarted()
{
    if (componentTimerActive)
        return;
    playSound(PlayerSoundComponentInstalling, true, false, componentSoundId);
    componentTimerActive = true;
}

// Checks the worn items again to see whether another component is still installing. With two
// timers running, the end of the first plays the installed sound but leaves the installing sound
// on; the end of the second stops it.
void PlayerClient::onComponentTimerEnded()
{
    componentTimerActive = false;
    for (int slot = 0; slot <= EquipSlotNone; ++slot) {
        const ItemBase* item = findEquippedItem(slot);
        if (item && item->isTimerActive()) {
            componentTimerActive = true;
            break;
        }
    }
    playSound(PlayerSoundComponentInstalled, false, false, -1);
    if (!componentTimerActive)
        stopSound(componentSoundId);
}

// Returns true when the key press belongs to the thruster. Releases are not handled, so letting go
// of the key does not switch the thruster off here.
bool PlayerClient::handleThrusterKey(int input, bool down, bool repeat)
{
    if (!down || !gVirtualKeys)
        return false;
    // matchesInput takes the index past the raw keys.
    const int on = gVirtualKeys->findByName("VirtualThrusterOn", true);
    const int off = gVirtualKeys->findByName("VirtualThrusterOff", true);
    if (on != -1 && gVirtualKeys->matchesInput(on, input, InputKeyboard)) {
        // Without the toggle setting the on key can only switch on. With it, repeats must be
        // ignored or a held key would flip the state back and forth; they still count as handled.
        if (!userFlag("ui_usingThrusterToggle", false))
            thrusterOn = true;
        else if (!repeat)
            thrusterOn = !thrusterOn;
        return true;
    }
    // The off key works in both modes. If one key is bound to both actions, the on binding is
    // found first and this test is not reached.
    if (off != -1 && gVirtualKeys->matchesInput(off, input, InputKeyboard)) {
        thrusterOn = false;
        return true;
    }
    return false;
}

// ---- Hot-bar ----

void PlayerClient::getUseSlot(int i, int& kind, int& first, int& second, int& third, bool& flag)
{
    const UseSlotInfo slot = hotBar.getUseSlot(i);
    kind = slot.kind;
    first = slot.first;
    second = slot.second;
    third = slot.third;
    flag = slot.flag;
}

void PlayerClient::setUseSlot(int i, int kind, int first, int second, int third, bool flag)
{
    // The hooks are told only when the hot-bar reports true for the call.
    if (hotBar.setUseSlot(i, UseSlotInfo{kind, first, second, third, flag}) && gClient)
        gClient->getHooks().playerChanged();
}

// ---- Waypoints ----

int PlayerClient::findWaypointSlot(int level)
{
    // The number of colours comes from the client's hooks and is 0 without a client; the waypoint
    // list does the search itself.
    const int colors = gClient ? gClient->getHooks().getWaypointColorCount() : 0;
    return waypointList.findWaypointSlot(level, colors);
}

int PlayerClient::getFreeWaypointColor(int level) const
{
    const int colors = gClient ? gClient->getHooks().getWaypointColorCount() : 0;
    return waypointList.getFreeWaypointColor(level, colors);
}

bool PlayerClient::addWaypoint(const Position& position, const String& name, int questIndex)
{
    const int colors = gClient ? gClient->getHooks().getWaypointColorCount() : 0;
    return waypointList.addWaypoint(position, name, questIndex, colors);
}

bool PlayerClient::isCovenantInLevel(int covenant, int level) const
{
    return gGameClient && gGameClient->ownsLevel(covenant, level);
}

// ---- Seams ----

PlayerClient* PlayerClient::getLocal()
{
    // The cast gives null when the client's player is of another type. A player that is being torn
    // down is also withheld, so callers do not start work on it.
    auto* player = gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
    return player && !player->tearingDown ? player : nullptr;
}

// Without a client the line is dropped silently and the caller is not told; finalizeTrade, for
// one, still records its trade id.
void PlayerClient::sendServerCommand(const String& line)
{
    if (gClient)
        gClient->addServerCommand(line);
}

ClientPlayerCovenant* PlayerClient::getPlayerCovenant() const
{
    return gClient ? gClient->getPlayerCovenant() : nullptr;
}
