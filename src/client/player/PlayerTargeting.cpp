// The local player's targeting: which entity is the target, which
// interaction is open and which menu belongs to it, the enemy, ally and
// recruit cycling, skill-use requests and trade requests. The client only
// chooses and asks; every request is a line the server checks.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/items/ItemActions.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/UserVarSystem.h"
#include "platform/InputSystem.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"

namespace {

// The interaction kinds (a cursor kind each) that these rules name.
enum : int {
    // interactWith passes the result of getCursorType straight to setInteraction, so these numbers
    // have to agree with the kinds that function returns.
    modeNone = 0,
    modePlayerDead = 1,
    modeAttack = 2,
    modeWalk = 4,
    modeTalkOwnParty = 8,
    modeStash = 10,
    modeJumpGate = 14,
    modeEquipment = 15,
    modeUndiscoveredGate = 18,
    modeUse = 19,
    modeVendor = 22,
    modePickUp = 23,
    modeQuestGiver = 24,
    modeHandInQuest = 25,
    modeRelations = 31,
};

// NPC roles the menus and hints follow.
enum : int {
    // Compared with the result of getNpcType; enterVendor and enterQuestGiver choose hints and
    // menus by them.
    roleWarmaster = 1,
    roleApothecary = 2,
    roleSteward = 3,
    roleRecruit = 4,
    roleVendorBasic = 6,
    roleVendorWeapon = 7,
    roleVendorArmor = 8,
    roleVendorGuard = 9,
    roleGambler = 10,
};

// A vendor, quest giver or equipment look is refused while an attackable
// monster is nearer than this, centre to centre.
const float enemiesTooCloseDistance = 200.0f;
// The limit for cycling by sight; it is paired with the revealed test, while cycling by reach
// passes 0 for no limit.
const float inSightDistance = 500.0f;

// Declared ahead because the table below stores their addresses and their bodies come after it.
void enterStash(PlayerClient& player);
void enterVendor(PlayerClient& player);
void enterQuestGiver(PlayerClient& player);
void enterEquipment(PlayerClient& player);
void enterPickUp(PlayerClient& player);
void enterLifestone(PlayerClient& player);
void enterHandInQuest(PlayerClient& player);
void enterPartyMember(PlayerClient& player);
void enterJumpGate(PlayerClient& player);
void leaveJumpGate(PlayerClient& player);

// One interaction kind: the menus popped and hidden when it is left, the
// menu it opens and the hint it offers, or its own entry.
struct InteractionModeRow {
    int mode;
    // Popped when the kind is left, whichever of them was opened: an entry that picks one of
    // several menus must have each of its choices listed here, or that menu stays up after the
    // interaction ends.
    Array<const char*> closes;
    // Hidden with setMenuShown instead of popped, to match entries such as enterVendor that show
    // the menu the same way.
    Array<const char*> hides;
    const char* opens;
    const char* hint;
    // Runs last on entry, after opens and hint, with interactionMode already set; it may therefore
    // overwrite the mode to refuse or finish the interaction.
    void (*enter)(PlayerClient&);
    void (*leave)(PlayerClient&);
};

// The table is built on the first call and stays constant, so the row pointers that findModeRow
// gives out remain valid.
const Array<InteractionModeRow>& interactionModeRows()
{
    static const Array<InteractionModeRow> rows = {
        {modePlayerDead, {"PlayerDead"}, {}, "PlayerDead", nullptr, nullptr, nullptr},
        {5, {"NpcMenu"}, {}, "NpcMenu", nullptr, nullptr, nullptr},
        {7, {"NpcSharedAdventureMenu"}, {}, "NpcSharedAdventureMenu", nullptr, nullptr, nullptr},
        {modeTalkOwnParty, {"NpcInPartyMenu"}, {}, nullptr, nullptr, enterPartyMember, nullptr},
        {9, {"NpcInCovenantMenu"}, {}, "NpcInCovenantMenu", nullptr, nullptr, nullptr},
        {modeStash,
         {"Stash", "stashBag0", "stashBag1", "stashBag2", "stashBag3", "stashBag4", "stashBag5", "stashBag6",
          "stashBag7"},
         {},
         nullptr,
         nullptr,
         enterStash,
         nullptr},
        {11, {"Bookshelf"}, {}, "Bookshelf", "Bookshelf", nullptr, nullptr},
        {12, {"NpcList"}, {}, "NpcList", nullptr, nullptr, nullptr},
        {13, {"GateList"}, {}, "GateList", nullptr, nullptr, nullptr},
        {modeJumpGate, {}, {}, nullptr, "CovenantGate", enterJumpGate, leaveJumpGate},
        {modeEquipment,
         {"NpcEquipment", "NpcEquipmentFull", "NpcEquipmentOnly"},
         {},
         nullptr,
         nullptr,
         enterEquipment,
         nullptr},
        {16, {"House"}, {}, "House", "HouseLayout", nullptr, nullptr},
        {17, {"HouseEnemy"}, {}, "HouseEnemy", nullptr, nullptr, nullptr},
        {modeUse, {}, {}, nullptr, nullptr, enterLifestone, nullptr},
        {modeVendor,
         {"Buy-sell", "VendorMenu", "VendorMenuWithQuests", "GetQuest"},
         {"BagControl"},
         nullptr,
         nullptr,
         enterVendor,
         nullptr},
        {modePickUp, {}, {}, nullptr, nullptr, enterPickUp, nullptr},
        {modeQuestGiver,
         {"GetQuest", "QuestNpcMenu", "NpcPotentialRecruitMenu", "QuestQuestion"},
         {},
         nullptr,
         nullptr,
         enterQuestGiver,
         nullptr},
        {modeHandInQuest,
         {"SolveQuest", "Buy-sell", "VendorMenu", "VendorMenuWithQuests", "GetQuest"},
         {"BagControl"},
         nullptr,
         nullptr,
         enterHandInQuest,
         nullptr},
        {26, {"NpcRescueMenu"}, {}, "NpcRescueMenu", nullptr, nullptr, nullptr},
        {27, {"NpcDeliveryMenu"}, {}, "NpcDeliveryMenu", nullptr, nullptr, nullptr},
        {28, {"ColonizePlanetMenu"}, {}, "ColonizePlanetMenu", nullptr, nullptr, nullptr},
        {29, {"NpcGiveDeliveryMenu"}, {}, "NpcGiveDeliveryMenu", nullptr, nullptr, nullptr},
        {30, {"NpcEscortMenu"}, {}, "NpcEscortMenu", nullptr, nullptr, nullptr},
    };
    return rows;
}

// Null for the kinds without menus (0, 2, 4, 18 to 21, 31 and the unused).
const InteractionModeRow* findModeRow(int mode)
{
    for (const InteractionModeRow& row : interactionModeRows())
        if (row.mode == mode)
            return &row;
    return nullptr;
}

bool userFlag(const char* name)
{
    // A variable that does not exist yet is asked for with the default "0", so an unset flag reads
    // as off; so does a missing variable system.
    const UserVar* var = gUserVarSystem ? gUserVarSystem->findOrCreate(name, "0", true) : nullptr;
    return var && var->getInt() != 0;
}

void setUserVar(const char* name, const char* value)
{
    if (gUserVarSystem)
        gUserVarSystem->setVar(name, value);
}

void enterStash(PlayerClient& player)
{
    const EntityClient* target = player.target.get();
    const bool challenge = player.isHardcore() || player.isSemiHardcore();
    // The refusal concerns stashes other than the player's own: a target with isPlayerStash set
    // opens in the hardcore modes too.
    if (challenge && target && target->isStash && !target->isPlayerStash) {
        // Set directly because setInteraction has already stored modeStash and no stash menu is
        // open yet that would need closing.
        player.interactionMode = modeNone;
        player.showGameMessage(4, LocalizationSystem::makeKey("NotAvailableInHardcoreModes"));
        return;
    }
    player.openMenu("Stash");
    // isPlayerStash is tested first because an entity can carry both flags, and the shared hint is
    // meant for those with isStash alone.
    if (target && target->isPlayerStash)
        player.showHint("Stash", false);
    else if (target && target->isStash)
        player.showHint("SharedStash", false);
}

void enterVendor(PlayerClient& player)
{
    const EntityClient* target = player.target.get();
    // A vendor that talks starts with its dialogue menu; one that does not, or a missing target,
    // goes straight to trading with the bag shown beside it. The modeVendor row closes whichever
    // was opened and hides BagControl.
    if (target && target->talks) {
        player.openMenu(target->givesQuests ? "VendorMenuWithQuests" : "VendorMenu");
    } else {
        player.setMenuShown("BagControl", true);
        player.openMenu("Buy-sell");
    }
    if (!target)
        return;
    switch (target->getNpcType()) {
    case roleVendorBasic:
    case roleVendorWeapon:
    case roleVendorArmor:
        player.showHint("Vendors", false);
        break;
    case roleGambler:
        player.showHint("Gambler", false);
        break;
    case roleVendorGuard:
        player.showHint("GuardVendor", false);
        break;
    default:
        break;
    }
    // Tested apart from the role, so a planet gets both hints on top of the one its role may have
    // given.
    if (target->isPlanet()) {
        player.showHint("Vendors", false);
        player.showHint("QuestGivers", false);
    }
}

void enterQuestGiver(PlayerClient& player)
{
    EntityClient* target = player.target.get();
    if (!target)
        return;
    // The first match wins: dialogue comes before recruiting, recruiting before a question quest,
    // and the plain quest offer is left for the rest.
    if (target->talks)
        player.openMenu("QuestNpcMenu");
    else if (target->getNpcType() == roleRecruit)
        player.openMenu("NpcPotentialRecruitMenu");
    else if (target->getQuestionQuest())
        player.openMenu("QuestQuestion");
    else
        player.openMenu("GetQuest");
    // The hint depends on the role alone, whichever menu was opened above.
    const int role = target->getNpcType();
    if (role == roleWarmaster || role == roleApothecary || role == roleSteward)
        player.showHint("QuestGivers", false);
}

void enterEquipment(PlayerClient& player)
{
    const EntityClient* target = player.target.get();
    if (!target)
        return;
    const int covenant = target->getCovenantIndex();
    // Another human player's entity gets the full view whatever its covenant. Otherwise an entity
    // of no covenant (-1) or of the player's own gets NpcEquipment, and one of a foreign covenant
    // gets NpcEquipmentOnly.
    if (target->equipmentFull || player.isOtherHumanPlayer(target))
        player.openMenu("NpcEquipmentFull");
    else if (covenant == -1 || covenant == getEntityClientHost().getPlayerCovenantIndex())
        player.openMenu("NpcEquipment");
    else
        player.openMenu("NpcEquipmentOnly");
}

void enterPickUp(PlayerClient& player)
{
    if (EntityClient* target = player.target.get()) {
        player.sendServerCommand(formatString("pickupEntity %d", target->getEntityNumber()));
        target->playDatabaseSound("PickupSoundName");
    }
    // Picking up is a single request with nothing left open, so the mode drops back to none at
    // once, even when the target is gone.
    player.interactionMode = modeNone;
}

void enterLifestone(PlayerClient& player)
{
    const EntityClient* target = player.target.get();
    if (target && target->isLifeStone)
        player.showHint("Lifestone", false);
}

void enterHandInQuest(PlayerClient& player)
{
    if (player.target.get())
        player.openMenu("SolveQuest");
}

void enterPartyMember(PlayerClient& player)
{
    // With the dialogue disabled the mode still stays modeTalkOwnParty; just the menu is left out.
    if (!userFlag("ui_disablePartyMemberDialog"))
        player.openMenu("NpcInPartyMenu");
}

void enterJumpGate(PlayerClient&)
{
    // Undone by leaveJumpGate, which setInteraction calls through the table when the mode is left.
    setUserVar("drawWorldMap", "1");
}

void leaveJumpGate(PlayerClient&)
{
    setUserVar("drawWorldMap", "0");
}

// The enemy cycling's test of one entity.
bool isEnemyChoice(const PlayerClient& player, const EntityClient& entity, bool onlyInReach,
                   float maxDistance, bool onlyRevealed)
{
    // The cursor kind is asked for as if the entity were already reached, so distance does not
    // decide here whether it counts as an enemy; the tests below handle distance.
    if (!entity.isAlive() || entity.isFlagSet(EntityClient::flagHidden) || !entity.isMonsterType() ||
        entity.getCursorType(true, 0, false) != modeAttack)
        return false;
    if (onlyInReach && !player.isInReach(&entity, nullptr))
        return false;
    // A maxDistance of 0 or less switches the limit off.
    if (maxDistance > 0.0f && player.getDistanceTo(&entity, true) > maxDistance)
        return false;
    return !onlyRevealed || getEntityClientHost().isRevealed(entity.getPosition());
}

// A pet, another human player's entity, or a creature that is not hostile.
bool isFriendly(const EntityClient& entity)
{
    if (entity.isPet() || entity.isOtherPlayerEntity())
        return true;
    // A monster or NPC that cannot be attacked counts as friendly, even when it belongs to no one
    // on the player's side.
    return (entity.isMonsterType() || entity.isNpc) && !entity.isAttackable(true);
}

// Scans the server entities from the current target's index in the step's
// direction, wrapping round; the first that passes becomes the target.
template <typename Test> void cycleTargets(PlayerClient& player, int step, Test passes)
{
    // With passing entities 3, 7 and 12 and target 7, a forward step keeps 3 as the wrap choice
    // and then takes 12; from 12 nothing lies beyond, so it wraps to 3. A backward step from 7
    // meets 12 first, keeps it for wrapping, and takes 3.
    const EntityClient* current = player.target.get();
    const int from = current ? current->getEntityNumber() : -1;
    const int count = PlayerClient::serverEntityCount;
    EntityClient* wrapped = nullptr;
    for (int n = 0; n < count; ++n) {
        // Backward steps read the table from its top, so the first entity met beyond the target is
        // the nearest index below it, and the wrap choice is the highest passing one.
        const int i = step > 0 ? n : count - 1 - n;
        if (i == player.getEntityNumber())
            continue;
        EntityClient* entity = getEntityClientHost().getEntity(i);
        if (!entity || entity == &player || !passes(*entity))
            continue;
        // Without a target from is -1. Forward, every index is greater than that; backward none is
        // smaller, so the case is named explicitly and the highest passing entity is taken.
        const bool beyond = step > 0 ? i > from : (from == -1 || i < from);
        if (beyond)
            return player.setTarget(entity, true);
        if (!wrapped)
            wrapped = entity;
    }
    // If the current target is the sole entity that passes, it is its own wrap choice and
    // setTarget returns without changing anything.
    if (wrapped)
        player.setTarget(wrapped, true);
}

EntityClient* recruitEntity(ClientPlayerCovenant& covenant, int slot)
{
    // The index comes from covenant data, so it is checked against the table; null also covers a
    // slot whose entity the client does not hold.
    const int index = covenant.getRecruitEntityIndex(slot);
    return index >= 0 && index < PlayerClient::serverEntityCount ? getEntityClientHost().getEntity(index)
                                                                 : nullptr;
}

void stepRecruit(PlayerClient& player, int step)
{
    ClientPlayerCovenant* covenant = player.getPlayerCovenant();
    // Starts from the action target, so a hovered recruit serves as the starting point when there
    // is no living target.
    const EntityClient* current = player.getActionTarget(false);
    if (!covenant || !current)
        return;
    const int count = covenant->getRecruitSlotCount();
    // A negative result means the action target is not one of the recruits, and there is no place
    // to step from.
    const int start = covenant->findRecruitIndex(current->getEntityNumber());
    if (start < 0 || count <= 0)
        return;
    // Adding count keeps the remainder from going negative: with 4 slots, a step of -1 from slot 0
    // gives (0 - 1 + 4) % 4 = 3. Slots without an entity are passed over, and coming back to start
    // ends the loop with the target unchanged.
    for (int slot = (start + step + count) % count; slot != start; slot = (slot + step + count) % count)
        if (EntityClient* entity = recruitEntity(*covenant, slot))
            return player.setTarget(entity, false);
}

} // namespace

