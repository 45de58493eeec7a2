// What the player points at and what it may do with it: the interaction its
// client reports, the attack and automatic targets, the enemy, ally and
// peace tests, the loot windows of the shared inventory groups, and the
// items the world gives the player (new items, the starting weapon, the
// reputation reward, random rewards).
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/entities/LootSpawner.h"
#include "server/entities/Stash.h"
#include "server/entities/UseCheck.h"
#include "server/items/Item.h"

namespace {

// Bounds each drawing loop below, since a draw can come back empty or unsuitable and must not be
// repeated without end.
const int rewardAttempts = 100;

// Held use begins with use() and lasts until setInteraction calls stopUsing on the old target. The
// once modes below call activate() and have nothing to end.
bool isUsingHeld(int mode)
{
    return mode == InteractionUsingHeld || mode == InteractionUsingHeld2;
}

bool isUsingOnce(int mode)
{
    return mode == InteractionUsingOnce || mode == InteractionUsingOnce2;
}

// Relies on the eight loot bag groups being numbered consecutively.
bool isLootBag(int group)
{
    return group >= InventoryGroupIndexLootBag1 && group <= InventoryGroupIndexLootBag8;
}

// A number the client names: only a filled slot of the table is an entity.
Entity* entityAt(int number)
{
    return gEntityWorld ? gEntityWorld->getEntity(number) : nullptr;
}

InventoryGroup* ownGroupOf(const Entity* entity, int group)
{
    Inventory* inventory = entity ? entity->getInventory() : nullptr;
    return inventory ? inventory->getOwnGroup(group) : nullptr;
}

} // namespace

// ---- Interaction ----

void Player::setInteraction(int mode, int number)
{
    // The number means two things: a covenant's index in covenant mode, an entity's number in the
    // others. At most one of these two pointers is set, and a number that names nothing leaves
    // both null.
    Covenant* covenantSeen = nullptr;
    Entity* target = nullptr;
    if (mode == InteractionCovenant) {
        if (gEntityWorld && number >= 0 && number < gEntityWorld->getNumCovenants())
            covenantSeen = gEntityWorld->getCovenant(number);
    } else {
        target = entityAt(number);
    }
    // A repeated report of the same mode and target does nothing, so a held use is not restarted
    // and a single use does not fire again.
    if (mode == interactionMode && target == currentTarget.get() && covenantSeen == interactionCovenant)
        return;
    // Has to come before setTarget, which replaces currentTarget; afterwards the old object could
    // no longer be told that its user let go.
    if (isUsingHeld(interactionMode) && currentTarget)
        currentTarget->stopUsing(this);
    interactionMode = mode;
    setTarget(target ? target->getEntityNumber() : -1);
    interactionCovenant = covenantSeen;
    Entity* now = currentTarget.get();
    if (!now)
        return;
    // What a client names to use is measured on the server: in reach and on
    // the player's level.
    if (isUsingHeld(mode) && canPlayerUse(this, now, "use")) {
        // A skill use in progress is cancelled before the held use starts; activating something
        // once leaves it running.
        cancelUseSkill();
        now->use(this);
    } else if (isUsingOnce(mode) && canPlayerUse(this, now, "use")) {
        now->activate(this);
    }
}

// Keeps the target pointers in step with one entity. enemyTarget follows even a friendly target,
// so code that attacks must still ask isEnemy; being engaged by the player is recorded on enemies
// alone.
void Player::setTarget(int entityNumber)
{
    Entity* entity = entityAt(entityNumber);
    currentTarget = entity;
    if (enemyTarget.get() != entity) {
        // The old target is released before the pointer moves, otherwise it would go on counting
        // this player among those engaging it.
        if (Entity* old = enemyTarget.get())
            old->removeEngagedBy(this);
        enemyTarget = entity;
        if (entity && isEnemy(entity))
            entity->addEngagedBy(this);
    }
    // The target is cast once here for the loot and covenant tests. Each pointer becomes null when
    // the entity is of another type or absent, so nothing of the previous target lingers.
    interactionSentient = dynamic_cast<Sentient*>(entity);
    interactionActor = dynamic_cast<Actor*>(entity);
    interactionStash = dynamic_cast<Stash*>(entity);
}

// The chosen target comes first while it lives. The automatic one counts only in the automatic
// attack mode, so in other modes being hit does not redirect the player's attacks. Hostility is
// not tested here.
Entity* Player::getEnemy() const
{
    Entity* attackTarget = enemyTarget.get();
    if (attackTarget && attackTarget->isAlive())
        return attackTarget;
    Entity* automatic = autoTarget.get();
    if (interactionMode == InteractionAttackingAuto && automatic && automatic->isAlive())
        return automatic;
    return nullptr;
}

