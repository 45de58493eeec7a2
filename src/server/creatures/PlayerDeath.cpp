// The player's death, resurrection, lives, the start of a new world and the
// starting kit of a new character.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/creatures/SkillList.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/entities/LootSpawner.h"
#include "shared/items/ItemBase.h"

namespace {

const char* const resurrectSound = "Sounds/Player/resurrect.ogg";

// Goes out as a broadcast of foreign news, whereas notify addresses one player with own news. Both
// do nothing without a world.
void announce(const String& text)
{
    if (gEntityWorld)
        gEntityWorld->broadcastMessage(text, NewsMessageTypes::MessageForeignNews, true, 0, -1, -1);
}

void notify(Player* player, const String& text)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, text, NewsMessageTypes::MessageOwnNews, true, 0, -1, -1);
}

// The database id the client names its killer by: the covenant's definition
// when the killer has a covenant, else the killer's own entry; -1 for none.
int killerId(const Entity* killer)
{
    if (!killer)
        return -1;
    if (const CovenantView* covenant = covenantView(killer->getCovenant()))
        if (covenant->getDefinitionEntry())
            return covenant->getDefinitionEntry()->getId();
    return killer->getDatabaseId();
}

// The base entry itself counts as derived. An unknown base name gives false, which in the bare
// bones mode of giveStartingKit means the item is not let through on that ground.
bool derivesFromNamed(const DatabaseEntry* entry, const char* baseName)
{
    const DatabaseEntry* base = gDatabase ? gDatabase->findEntry(baseName) : nullptr;
    return entry && base && (entry == base || entry->isDerivedFrom(base));
}

} // namespace

// ---- Death ----

void Player::handleDeath(Entity* killer)
{
    // If the escape pod launches, the death is called off: no debt, no record and no message to
    // the client.
    if (launchEscapePod(false))
        return;
    leaveEscapePod();
    Sentient::handleDeath(killer);

    if (gGameRules && dynamic_cast<const Actor*>(killer)) {
        // Measured without regard to the player's level, as are the stored values it is compared
        // with.
        const int strength = getMonsterStrength(killer, false);
        if (strength > gGameRules->getStoredMonsterXp(funStats, CharacterFunStatStrongestMonsterKilledBy, false))
            recordMonsterStat(killer, CharacterFunStatStrongestMonsterKilledBy);
        // A value of -1 marks a record not yet set, so the first monster to kill the player is
        // taken whatever its strength.
        if (funStats.get(CharacterFunStatWeakestMonsterKilledBy) == -1 ||
            strength < gGameRules->getStoredMonsterXp(funStats, CharacterFunStatWeakestMonsterKilledBy, false))
            recordMonsterStat(killer, CharacterFunStatWeakestMonsterKilledBy);
    }

    // A member of another covenant killing the player of a full covenant is
    // war, not misfortune: no debt, no stone. A killer with no covenant at
    // all (a monster) is misfortune.
    const Covenant* killerCovenant = killer && killer != this ? killer->getCovenant() : nullptr;
    // A player who caused the death has no killer covenant here, so it counts as misfortune.
    const bool warKill = gGameRules && gGameRules->playerCovenantAFullCovenant && killerCovenant &&
                         killerCovenant != getCovenant();
    if (!warKill) {
        // The debt is charged first, because its amount decides what the stone is worth.
        spawnSoulStone(addXpDebtOnDeath());
        if (gEntityWorld)
            gEntityWorld->triggerNpcChat(NpcTypeNone, "PlayerDeath",
                                  LocalizationSystem::makeArgs("%s", gEntityWorld->getEntityDisplayName(this).c_str()),
                                  false, this);
    }

    const int id = killerId(killer);
    if (id != -1)
        sendTextToPlayer(formatString("death %d", id));
    musicEvent(killer, MusicEventKilled);
    if (gEntityWorld)
        gEntityWorld->onPlayerDied(this, killer);
}

void Player::spawnSoulStone(int amount)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("ObjectSoulStone") : nullptr;
    if (!entry || !lootSpawner())
        return;
    // The class entry as source is what the pick-up knows a soul stone by.
    DatabaseEntry* source = characterClass ? characterClass->getDatabaseEntry() : nullptr;
    // The stone is dropped at the player's previous position, not the current one.
    ItemGround* ground = lootSpawner()->dropItemFromEntry(entry, getPreviousPosition(), source, false);
    ItemBase* item = ground ? ground->getItem() : nullptr;
    if (!item)
        return;
    const float reduction = gEntityWorld ? gEntityWorld->getSoulStoneXpReduction() : 0.0f;
    // The stack count carries the stone's value, rounded down. A debt of 1000 with a factor of
    // 0.25 gives 250; a negative debt or a missing world gives 0.
    item->setStackCount(static_cast<int>(std::floor(static_cast<float>(std::max(0, amount)) * reduction)));
    ground->setSpecificPlayer(this);
}

// ---- Resurrection ----