// ---- Targets ----

void PlayerClient::setTarget(EntityClient* entity, bool closeInteraction)
{
    // Choosing the same entity again keeps the open interaction and a pending skill as they are.
    if (entity == target.get())
        return;
    // Closed before the target changes, so that the leaving code still sees the entity the
    // interaction belonged to.
    if (closeInteraction)
        setInteraction(modeNone, false);
    // A pending skill was waiting for the old target to come into range and must not fire at the
    // new one.
    pendingSkillTree = -1;
    pendingSkillIndex = -1;
    target = entity;
    if (entity)
        addCovenantToBestiary(entity->getCovenantIndex());
}

EntityClient* PlayerClient::getActionTarget(bool useLast) const
{
    EntityClient* selected = target.get();
    // A dead target is passed over here but stays selected. The death test applies to the target
    // alone; a hovered or last entity is returned whatever its state.
    if (selected && !selected->isDead())
        return selected;
    if (EntityClient* hovered = hoveredEntity.get())
        return hovered;
    // The index may be -1 or outdated, so it is range-checked, and the table may still give null
    // for it.
    if (useLast && lastTargetIndex >= 0 && lastTargetIndex < serverEntityCount)
        return getEntityClientHost().getEntity(lastTargetIndex);
    return nullptr;
}