void Player::handleBeingAttacked(Entity* attacker)
{
    if (attacker == this)
        return;
    // The base class reacts even when automatic targeting is off.
    Sentient::handleBeingAttacked(attacker);
    if (!gGameRules || !gGameRules->autoTarget || !attacker)
        return;
    Entity* automatic = autoTarget.get();
    if (automatic == attacker)
        return;
    // A living automatic target within reach is kept, so several attackers do not make the aim
    // jump between them.
    if (automatic && isInReach(automatic, nullptr) && automatic->isAlive())
        return;
    autoTarget = attacker;
    // A quarter of a second passes before the first answering blow. A timer still running is left
    // alone, so being hit neither shortens nor prolongs the wait between attacks.
    if (attackTimer.isDone() || !attackTimer.isActive())
        attackTimer.start(0.25f);
}

void Player::autoAttack()
{
    // getEnemy may return a friendly target, so hostility and reach are tested here on each call.
    Entity* enemy = getEnemy();
    if (!enemy || !isEnemy(enemy) || !isInReach(enemy, nullptr))
        return;
    // A timer that was never started lets the attack through, as does one that has run out.
    if (attackTimer.isActive() && !attackTimer.isDone())
        return;
    startAttack();
    // The statistic is in milliseconds: 1200 gives 1.2 seconds, spread by the random factor to
    // between 1.14 and 1.26.
    attackTimer.start(static_cast<float>(getStat(StatAttackSpeed)) / 1000.0f * randomRange(0.95f, 1.05f, 0));
    notifyGroupAttacked(enemy, this);
}

// ---- Enemies, allies and peace ----

bool Player::isEnemy(const EntityBase* other) const
{
    const auto* entity = dynamic_cast<const Entity*>(other);
    if (!entity || entity->isBeingRemoved())
        return false;
    // Where the other side has a covenant, the relation between covenants settles the question and
    // none of the later tests run. A player without a covenant is no enemy to such an entity.
    if (Covenant* theirs = entity->getCovenant()) {
        Covenant* own = getCovenant();
        return own && covenantView(own)->isEnemy(covenantView(theirs));
    }
    if (const auto* actor = dynamic_cast<const Actor*>(entity)) {
        // The player's own followers are ruled out before the creature tests, which would
        // otherwise count most of them as enemies.
        if (actor->getLeader() == this)
            return false;
        if (actor->isNpc()) {
            const MonsterArchetype* archetype = actor->archetype;
            // The archetype must carry both flags; failing that, the individual actor can still
            // permit the attack.
            if (archetype && archetype->canBeAttacked && archetype->canPlayerAttack)
                return true;
            return actor->allowsPlayerToAttack();
        }
        // Creatures that are not NPCs are hostile unless the actor or a quest says otherwise, the
        // reverse of the rule for NPCs.
        if (actor->disallowsPlayerToAttack() || actor->questPeaceful)
            return false;
        return true;
    }
    if (!entity->isAlive() || !entity->canBeAttacked())
        return false;
    // While experience is shared, players without a covenant are not enemies of one another.
    if (dynamic_cast<const Player*>(entity) && gGameRules && gGameRules->shouldShareXP)
        return false;
    return true;
}

bool Player::isAlly(const Entity* other) const
{
    // Other players are allies whatever their covenant, even where isEnemy also holds.
    if (other && other != this && dynamic_cast<const Player*>(other))
        return true;
    return Sentient::isAlly(other);
}

// Not the opposite of isEnemy: a player without a covenant gets false from both for an entity that
// has one. Unknown cases count as not peaceful.
bool Player::isPeacefulTowards(const Entity* other) const
{
    Covenant* own = getCovenant();
    if (!own || !other)
        return false;
    if (Covenant* theirs = other->getCovenant())
        return !covenantView(own)->isEnemy(covenantView(theirs));
    const auto* actor = dynamic_cast<const Actor*>(other);
    if (!actor)
        return false;
    if (actor->questPeaceful)
        return true;
    return actor->isNpc() && gEntityWorld && gEntityWorld->getFactionRelationLevel(this, other) > 1;
}