void Player::resurrect(bool viaEvent)
{
    if (!isDead() || !gGameRules)
        return;
    // The player stays dead in hardcore, or when lives are limited and none is left.
    if ((gGameRules->limitedLives && getStat(StatLives) <= 0) || isHardcore())
        return;
    const int penalty = gGameRules->semiHardcorePenalty;
    if (isSemiHardcore()) {
        // Semi-hardcore pays with base vitality before the respawn. With a penalty of 5, a
        // vitality of 12 drops to 7 and the player returns; a vitality of 5 drops to 0 and the
        // player stays dead.
        setStat(StatBaseVitality, std::max(0, getStat(StatBaseVitality) - penalty));
        if (getStat(StatBaseVitality) <= 0)
            return;
        recalculateStats(false);
    }
    respawnAtHome(viaEvent);
    if (gEntityWorld)
        gEntityWorld->onSentientResurrected(this);
    playSound(resurrectSound, 100.0f, 0);
    const String name = gEntityWorld ? gEntityWorld->getEntityDisplayName(this, true) : String();
    announce(LocalizationSystem::makeKey("PlayerResurrected", "%s", name.c_str()));
    // Warns when the next penalty would use up the rest. With a penalty of 5, a remaining vitality
    // of 7 is silent, while 2 gives the warning.
    if (isSemiHardcore() && penalty >= getStat(StatBaseVitality))
        announce(LocalizationSystem::makeKey("SemiHardcoreWarning", "%s", name.c_str()));

    if (gGameRules->limitedLives) {
        // The life is paid after the return, so a player with one life left comes back with 0. It
        // is the next death that the check at the top then refuses.
        const int lives = std::max(0, getStat(StatLives) - 1);
        setStat(StatLives, lives);
        if (gEntityWorld && gEntityWorld->isMultiplayer()) {
            // A multiplayer game never runs a player out of lives.
            if (lives <= 0)
                setStat(StatLives, 1);
        } else {
            notify(this, lives == 1 ? LocalizationSystem::makeKey("OneLifeLeft")
                                    : LocalizationSystem::makeKey("XLivesLeft", "%d", lives));
            // Outside multiplayer, going on without a spare life earns this bonus.
            if (lives == 0)
                awardBonus("BonusNoLivesLeft", gGameRules->bonusNoLivesLeftScore, String());
        }
    }
    setFlag(EntityFlagHideModel, false); // the frame hid the dead player
    lowestHealth = 0;
}

void Player::resurrectOrEscape()
{
    CovenantView* own = covenantView(getCovenant());
    Event* type = Sentient::eventType("Resurrect");
    // During a war the return is delayed by a time the covenant sets. If the event type cannot be
    // found, the player is resurrected at once instead of waiting for an event that would never
    // come.
    if (own && own->isAtWar() && type && isDead()) {
        startTimedAction(TimedActionResurrecting, own->getResurrectionTime(this), type);
        return;
    }
    resurrect(true);
}

void Player::onResurrectEvent(Event*)
{
    // The conditions are tested again in resurrect, so an event that arrives when the player is
    // already alive changes nothing.
    resurrect(true);
}

// ---- A new world ----

void Player::startNewWorld()
{
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        // The slot is marked empty with -1 even when there is no quest copy to clear.
        questSlots[slot] = -1;
        if (quests[slot] && questLayer)
            questLayer->clearCopy(*quests[slot]);
    }
    // A dead player enters the new world by the normal resurrection, with its usual cost in lives
    // or vitality. It can be refused, which is why the next step asks again before filling the
    // health.
    resurrect(false);
    if (!isDead())
        setHealth(getMaxHealth());
    restoreWorldEffects();
    if (characterClass && characterClass->canRegenPower)
        setStat(StatPower, getStat(StatMaxPower));
    if (Covenant* own = getCovenant())
        covenantView(own)->startWorld(this);
    removeWorldItems();
    if (SkillList* list = getSkillList()) {
        for (int i = 0; i < list->getCount(); ++i) {
            const Skill* skill = list->getSkill(i);
            const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
            const int bonus = definition ? definition->getStatChange(skill->getSkillLevel(), StatLives) : 0;
            // Skills that give lives add them anew in each world, on top of what is left after the
            // resurrection: 2 lives and a bonus of 1 make 3. A negative change is ignored.
            if (bonus > 0)
                setStat(StatLives, getStat(StatLives) + bonus);
        }
    }
    // Comes after the world items are removed, so that effects and statistics match what the
    // player still carries.
    inventoryChanged();
}

// ---- Starting kit ----

void Player::giveStartingKit()
{
    DatabaseEntry* classEntry = characterClass ? characterClass->getDatabaseEntry() : nullptr;
    if (!classEntry || !gDatabase)
        return;
    const int money = classEntry->getInt("StartingMoney", 0);
    if (money > 0)
        addMoney(money);

    Array<String> names;
    classEntry->getStringList("StartingItem", names);
    for (const String& name : names) {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        if (!entry) {
            logWarning(formatString("Unknown starting item %s\n", name.c_str()));
            // An unknown name costs only that one item; the rest of the kit is still given.
            continue;
        }
        // Bare bones: a bag, a beam weapon and a health boost, nothing more.
        if (isBareBonesMode() && !derivesFromNamed(entry, "BaseBag") && !derivesFromNamed(entry, "BaseWeaponBeam") &&
            !derivesFromNamed(entry, "BaseConsumableHealthBoost"))
            continue;
        giveNewItem(entry, InventoryGroupIndexBag1);
    }
    // The bare bones filter covers only the list above, not this weapon or the items that follow.
    if (classEntry->hasKey("StartingWeapon"))
        giveStartingWeapon();
    // These go straight into the equipment instead of the first bag.
    classEntry->getStringList("AutoStartItem", names);
    for (const String& name : names) {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        if (entry)
            giveNewItem(entry, InventoryGroupIndexEquipment);
        else
            logWarning(formatString("Unknown starting item %s\n", name.c_str()));
    }
}