bool PlayerClient::hasReachedTarget(const EntityClient* entity) const
{
    // In the middle of a tile step nothing counts as reached, however near it is.
    if (!entity || !pathPlan.stepReached || !gGameRules)
        return false;
    const float reach =
        entity->isGroundItem() ? gGameRules->nextToDistanceForItems : gGameRules->nextToDistance;
    return getDistanceTo(entity, true) < reach && getEntityClientHost().isRevealed(entity->getPosition());
}

// ---- Interactions ----

void PlayerClient::setInteraction(int mode, bool force)
{
    EntityClient* selected = target.get();
    // Plain requests may not attack a target whose effect damage would break; a forced one, as
    // interactWith makes, may.
    if (!force && mode == modeAttack && selected && selected->hasDamageBreaksEffect())
        return;
    // This refusal and the one for nearby enemies below ignore force.
    if (mode == modeWalk && isStayingStill())
        return;
    // Checked before the old interaction is closed, so a refusal leaves the current menus and mode
    // untouched. Planets are exempt, and without a target the test is skipped.
    if ((mode == modeVendor || mode == modeQuestGiver || mode == modeHandInQuest || mode == modeEquipment) &&
        selected && !selected->isPlanet()) {
        const EntityClient* enemy = findNearestAttackableMonster(false);
        if (enemy && getDistanceTo(enemy, false) < enemiesTooCloseDistance) {
            showScreenText("$$EnemiesTooClose$$");
            return;
        }
    }
    // Force lets the same mode be entered again: its menus are closed and reopened by the steps
    // below, which is how interacting twice with one entity refreshes its menu.
    if (mode == interactionMode && !force)
        return;
    if (mode == modeAttack && !canStartAttack())
        return;
    if (const InteractionModeRow* left = findModeRow(interactionMode)) {
        for (const char* menu : left->closes)
            closeMenu(menu);
        for (const char* menu : left->hides)
            setMenuShown(menu, false);
        if (left->leave)
            left->leave(*this);
    }
    // Stored before the entry runs, because enterStash and enterPickUp may put the mode back to
    // none; storing it afterwards would undo that.
    interactionMode = mode;
    const InteractionModeRow* entered = findModeRow(mode);
    if (!entered)
        return;
    if (entered->opens)
        openMenu(entered->opens);
    if (entered->hint)
        showHint(entered->hint, false);
    if (entered->enter)
        entered->enter(*this);
}