bool Player::isAlwaysRelevant(const Entity* entity) const
{
    if (!entity)
        return false;
    if (isInGroupOf(entity) || entity == autoTarget.get())
        return true;
    if (const auto* ground = dynamic_cast<const ItemGround*>(entity)) {
        const ItemBase* item = ground->getItem();
        // An item on the ground whose source entry is a class entry stays relevant to each player,
        // not just to the one who dropped it.
        if (item && item->sourceEntry && gDatabase && gDatabase->getEntryType(item->sourceEntry) == DbTypeClass)
            return true;
    }
    const auto* actor = dynamic_cast<const Actor*>(entity);
    // Index -1 stands for no covenant. Without that test a player and an NPC who both lack one
    // would compare as equal and seem to belong together.
    return actor && actor->isNpc() && getCovenantIndex() != -1 && actor->getCovenantIndex() == getCovenantIndex();
}

bool Player::isTargetOwnCovenantNpc() const
{
    const Actor* actor = interactionActor.get();
    return actor && actor->isNpc() && getCovenantIndex() != -1 && actor->getCovenantIndex() == getCovenantIndex();
}

bool Player::sharesSideWith(const Entity* entity) const
{
    // Sides are told apart only when the rules treat player covenants as full ones. Until then,
    // and for null or the player itself, the answer is yes.
    if (!entity || entity == this || !gGameRules || !gGameRules->playerCovenantAFullCovenant)
        return true;
    const int theirs = entity->getCovenantIndex();
    return theirs == -1 || theirs == getCovenantIndex();
}

// ---- The shared inventory groups ----

bool Player::isTargetInReach(const Entity* target) const
{
    // Tests null first, so callers may use the target after a true result.
    return target && !target->isBeingRemoved() && target->getPosition().level == getPosition().level &&
           isInReach(target, nullptr);
}

InventoryGroup* Player::getInventoryGroup(int group) const
{
    if (group == InventoryGroupIndexLoot)
        return getLootGroup();
    if (isLootBag(group))
        return getLootBagGroup(group);
    return Sentient::getInventoryGroup(group);
}

// As written the loot window opened whatever the client named; it opens now
// only what the player may touch, and anything else is no group.
InventoryGroup* Player::getLootGroup() const
{
    Entity* target = currentTarget.get();
    switch (interactionMode) {
    case InteractionStash: {
        if (!isTargetInReach(target))
            return nullptr;
        if (Stash* stash = interactionStash.get()) {
            // A stash answers with an inventory and a group in it, or with a covenant and one of
            // its groups, or with neither, which gives no window.
            const StashGroup where = stash->getInventory(InventoryGroupIndexLoot, const_cast<Player*>(this));
            if (where.inventory)
                return where.inventory->getOwnGroup(where.group);
            return where.covenant ? getCovenantInventoryGroup(where.covenant, where.group) : nullptr;
        }
        Sentient* sentient = interactionSentient.get();
        // In stash mode the target can also be a dead creature, which then offers its loot group;
        // a living one offers nothing.
        return sentient && sentient->isDead() ? ownGroupOf(sentient, InventoryGroupIndexLoot) : nullptr;
    }
    case InteractionLooting: {
        Sentient* body = interactionSentient.get();
        // Looting a body opens what it wore, so it must be dead, within reach and someone other
        // than the player.
        if (!body || body == this || !body->isDead() || !isTargetInReach(body))
            return nullptr;
        return ownGroupOf(body, InventoryGroupIndexEquipment);
    }
    case InteractionHouse: {
        Covenant* own = getCovenant();
        // The house opens to members of the covenant that owns it and to nobody else.
        if (!isTargetInReach(target) || !own || target->getCovenant() != own)
            return nullptr;
        return getCovenantInventoryGroup(own, InventoryGroupIndexHouse);
    }
    case InteractionVendor:
    case InteractionVendor2:
    case InteractionVendor3: {
        auto* vendor = dynamic_cast<Vendor*>(target);
        if (!vendor || !vendor->isAlive() || !isTargetInReach(vendor))
            return nullptr;
        // A vendor stocks itself for its first customer: without the
        // greeting its counter stays empty until something is bought.
        vendor->greetCustomer(const_cast<Player*>(this));
        return ownGroupOf(vendor, InventoryGroupIndexLoot);
    }
    case InteractionCovenant: {
        Covenant* own = getCovenant();
        // The covenant stash has no object to stand beside, so membership is the one condition and
        // reach is not measured.
        if (!own || interactionCovenant != own)
            return nullptr;
        return getCovenantInventoryGroup(own, InventoryGroupIndexStash);
    }
    default:
        return nullptr;
    }
}