void PlayerClient::interactWith(EntityClient* entity, bool fromHelp)
{
    // The target goes first since the entry functions read it. A change of target has already
    // closed the old interaction by the time the new mode is set.
    setTarget(entity, true);
    // The kind depends on whether the entity has been reached, so the same entity can yield a
    // different interaction from afar than from beside it.
    const int mode = entity ? entity->getCursorType(hasReachedTarget(entity), 0, fromHelp) : modeNone;
    setInteraction(mode, true);
}

void PlayerClient::setRelationsMode(bool on)
{
    // Turning it off just lowers the request; interactionMode is not changed here.
    relationsModeRequested = on;
    if (on)
        setInteraction(modeRelations, false);
}

bool PlayerClient::isStayingStill() const
{
    // In toggle mode the held keys are ignored and the stored state alone decides.
    if (userFlag("ui_useStayStillToggle"))
        return stayStillToggled;
    return isActionHeld("VirtualStayStill1") || isActionHeld("VirtualStayStill2");
}

// ---- Cycling ----

void PlayerClient::selectNextEnemy(bool onlyInReach, float maxDistance, bool onlyRevealed)
{
    cycleTargets(*this, 1, [&](const EntityClient& entity) {
        return isEnemyChoice(*this, entity, onlyInReach, maxDistance, onlyRevealed);
    });
}

void PlayerClient::selectPreviousEnemy(bool onlyInReach, float maxDistance, bool onlyRevealed)
{
    cycleTargets(*this, -1, [&](const EntityClient& entity) {
        return isEnemyChoice(*this, entity, onlyInReach, maxDistance, onlyRevealed);
    });
}

void PlayerClient::selectNextEnemy(EnemyChoice choice)
{
    // Reach is judged by isInReach with no distance limit; the other choice takes enemies up to
    // 500 away that stand on revealed ground.
    if (choice == EnemyChoice::InReach)
        selectNextEnemy(true, 0.0f, false);
    else
        selectNextEnemy(false, inSightDistance, true);
}

void PlayerClient::selectPreviousEnemy(EnemyChoice choice)
{
    if (choice == EnemyChoice::InReach)
        selectPreviousEnemy(true, 0.0f, false);
    else
        selectPreviousEnemy(false, inSightDistance, true);
}

void PlayerClient::selectNextAlly()
{
    cycleTargets(*this, 1, [](const EntityClient& entity) { return entity.isAlive() && isFriendly(entity); });
}

bool PlayerClient::selectFirstRecruit(bool partyOnly)
{
    ClientPlayerCovenant* covenant = getPlayerCovenant();
    // Without a covenant the target is left alone, whereas finding no suitable recruit below
    // clears it; both return false.
    if (!covenant)
        return false;
    for (int slot = 0; slot < covenant->getRecruitSlotCount(); ++slot) {
        EntityClient* entity = recruitEntity(*covenant, slot);
        if (entity && (!partyOnly || isPartyMember(entity))) {
            // Passing false keeps an open interaction, so choosing recruits does not close the
            // current menu.
            setTarget(entity, false);
            return true;
        }
    }
    setTarget(nullptr, false);
    return false;
}