InventoryGroup* Player::getLootBagGroup(int group) const
{
    // A trade takes precedence over an open stash. The loot bag groups are shifted onto the
    // partner's own bags: InventoryGroupIndexLootBag1 + 2 becomes InventoryGroupIndexBag1 + 2.
    if (const Player* partner = getTradePartner())
        return ownGroupOf(partner, group - (InventoryGroupIndexLootBag1 - InventoryGroupIndexBag1));
    Stash* stash = interactionStash.get();
    if (interactionMode != InteractionStash || !stash || !isTargetInReach(stash))
        return nullptr;
    const StashGroup where = stash->getInventory(group, const_cast<Player*>(this));
    if (where.inventory)
        return where.inventory->getOwnGroup(where.group);
    return where.covenant ? getCovenantInventoryGroup(where.covenant, where.group) : nullptr;
}

const Player* Player::getTradePartner() const
{
    const auto* partner = dynamic_cast<const Player*>(tradePartner.get());
    // Both sides must have agreed to the trade.
    if (!partner || partner == this || partner->tradePartner.get() != this)
        return nullptr;
    return partner;
}

bool Player::isGroupReadOnly(int group) const
{
    // During an agreed trade the loot bags show the partner's belongings, which may be looked at
    // but not changed.
    return isLootBag(group) && getTradePartner() != nullptr;
}

// ---- Items given to the player ----

Player::GivenItem Player::placeOrDrop(ItemBase*& item)
{
    // Takes over the item. It is merged into a stack, stored, dropped, or deleted when nothing
    // accepts it. The caller's pointer is null after a merge or a deletion, so it must not be used
    // without looking at the result.
    if (!item)
        return GivenNowhere;
    // A successful merge leaves the object itself surplus, so it is deleted here.
    if (inventory->stackItem(item, InventoryGroupIndexBag1)) {
        delete item;
        item = nullptr;
        return GivenToInventory;
    }
    // addItem reports success with 0.
    if (inventory->addItem(item, InventoryGroupIndexBag1, 0, 0, false) == 0)
        return GivenToInventory;
    if (ItemGround::dropItem(getPosition(), item, false, true, true, false))
        return GivenToGround;
    delete item;
    item = nullptr;
    return GivenNowhere;
}

bool Player::giveNewItem(DatabaseEntry* entry, int group)
{
    ItemBase* item = entry ? LootSpawner::newItem(entry) : nullptr;
    if (!item)
        return false;
    if (isCursed() && gDatabase)
        // Forced: a cursed player's every item carries the curse, even one
        // that takes no modifiers.
        item->addModifier(gDatabase->findEntry("ModifierIntelligenceCursed1", String(), DbTypeMagicModifier), 1.0f,
                          true);
    if (lootSpawner())
        lootSpawner()->addRandomModifiers(*item, item->rarity, item->level);
    // Runs once the curse and the random modifiers are both on the item, so that all of them take
    // effect; the repair follows on the finished item.
    item->applyModifiers();
    item->validate();
    if (auto* serverItem = dynamic_cast<Item*>(item))
        serverItem->repairFully(this);
    item->identified = true;
    // Bags go to the main group whatever group the caller asked for.
    const int target = item->isBag() ? InventoryGroupIndexMain : group;
    if (inventory->stackItem(item, target)) {
        delete item;
        return true;
    }
    if (inventory->addItem(item, target, 0, 0, false) == 0)
        return true;
    // Unlike placeOrDrop this never lays the item on the ground: without room it is deleted and
    // the caller gets false.
    logWarning(formatString("No room for the new item %s\n", entry->getName().c_str()));
    delete item;
    return false;
}

void Player::giveStartingWeapon()
{
    static const struct {
        int requirement;
        const char* plain;
        const char* unique;
    } weapons[] = {
        {ItemRequirementWeaponBow, "Bow1-Crude", "BowUniqueStarter"},
        {ItemRequirementWeaponAxe, "Axe1-Crude", "AxeUniqueStarter"},
        {ItemRequirementWeaponMace, "Mace1-Crude", "MaceUniqueStarter"},
        {ItemRequirementWeaponSword, "Sword1-Crude", "SwordUniqueStarter"},
        {ItemRequirementWeaponDagger, "Dagger1-Crude", "DaggerUniqueStarter"},
        {ItemRequirementWeaponStaff, "Staff1-Crude", "StaffUniqueStarter"},
    };
    // Table order is priority: a character able to use both bow and sword gets the bow. The first
    // usable type ends the search, even when its entry is not found.
    for (const auto& weapon : weapons) {
        if (!meetsItemRequirement(weapon.requirement))
            continue;
        const char* name = isPrimaDonnaMode() ? weapon.unique : weapon.plain;
        giveNewItem(gDatabase ? gDatabase->findEntry(name, String(), DbTypeItem) : nullptr, InventoryGroupIndexBag1);
        return;
    }
}