void PlayerClient::selectNextRecruit()
{
    stepRecruit(*this, 1);
}

void PlayerClient::selectPreviousRecruit()
{
    stepRecruit(*this, -1);
}

void PlayerClient::selectLifestone(int covenantIndex)
{
    // The whole table of server entities is searched; the covenant comes
    // from a menu line.
    for (int i = 0; i < serverEntityCount; ++i) {
        EntityClient* entity = getEntityClientHost().getEntity(i);
        if (entity && entity != this && entity->isLifeStone && entity->getCovenantIndex() == covenantIndex)
            interactWith(entity, false);
    }
}

// ---- Skill requests ----

void PlayerClient::requestSkillUse(int tree, int index, EntityClient* skillTarget)
{
    const EntityClient* own = worldEntity.get();
    // Without a world entity the request still goes on; just a known death stops it.
    if (own && own->isDead())
        return;
    SkillClient* skill = getSkill(tree, index);
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    if (!definition)
        return;
    EntityClient* chosen = skillTarget;
    // The caller's entity is used as it is for skills that always work. For others it is replaced
    // by the action target, so a caller must call setTarget first to aim at a particular entity.
    if (!definition->alwaysWorks) {
        chosen = getActionTarget(false);
        // Each requirement that the choice fails drops it to null, which leads to a new pick under
        // the mouse below.
        if (chosen && definition->needsDeadBody && !chosen->isCorpse())
            chosen = nullptr;
        if (chosen && definition->needsLockAbleObject && !chosen->isLockable())
            chosen = nullptr;
        if (chosen && definition->needsEnemy && !chosen->isAttackable(true))
            chosen = nullptr;
        // Friend skills pick again when the choice is hostile as well as when there is none; other
        // skills do so just for a missing choice.
        const bool pickAgain = definition->needsFriend ? !chosen || !isFriendly(*chosen) : !chosen;
        if (pickAgain) {
            if (EntityClient* picked = pickEntityAtMouse()) {
                chosen = picked;
                setTarget(picked, true);
            } else {
                chosen = getActionTarget(true);
            }
        }
    }
    if (definition->canAutoAttack) {
        // Auto-attack skills go back to the action target, with the last target as fallback,
        // whatever was chosen above.
        chosen = getActionTarget(true);
        const int refusal = skill->getUseRefusal(this, stats, chosen, getStateBits());
        // Out of range turns into an attack with the skill kept as pending, and nothing is sent
        // yet. Other refusals do not stop here: the request is still sent and the server decides.
        if (refusal == static_cast<int>(SkillUseResult::OutOfRange)) {
            setInteraction(modeAttack, false);
            pendingSkillTree = tree;
            pendingSkillIndex = index;
            return;
        }
    }
    int mouseX = 0, mouseY = 0;
    getMousePosition(mouseX, mouseY);
    const Position where = mouseToWorld(mouseX, mouseY);
    // A place the projection could not make is not sent.
    if (!std::isfinite(where.x) || !std::isfinite(where.y))
        return;
    // Marked after the last early return, so a request that was not sent does not leave the skill
    // waiting.
    skill->markUsePending();
    if (interactionMode == modeUndiscoveredGate || interactionMode == modeUse)
        setInteraction(modeNone, false);
    // -1 tells the server that no entity is named; the place under the mouse is sent in either
    // case.
    int targetIndex = -1;
    // For friend skills the entity sent comes from a party member's widget under the mouse, not
    // from chosen; without such a widget -1 is sent.
    if (definition->needsFriend) {
        const EntityClient* shown = getWidgetEntityUnderMouse();
        if (shown && isPartyMember(shown))
            targetIndex = shown->getEntityNumber();
    } else if (chosen) {
        targetIndex = chosen->getEntityNumber();
    }
    // The order is tree, index, entity, level, x, y. Tree 1, index 4, no entity, at 12.5, 8 on
    // level 3 gives "useSkill 1 4 -1 3 12.500000 8.000000".
    sendServerCommand(
        formatString("useSkill %d %d %d %d %f %f", tree, index, targetIndex, where.level, where.x, where.y));
    // Skills that strike all enemies or always work do not turn the player, unless they need a
    // lockable object.
    const bool singleTarget =
        (definition->needsEnemy && !definition->allEnemies && !definition->alwaysWorks) ||
        definition->needsLockAbleObject;
    if (singleTarget && chosen && canTurn())
        faceEntity(chosen, false);
    if (definition->stopAttacking && getInteractionMode() == modeAttack)
        setInteraction(modeNone, false);
}