bool Player::suitsPlayer(const ItemBase& item) const
{
    if (!meetsItemRequirement(item.requirement))
        return false;
    if (!item.isArmor())
        return true;
    // The best armour class the player can wear, or the one below it.
    const int classes[] = {ItemRequirementArmorPlate, ItemRequirementArmorMail, ItemRequirementArmorLeather};
    // Heaviest class first, so the loop stops at the best the player can wear. Someone who can
    // wear mail but not plate accepts mail or the requirement numbered one below it, which makes
    // the order of those constants matter.
    for (int best : classes)
        if (meetsItemRequirement(best))
            return item.requirement == best || item.requirement == best - 1;
    return item.requirement == ItemRequirementArmorCloth;
}

void Player::reputationLevelUp()
{
    ItemBase* chosen = nullptr;
    const int level = getStat(StatLevel);
    // The first pass insists on something the player can use and deletes each reject. If it finds
    // nothing, the second pass takes whatever item is created first, suitable or not.
    for (int i = 0; lootSpawner() && !chosen && i < rewardAttempts; ++i) {
        ItemBase* item = lootSpawner()->createRandomItem(level);
        if (item && suitsPlayer(*item))
            chosen = item;
        else
            delete item;
    }
    for (int i = 0; lootSpawner() && !chosen && i < rewardAttempts; ++i)
        chosen = lootSpawner()->createRandomItem(level);
    const int reputationLevel = getStat(StatReputationLevel);
    if (!chosen) {
        showMessage(LocalizationSystem::makeKey("NowReputationLevelX", "%d", reputationLevel), 3);
    } else {
        chosen->identified = true;
        // The name is copied beforehand because placeOrDrop may delete the item.
        const String name = chosen->getDisplayName();
        switch (placeOrDrop(chosen)) {
        case GivenNowhere:
            return;
        case GivenToGround:
            showMessage(LocalizationSystem::makeKey("NowReputationLevelXRewardGround", "%d %s", reputationLevel,
                                                    name.c_str()),
                        3);
            break;
        case GivenToInventory:
            inventoryChanged();
            showMessage(
                LocalizationSystem::makeKey("NowReputationLevelXReward", "%d %s", reputationLevel, name.c_str()), 3);
            break;
        }
    }
    playSound("Sounds/levelUp.ogg", 100.0f, 0);
    if (gGameRules)
        addTemporaryAttachment(gGameRules->modelNameLevelUp, "origin", 2.0f);
}

Player::GivenRandomItem Player::giveRandomItem(DatabaseEntry* entry, int magicFind, int level, int startRarity)
{
    GivenRandomItem out;
    if (!lootSpawner())
        return out;
    ItemBase* item = nullptr;
    // Rarity is rolled afresh on each attempt, so a failed draw can succeed at another one. A null
    // entry skips this loop and goes straight to the general draw.
    for (int i = 0; entry && !item && i < rewardAttempts; ++i) {
        const int rarity = lootSpawner()->rollItemRarity(magicFind, startRarity, ItemRarityLegendary);
        // Crew and beacon entries are themselves the definition of the item to create; other
        // entries are handed over as a spawn list to pick from.
        if (entry->getBool("Crew") || entry->getBool("Beacon")) {
            RandomItemRequest request;
            request.level = level;
            request.magicFind = magicFind;
            request.definition = entry;
            request.startRarity = rarity;
            item = lootSpawner()->createRandomItem(request);
        } else {
            item = lootSpawner()->createItemFromSpawnList(level, entry, rarity);
        }
    }
    // The fallback drops the entry and asks for any item of that level, passing on the starting
    // rarity instead of a rolled one.
    for (int i = 0; !item && i < rewardAttempts; ++i) {
        RandomItemRequest request;
        request.level = level;
        request.magicFind = magicFind;
        request.startRarity = startRarity;
        item = lootSpawner()->createRandomItem(request);
    }
    if (!item)
        return out;
    item->identified = true;
    out.displayName = item->getDisplayName();
    // Name and sound are both read before placement, after which the item may be gone.
    const String sound = item->dropSoundName;
    // A reward that found no place returns with its name filled in but neither flag raised, and
    // without a sound.
    switch (placeOrDrop(item)) {
    case GivenNowhere:
        return out;
    case GivenToGround:
        out.dropped = true;
        break;
    case GivenToInventory:
        out.given = true;
        break;
    }
    if (!sound.empty())
        playSound(sound, 500.0f, 0);
    return out;
}