// The result is true when a skill aimed at the entity had enough power or the item in slot 0 was
// used. Skills that always work or act on the player return false even though they were requested.
bool PlayerClient::useSkillOn(int tree, int index, EntityClient* entity, bool anyEntity, bool fromHelp)
{
    if (isFakeGame())
        return false;
    // Taken before the target or the interaction changes, so the later branches judge the entity
    // as it was when chosen.
    const int kind = entity ? entity->getCursorType(hasReachedTarget(entity), 0, fromHelp) : modeNone;
    SkillClient* skill = getSkill(tree, index);
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    // A passive skill is treated as no skill, so the call falls through to the item or plain
    // interaction.
    if (definition && definition->passive)
        definition = nullptr;
    if (definition && (definition->alwaysWorks || definition->self)) {
        requestSkillUse(tree, index, entity);
        return false;
    }
    if (definition && (kind == modeAttack || anyEntity)) {
        // Attacking starts first and goes on even without the power for the skill; in that case
        // just the skill is held back and the player is told.
        if (definition->canAutoAttack) {
            if (kind == modeAttack)
                interactWith(entity, false);
            else
                setTarget(entity, true);
            if (hasPowerForSkill(tree, index)) {
                requestSkillUse(tree, index, entity);
                return true;
            }
            showNotEnoughPower();
            return false;
        }
        // Needed before the request, because requestSkillUse reads the target and not its entity
        // argument for these skills.
        setTarget(entity, true);
        requestSkillUse(tree, index, entity);
        // Ends the interaction after the request, so a single use does not carry on as an attack.
        setInteraction(modeNone, false);
        return hasPowerForSkill(tree, index);
    }
    if (!entity)
        return false;
    if (kind == modeAttack) {
        int slotKind = 0, group = 0, slot = 0, third = 0;
        bool flag = false;
        // Slot 0 decides what a plain attack does. An item there is used; a skill, an empty slot
        // or a missing item leaves it to interactWith.
        getUseSlot(0, slotKind, group, slot, third, flag);
        const ItemBase* item = slotKind == UseSlotInfo::KindItem ? getItem(group, slot) : nullptr;
        if (item) {
            ItemActions::useItem(group, slot, leftButtonHeld);
            // Items with autoTarget leave the current target as it was.
            if (!item->autoTarget)
                setTarget(entity, true);
            return true;
        }
    }
    interactWith(entity, fromHelp);
    return false;
}

// ---- Trade ----

void PlayerClient::requestTrade()
{
    // -1 means no partner; during a trade no further request is sent.
    if (tradePartner != -1)
        return;
    sendServerCommand("requestTrade");
    tradeRequestPending = true;
}

void PlayerClient::cancelTradeRequest()
{
    // The flag keeps a cancel from going out without a request made before it, and clearing it
    // below stops a second one.
    if (!tradeRequestPending)
        return;
    sendServerCommand("cancelTradeRequest");
    tradeRequestPending = false;
}

// ---- Seams ----

void PlayerClient::openMenu(const String& menu)
{
    if (gClient)
        gClient->getHooks().pushMenu(menu);
}

void PlayerClient::closeMenu(const String& menu)
{
    if (gClient)
        gClient->getHooks().popMenu(menu);
}

void PlayerClient::setMenuShown(const String& menu, bool shown)
{
    if (!gClient)
        return;
    if (shown)
        gClient->getHooks().showMenu(menu);
    else
        gClient->getHooks().hideMenu(menu);
}

void PlayerClient::showScreenText(const String& text)
{
    if (gClient)
        gClient->getHooks().addTextMessage(text, 320, 100, 5.0f, 2, true);
}

void PlayerClient::showGameMessage(int type, const String& text)
{
    // Event messages go to the log without the alert sound.
    if (gGameClient)
        gGameClient->showMessage(type, text, type == 3, type == 3, 0, -1, -1);
}

bool PlayerClient::isActionHeld(const String& action) const
{
    return gClient && gClient->isActionKeyDown(action, false);
}

void PlayerClient::getMousePosition(int& x, int& y) const
{
    // Zeroed first, so callers get 0, 0 when there is no input system.
    x = 0;
    y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
}

Position PlayerClient::mouseToWorld(int x, int y) const
{
    // Without a client nothing can be projected, and the player's own position is returned so that
    // callers still get a place.
    return gClient ? gClient->screenToWorld(static_cast<float>(x), static_cast<float>(y), false)
                   : getPosition();
}

EntityClient* PlayerClient::pickEntityAtMouse()
{
    if (!gClient)
        return nullptr;
    int x = 0, y = 0;
    getMousePosition(x, y);
    return gClient->pickEntityAt(static_cast<float>(x), static_cast<float>(y), getPickingExclusion(),
                                 hasLearnedSkillNeedingDeadBody());
}

EntityClient* PlayerClient::getWidgetEntityUnderMouse() const
{
    if (!gClient)
        return nullptr;
    // The widget's index is checked against the table: a member that went
    // away is no target.
    const int index = gClient->getHooks().getWidgetEntityUnderMouse();
    return index >= 0 && index < serverEntityCount ? getEntityClientHost().getEntity(index) : nullptr;
}

bool PlayerClient::isFakeGame() const
{
    return gGameClient && gGameClient->fakeGame;
}

bool PlayerClient::isOtherHumanPlayer(const EntityClient* entity) const
{
    // The player itself is ruled out by address, so it does not count even if its own entity
    // reports another player's.
    return entity && entity != this && entity->isOtherPlayerEntity();
}

void PlayerClient::clearTradeOffer()
{
    if (gGameClient)
        gGameClient->clearTradeOffer();
}

void PlayerClient::playIdleAnimation(int)
{
    // The unnamed argument has no effect: the same looping animation is started for every value.
    playAnimation("idle", 2, AnimationEndLoop, false, false);
}
