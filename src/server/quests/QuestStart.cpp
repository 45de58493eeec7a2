// The second half of a quest's set-up: each kind spawns and places what it
// needs (creatures, NPCs, chests, traps, trigger objects) and marks it as
// the quest's; then the start effects any definition may carry. A restart
// (a loaded quest, a lost target) only finds or re-spawns what the quest
// still needs and marks it again.
//
// Everything a new quest's start changes in the world goes through the
// start ledger, so that a quest refused later in its set-up leaves the
// world as it found it.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Chest.h"
#include "server/entities/TrapGround.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Number of the random stream handed to the rolls in this code. pickTypeOfArchetype takes the
// stream as a parameter instead, so a caller elsewhere can draw from another one.
const int playStream = 0;
const int rarityNormal = MonsterRarityNormal;
const int rarityRare = MonsterRarityRare;
const int rarityUnique = MonsterRarityUnique;
const int rarityBoss = MonsterRarityBoss;
// Steps the start takes away from a reference point.
const float besideOffset = 200.0f;
const int followerLimit = 10;
const int chestRings = 64;
const float chestFacing = -90.0f;
const float effectSeconds = 5.0f;
const float useSkillLifetime = 10.0f;
const int messageForeignNews = 3;
const int npcDiedRenegade = QuestFailNpcRenegade;

// The quest's markings. The marker shows the entity on the players' maps;
// an extra spawn does not grow back where it fell.
void markQuestTarget(Entity* entity)
{
    if (entity)
        entity->setQuestObject(true);
}

void markExtraSpawn(Entity* entity)
{
    if (!entity)
        return;
    entity->setExtraSpawn(true);
    // The world save keeps no such flag; a creature not spawned naturally
    // stays one that does not grow back once the world is loaded again.
    if (auto* actor = dynamic_cast<Actor*>(entity))
        actor->spawnedNaturally = false;
}

void markQuestChest(Entity* entity)
{
    if (auto* box = dynamic_cast<Chest*>(entity))
        box->setQuestChest(true);
}

// A chance of zero or less never hits and draws no random number, because the first test ends the
// expression. The second comparison is strict: with a chance of 0.25 a roll of 0.1 hits, while a
// roll of exactly 0.25 misses.
bool chanceHits(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

Actor* asActor(Entity* entity)
{
    return dynamic_cast<Actor*>(entity);
}

bool isPlanet(const Entity* entity)
{
    return entity && entity->isPlanet();
}

// A planet, a wild creature and a null pointer all give false here. startRenegade relies on this
// to throw out a giver it must not remove from the town.
bool isTownNpc(const Entity* entity)
{
    return entity && gGame && gGame->getTown().getTownNpcSlot(entity) != -1;
}

MonsterType* findMonsterType(const String& name)
{
    // An unset name in the definition comes back as null, and spawnAt turns a null type into a
    // null actor. Callers can therefore pass an optional definition field without testing it
    // first.
    return name.empty() || !gGameRules ? nullptr : gGameRules->findMonsterType(name);
}

Position randomLevelPosition(int levelIndex)
{
    return gWorld && levelIndex >= 0 ? gWorld->getRandomLevelPosition(levelIndex) : Position();
}

int monsterLevelOf(int levelIndex)
{
    return gWorld && levelIndex >= 0 ? gWorld->getLevelMonsterLevel(levelIndex) : 0;
}

// Leaves an actor that is already at or above the level as it is. The loop also ends when levelUp
// reports failure, so an actor that cannot rise further does not hang the start.
void levelUpTo(Actor* actor, int level)
{
    while (actor->getStat(StatLevel) < level && actor->levelUp(false)) {
    }
}

void queueDelete(Entity* entity, float delay)
{
    if (!entity || !gEventSystem)
        return;
    if (Event* type = gEventSystem->findEvent("delete"))
        entity->queueEvent(gEventSystem->createEvent(type), delay);
}

} // namespace

// One start in progress; the kind rows' start handlers call its steps.
class QuestStarter {
  public:
    // Dereferences the quest's definition at once, so it must not be null; startByType checks that
    // before it builds a starter. The starter only borrows what it is given and lives for one
    // startByType call, so an undo step must never hold on to it.
    QuestStarter(Quest& quest, bool restart, Quest* parent, Entity* giverEntity, Entity* other)
        : q(quest), d(*quest.definition), restart(restart), parent(parent), giverEntity(giverEntity),
          other(other)
    {
    }

    // False when the start ends before its effects (refused or quiet).
    bool runKind();
    void applyStartEffects();
    // The top of the definition's count range (Uprising).
    int countHigh = 0;

    // Only sets the flag. What the start has already changed stays in the world until
    // closeStartLedger runs the undo steps. It returns false so that a handler can write "return
    // refuse();" and skip the start effects in the same move.
    bool refuse()
    {
        q.refused = true;
        return false;
    }
    bool open() const { return !q.failed && !q.completed; }
    int questLevelIndex() { return q.getLevelIndex(false); }

    // The in/out spawn cell of the Game's quest spawn; what a fresh start
    // spawns is the quest's until the quest is kept.
    Actor* spawnInLevel(MonsterType* type, int& cell, int creatureLevel, int minRarity, int maxRarity)
    {
        // A type that could not be picked ends here as a null actor, which is why most handlers
        // test only the actor and not the type. The caller decides whether null means a refusal or
        // just one creature fewer.
        if (!type || !gGame)
            return nullptr;
        // The cell is passed on by reference. A caller that keeps the same variable for several
        // spawns, as startGroup and startUprising do, feeds the cell of one spawn into the next.
        Actor* actor =
            asActor(gGame->spawnQuestMonster(type, questLevelIndex(), cell, creatureLevel, minRarity, maxRarity));
        // Safe to call with a failed spawn, since noteSpawned ignores null. The note is kept only
        // while the ledger is open; at other times the creature is simply spawned.
        q.noteSpawned(actor);
        return actor;
    }
    Actor* spawnAt(const Position& position, MonsterType* type, int creatureLevel, int minRarity, int maxRarity)
    {
        if (!type || !gSpawnSystem)
            return nullptr;
        Actor* actor = asActor(gSpawnSystem->spawnMonster(position, type, creatureLevel, minRarity, maxRarity));
        q.noteSpawned(actor);
        return actor;
    }
    // The archetype for the word and NPC name slot at the quest level's
    // monster level, spawned in the quest level.
    Actor* spawnQuestNpc(const String& word, int slot, int& cell)
    {
        // Uses the monster level of the quest's level, not q.questLevel, both to choose the type
        // and as the creature's own level. When no type of the archetype fits that monster level
        // the pick is null, and so is the result.
        const int monsterLevel = monsterLevelOf(questLevelIndex());
        MonsterType* type = Quest::pickTypeOfArchetype(q.getNpcArchetypeName(word, slot), monsterLevel, playStream);
        return spawnInLevel(type, cell, monsterLevel, rarityNormal, rarityBoss);
    }
    // Takes over a creature of the type that is already in the world before it spawns one, so a
    // restart does not put a second target beside the first. The cell is left untouched when a
    // creature is found.
    Actor* findOrSpawnTarget(MonsterType* type, int& cell)
    {
        if (Actor* found =
                gGame ? asActor(gGame->getEntityTable().findEntityOfMonsterType(type, -1)) : nullptr)
            return found;
        return spawnInLevel(type, cell, -1, rarityNormal, rarityBoss);
    }
    // A definition without a health range leaves the NPC as it is; a roll
    // never leaves it dead before the quest starts.
    int rolledHealth(const Actor* npc) const
    {
        // A maximum of zero stands for "no range given", so the current health is returned and
        // setting it again changes nothing.
        if (!(d.maxHealth > 0.0f))
            return npc->getHealth();
        const float fraction = randomRange(d.minHealth, d.maxHealth, playStream);
        // Rounds up and then holds the result at 1 or more. With 50 maximum health a fraction of
        // 0.33 gives 16.5 and so 17, while a fraction of 0 gives 0 and is lifted to 1.
        return std::max(1, static_cast<int>(std::ceil(static_cast<float>(npc->getMaxHealth()) * fraction)));
    }
    void rollHealth(Actor* npc) { npc->setHealth(rolledHealth(npc)); }
    // Copies the entity's name seed into the quest. Slot 0 is used for the first NPC, 1 for the
    // second and 2 for the third. An entity that is no actor leaves the slot as it was.
    void takeNameSeed(Entity* entity, int slot)
    {
        if (const Actor* actor = asActor(entity))
            q.setNameSeed(actor->getNameSeed(), slot);
    }
    void giveEffect(Entity* entity, const String& name, Entity* source)
    {
        if (!entity || name.empty())
            return;
        entity->addStatusEffectByName(name, source, 1, false);
        // The undo step may run after the entity has gone, so it holds a SafePtr and tests it
        // instead of keeping the raw pointer. The other steps that change an entity do the same.
        SafePtr<Entity> kept(entity);
        q.noteUndo([kept, name] {
            if (auto* sentient = dynamic_cast<Sentient*>(kept.get()))
                sentient->removeStatusEffectByName(name, false);
        });
    }
    void giveEffect(Entity* entity, DatabaseEntry* effect, Entity* source)
    {
        if (!entity || !effect)
            return;
        entity->addStatusEffect(effect, source, 1, 0);
        SafePtr<Entity> kept(entity);
        q.noteUndo([kept, effect] {
            if (auto* sentient = dynamic_cast<Sentient*>(kept.get()))
                sentient->removeStatusEffect(effect, false);
        });
    }
    void changeHappiness(Actor* npc, float amount)
    {
        if (!npc || amount == 0.0f)
            return;
        npc->changeHappiness(amount);
        SafePtr<Actor> kept(npc);
        q.noteUndo([kept, amount] {
            if (Actor* back = kept.get())
                back->changeHappiness(-amount);
        });
    }
    // The home is read back from the actor after the teleport and not copied from the target,
    // since the actor may end up near that point and not on it. Otherwise its home would be a
    // place where it never stood.
    void moveHome(Actor* actor, const Position& target)
    {
        actor->teleportNear(target);
        actor->setHomePosition(actor->getPosition());
    }
    // The quest keeps the NPC alive; a refused start gives back what it had.
    void protectNpc(Actor* actor)
    {
        if (!actor)
            return;
        // Both values are read before setInvulnerable overwrites them. Undo steps run newest
        // first, so if an NPC is protected twice in one start the oldest values are put back last
        // and win.
        const bool was = actor->isInvulnerable();
        const bool ignored = actor->ignoresAttackers();
        actor->setInvulnerable(true, true);
        SafePtr<Actor> kept(actor);
        q.noteUndo([kept, was, ignored] {
            if (Actor* back = kept.get())
                back->setInvulnerable(was, ignored);
        });
    }
    // Players count the actor as a friend, not as a target.
    void befriendPlayers(Actor* actor)
    {
        if (!actor)
            return;
        // Remembers the earlier value, because an actor may already be peaceful when the quest
        // takes it. Simply clearing the flag on undo would turn such an actor hostile.
        const bool was = actor->questPeaceful;
        actor->questPeaceful = true;
        SafePtr<Actor> kept(actor);
        q.noteUndo([kept, was] {
            if (Actor* back = kept.get())
                back->questPeaceful = was;
        });
    }
    static void makeRoamer(Actor* actor)
    {
        Quest::makeQuestActor(actor, false);
        actor->alwaysWander = true;
        actor->setHidden(false);
    }

    bool startBoss();
    bool startUniqueMonster();
    bool placeFallenHeroChest();
    bool startIncomingObject();
    bool startArrival(int minRarity, int maxRarity);
    bool startMonsterHunter();
    bool startTraps();
    bool startGroup();
    bool startRescue();
    bool startKidnapping();
    bool startEscort();
    bool startDelivery();
    bool startSabotage();
    bool startUprising();
    bool startRenegade();
    bool startRenegadeAttack();
    bool startRevenge(bool ghost);
    bool startVictimNpc(bool fails, bool happiness);
    bool startThief();
    bool startTownAttack();
    bool startSiege();
    bool startWanderingVendor();
    bool startAmbush();
    bool startTrigger();
    bool startChest(DatabaseEntry* entry, const Position& around);
    bool startMonsterQuest();
    bool startNeededItem();
    bool startDestroyPlanet();
    bool startUseSkill();
    bool startSpawnSomething();
    Entity* pickTargetPlanet(Covenant* own, bool mustHaveMet, bool& refusedPick);

    Quest& q;
    const QuestDefinition& d;
    bool restart;
    // May be null. Handlers that take a target, a name seed or a position from the parent test it
    // first and fall back to the giver, to their own spawn, or to ending without effects.
    Quest* parent;
    Entity* giverEntity;
    // An entity the caller has already chosen. Among the steps here startDelivery reads it, as a
    // ready receiver that saves the random pick.
    Entity* other;
};

bool QuestStarter::runKind()
{
    // The row found for the quest's type holds one of the queststart functions, which calls back
    // into this object for the real work. A new kind therefore needs both a step here and a row
    // that leads to it.
    return questServerKind(q.questType).start(*this);
}

// ---- Monsters the quest hunts ----

bool QuestStarter::startBoss()
{
    // The type to hunt is settled in a fixed order: the parent's target when the parent was a
    // UniqueMonsterSpotted quest, then a type the quest already has, then the definition's default
    // monster, and last a random pick. A quest still without a type after that is refused.
    if (!restart && !q.completed) {
        if (parent && parent->questType == QuestTypeUniqueMonsterSpotted)
            q.setTargetMonsterType(parent->getTargetMonsterType(0));
        else if (!q.getTargetMonsterType(0)) {
            if (MonsterType* type = findMonsterType(d.defaultMonster))
                q.setTargetMonsterType(type);
            else
                q.pickRandomMonsterType();
        }
        if (!q.getTargetMonsterType(0))
            return refuse();
        q.spawnTargetMonster();
        // spawnTargetMonster can refuse the quest itself, so the flag is tested before its result
        // is used.
        if (q.refused)
            return false;
        // This spawn did not go through spawnInLevel or spawnAt, so the handler must note it here
        // for a refused start to remove it again.
        q.noteSpawned(q.npc2.get());
    } else if (restart && !q.npc2.get() && !q.failed && !q.completed) {
        // On a restart the lost target is looked up by its type first and spawned anew only when
        // none is found. A completed or failed quest gets no new target.
        if (Entity* found =
                gGame ? gGame->getEntityTable().findEntityOfMonsterType(q.getTargetMonsterType(0), -1)
                      : nullptr)
            q.npc2 = found;
        else
            q.spawnTargetMonster();
    }
    if (Actor* target = asActor(q.npc2.get())) {
        if (!d.extraEnhancement.empty() && gDatabase)
            if (DatabaseEntry* enhancement = gDatabase->findEntry(d.extraEnhancement))
                target->addEnhancement(enhancement);
        target->setQuestMonster(true);
    }
    return true;
}

bool QuestStarter::startUniqueMonster()
{
    if (d.entitiesAlreadySpawned)
        return true;
    if (q.completed)
        return true;
    MonsterType* type = q.getTargetMonsterType(0);
    int cell = -1;
    if (!restart) {
        Actor* given = asActor(giverEntity);
        // A giver that is itself a creature of the wanted type becomes the target, and nothing is
        // spawned. The cell then stays -1. A giver of another type, or a planet, leads to a normal
        // spawn.
        if (given && !given->isPlanet() && given->getMonsterType() == type)
            q.npc2 = given;
        else
            q.npc2 = spawnInLevel(type, cell, -1, rarityNormal, rarityBoss);
        Actor* target = asActor(q.npc2.get());
        if (!target)
            return refuse();
        // The move to the gate comes before the special room and the hero's chest, because both
        // are placed at the target's position. In a later place it would leave them behind at the
        // first spawn point.
        if (d.blocksGate && gGame)
            moveHome(target, gGame->getWorldServices().getMainGatePosition(questLevelIndex()));
        if (d.needsGuard) {
            // The spawn cell is handed over before spawnGuards is called, so that the guards can
            // be placed with the target's cell known.
            q.guardSpawnSlot = cell;
            q.spawnGuards();
        }
        if (!d.specialRoom.empty() && gDatabase && gSpawnSystem)
            if (DatabaseEntry* room = gDatabase->findEntry(d.specialRoom))
                gSpawnSystem->spawnSpecialRoom(room, target->getPosition(),
                                               monsterLevelOf(target->getPosition().level));
        if (d.fallenHero && !placeFallenHeroChest())
            return refuse();
    } else if (!q.npc2.get() && !q.failed) {
        // A restart that finds and spawns nothing does not refuse the quest. It goes on without a
        // target, and the marking below is skipped.
        Actor* target = findOrSpawnTarget(type, cell);
        q.npc2 = target;
        if (target && d.blocksGate && gGame)
            moveHome(target, gGame->getWorldServices().getMainGatePosition(questLevelIndex()));
    }
    if (Actor* target = asActor(q.npc2.get()))
        target->setQuestMonster(true);
    if (Entity* chest = q.chest.get())
        markQuestTarget(chest);
    return true;
}

bool QuestStarter::placeFallenHeroChest()
{
    PersistentGalaxy* galaxy = gGame ? gGame->getPersistentGalaxy() : nullptr;
    Entity* target = q.npc2.get();
    // Returning false makes startUniqueMonster refuse the quest. By then the target has been
    // spawned and noted, so the ledger takes it away too.
    if (!galaxy || !target || q.fallenHeroIndex < 0)
        return false;
    Chest* chest = Chest::createNamedChest(galaxy->getPlayerName(q.fallenHeroIndex), "ChestFallenHero",
                                           "FallenHeroChestName", q.questLevel, target->getPosition(), true);
    if (!chest)
        return false;
    q.chest = chest;
    // Noted before the chest is filled, so from here on a refused start removes the chest.
    q.noteSpawned(chest);
    // Without a spawn system the count is zero, and zero is what is asked of the hero's items.
    const int count =
        gSpawnSystem ? gSpawnSystem->getNumItemsToDrop(chest->getMinItems(), chest->getMaxItems(), 0) : 0;
    Array<ItemBase*> items;
    galaxy->takeHeroItems(q.fallenHeroIndex, count, true, items);
    for (ItemBase* item : items)
        chest->addItem(item);
    return true;
}

bool QuestStarter::startIncomingObject()
{
    if (q.completed)
        return true;
    MonsterType* type = q.getTargetMonsterType(0);
    int cell = -1;
    if (!restart) {
        if (!type)
            return refuse();
        // Both rarity bounds are normal, which fixes the rarity, and the creature takes the
        // quest's own level. The other hunts pass -1 as level and allow a wider range.
        q.npc2 = spawnInLevel(type, cell, q.questLevel, rarityNormal, rarityNormal);
        if (!q.npc2.get())
            return refuse();
    } else if (!q.npc2.get() && !q.failed) {
        // Searches the quest's level only, unlike findOrSpawnTarget, which passes -1. A creature
        // of the same type in another level is not mistaken for this quest's object.
        Entity* found =
            gGame ? gGame->getEntityTable().findEntityOfMonsterType(type, questLevelIndex()) : nullptr;
        q.npc2 = found ? found : spawnInLevel(type, cell, q.questLevel, rarityNormal, rarityNormal);
    }
    if (Actor* target = asActor(q.npc2.get())) {
        target->setQuestMonster(true);
        if (Entity* giver = q.npc1.get())
            target->faceTowards(giver->getPosition(), false);
        if (d.easyToFind)
            markQuestTarget(target);
    }
    return true;
}

// Assassin and MonsterScout: the target arrives from the edge.
bool QuestStarter::startArrival(int minRarity, int maxRarity)
{
    // Spawns on every fresh start that is not completed, and on a restart only when the target is
    // gone and the quest is still open. A restart with a living target goes straight on to set it
    // roaming again.
    if (!q.completed && (!restart || (!q.npc2.get() && !q.failed)))
        q.npc2 = spawnAt(q.getRandomArrivalPosition(), q.getTargetMonsterType(0), -1, minRarity, maxRarity);
    Actor* target = asActor(q.npc2.get());
    if (!target)
        return refuse();
    // The scout is not made unhurtable: its quest is won by killing it.
    makeRoamer(target);
    return true;
}

bool QuestStarter::startMonsterHunter()
{
    if (!q.completed && (!restart || (!q.npc2.get() && !q.failed))) {
        Position from;
        const Covenant* covenant = q.getNpcCovenant(0);
        // The home planet comes from the covenant of the quest's first NPC. If there is no
        // covenant or no planet the position keeps its default, and the level test below decides
        // whether it can be used.
        if (d.startsAtHomePlanet) {
            if (const Entity* home = covenant ? covenant->getHomePlanet() : nullptr)
                from = home->getPosition();
        } else {
            from = randomLevelPosition(questLevelIndex());
        }
        // The rarity is rolled once and passed as both bounds, so the spawn system has no range
        // left to choose from: the hunter is unique when the chance hits and rare otherwise.
        const int rarity = chanceHits(d.uniqueChance) ? rarityUnique : rarityRare;
        if (from.level < 0)
            return refuse();
        q.npc2 = spawnAt(from, q.getTargetMonsterType(0), -1, rarity, rarity);
    }
    Actor* target = asActor(q.npc2.get());
    if (!target)
        return refuse();
    // Needs no undo step of its own. On a fresh start the target is a noted spawn, so a refusal
    // removes it together with its effects.
    target->addStatusEffectByName("EnhancementFleetOfFoot2", q.npc1.get(), 1, false);
    makeRoamer(target);
    return true;
}

bool QuestStarter::startTraps()
{
    if (!restart) {
        // Only the open part is laid out: with 5 required and 2 already done, 3 traps are placed.
        const int missing = q.required - q.progress;
        for (int i = 0; i < missing && gSpawnSystem; ++i) {
            const int levelIndex = d.inTown && gWorld ? gWorld->townCenterPosition.level : questLevelIndex();
            Entity* trap = gSpawnSystem->spawnTrap(randomLevelPosition(levelIndex), q.questLevel);
            // A trap that cannot be placed is passed over and not tried again, so the quest may
            // begin with fewer traps than the count asked for.
            if (!trap)
                continue;
            q.noteSpawned(trap);
            q.addEntity(trap);
        }
    }
    // Runs on a restart as well, because the traps of a loaded quest need their mark set again.
    // Entries that are gone or are no traps are skipped by the cast.
    for (const SafePtr<Entity>& held : q.entities)
        if (auto* trap = dynamic_cast<TrapGround*>(held.get()))
            trap->setQuestTrap(true);
    return true;
}

// KillMonsterGroup and Meeting: one creature per goal still open, all in one
// cell, the first leading the others.
bool QuestStarter::startGroup()
{
    const int goalCount = static_cast<int>(q.goals.size());
    if (restart) {
        if (!open())
            return true;
        for (int i = 0; i < goalCount; ++i) {
            // A goal already met needs no creature, so a half-finished group is not brought back
            // to full strength.
            if (q.goals[i].count >= q.goals[i].required)
                continue;
            int cell = -1;
            if (Actor* creature = findOrSpawnTarget(q.getTargetMonsterType(i), cell))
                creature->setQuestMonster(true);
        }
        return true;
    }
    // One creature stands for one goal, so each goal is set to need exactly one kill before any
    // goal is compared with its count below.
    for (QuestGoal& goal : q.goals)
        goal.required = 1;
    int cell = -1;
    Sentient* leader = nullptr;
    Actor* last = nullptr;
    int first = 0;
    // A living target of the parent quest joins this one as leader and fills the first goal. A
    // dead or missing one is not taken over, and the first goal then gets a spawn of its own.
    Entity* handed = parent && parent->getTargetMonsterType(0) && parent->npc2.get() && parent->npc2->isAlive()
                         ? parent->npc2.get()
                         : nullptr;
    if (handed) {
        // The pointer was read into "handed" above, so it is still at hand once the parent has
        // given up its hold on the creature.
        parent->releaseNpc2();
        leader = dynamic_cast<Sentient*>(handed);
        last = asActor(handed);
        int levelIndex = -1;
        // Looks up the cell in which the inherited leader stands, so that the rest of the group is
        // spawned around it and not in a cell picked anew.
        if (gWorld)
            gWorld->getGridCell(handed->getPosition(), levelIndex, cell);
        first = 1;
    } else if (goalCount > 0 && q.goals[0].count < q.goals[0].required) {
        last = spawnInLevel(q.getTargetMonsterType(0), cell, -1, rarityNormal, rarityBoss);
        if (!last)
            return refuse();
        last->setQuestMonster(true);
        leader = last;
        first = 1;
    }
    // With three goals and a leader already in place, "first" is 1 and two followers are spawned.
    // If goal 0 was met beforehand, "first" is still 0, the loop skips that goal, and the creature
    // of goal 1 becomes the leader.
    for (int n = first; n < goalCount; ++n) {
        if (q.goals[n].count >= q.goals[n].required) {
            // Forgets the earlier creature, so that after the loop "last" belongs to the final
            // goal or is null. Otherwise a Meeting would store some other goal's creature as its
            // third NPC.
            last = nullptr;
            continue;
        }
        Actor* creature = spawnInLevel(q.getTargetMonsterType(n), cell, -1, rarityNormal, rarityBoss);
        // One failed spawn refuses the whole quest. The group members spawned before it are in the
        // ledger and are removed with it.
        if (!creature)
            return refuse();
        creature->setQuestMonster(true);
        if (leader)
            leader->addFollower(creature, followerLimit);
        else
            leader = creature;
        last = creature;
    }
    q.npc2 = leader;
    // A Meeting needs both partners: the leader and the creature of the last goal. With a single
    // goal both would be the same creature, so the third NPC is left null.
    if (q.questType == QuestTypeMeeting)
        q.npc3 = goalCount > 1 ? last : nullptr;
    return true;
}

// ---- People the quest is about ----

bool QuestStarter::startRescue()
{
    if (q.completed)
        return true;
    if (!q.failed) {
        // A parent hands down its name seeds, so the person keeps one name through a chain of
        // quests. Without a parent the seed is tied to the giver's level, and the quest is refused
        // if that cannot be done.
        if (parent) {
            q.copySeedFrom(parent);
            if (parent->questType == QuestTypeEscort)
                q.syncNpc1NameFrom(parent);
        } else if (giverEntity && !q.syncSeedToLevel(giverEntity->getPosition().level)) {
            return refuse();
        }
        if (!restart && !d.entitiesAlreadySpawned) {
            int cell = -1;
            Actor* npc = spawnQuestNpc("Rescue", 0, cell);
            if (!npc)
                return refuse();
            q.npc2 = npc;
            if (giverEntity) {
                // The captive takes over the giver's place and direction. Its spawn cell is still
                // kept in "cell", and it is that cell the guards are given.
                npc->warp(giverEntity->getPosition(), false);
                npc->setDirection(giverEntity->getDirection(), false);
            }
            if (d.needsGuard) {
                q.guardSpawnSlot = cell;
                q.spawnGuards();
            }
        }
    }
    // A missing NPC is no refusal here, unlike a failed spawn above: a quest with
    // entitiesAlreadySpawned spawns nobody and may have nobody to prepare.
    Actor* npc = asActor(q.npc2.get());
    if (!npc)
        return true;
    npc->setNameSeed(q.nameSeeds[1]);
    rollHealth(npc);
    protectNpc(npc);
    if (d.easyToFind)
        markQuestTarget(npc);
    // When one rescue follows another, the new captive is moved to where the parent's stands. This
    // comes last, so it overrides the place next to the giver.
    if (parent && parent->questType == QuestTypeRescueNpc)
        if (Entity* near = parent->getNpc2())
            npc->warp(near->getPosition(), false);
    return true;
}

bool QuestStarter::startKidnapping()
{
    if (q.completed)
        return true;
    Actor* npc = gGame ? gGame->getTown().getTownNpc(q.subjectIndex) : nullptr;
    q.npc1 = npc;
    if (!npc)
        return true;
    // Picked once and used for both the captive and the kidnapper, which puts them in the same
    // spot.
    const Position hideout = randomLevelPosition(questLevelIndex());
    if (!restart) {
        // The position and flags are saved before the move and the flag changes below. The undo of
        // protectNpc is noted later and so runs first; this step then restores the flags as a
        // whole and sends the NPC home.
        const Position home = npc->getPosition();
        const unsigned int flagsBefore = npc->getFlags();
        SafePtr<Actor> kept(npc);
        q.noteUndo([kept, home, flagsBefore] {
            if (Actor* back = kept.get()) {
                back->setQuestMonster(false);
                back->setFlags(flagsBefore);
                back->warp(home, false);
            }
        });
    }
    npc->warp(hideout, false);
    npc->setFlag(EntityFlagRescue, true);
    npc->setQuestMonster(true);
    protectNpc(npc);
    npc->clearEnemies();
    // The roll may only lower the health. With 100 maximum health, 40 left and a fraction of 0.6,
    // the roll gives 60 and is dropped, so being kidnapped never heals a wounded NPC.
    const int health = rolledHealth(npc);
    if (health < npc->getHealth())
        npc->setHealth(health);
    MonsterType* type = q.getTargetMonsterType(0);
    // A restart looks for the kidnapper but does not spawn another one, so a kidnapper already
    // killed stays dead.
    Actor* kidnapper = restart ? asActor(gGame->getEntityTable().findEntityOfMonsterType(type, -1))
                               : spawnAt(hideout, type, -1, rarityNormal, rarityBoss);
    // While the quest's question is unanswered the kidnapper must be approachable, so players do
    // not count it as an enemy.
    if (kidnapper && d.goalMonsterQuestion && q.questionPending) {
        kidnapper->setQuestMonster(true);
        befriendPlayers(kidnapper);
    }
    return true;
}

bool QuestStarter::startEscort()
{
    if (q.completed)
        return true;
    if (!restart && !q.failed) {
        int cell = -1;
        Actor* npc = spawnQuestNpc("Escort", 0, cell);
        if (!npc)
            return refuse();
        q.npc1 = npc;
        rollHealth(npc);
    }
    if (Actor* npc = asActor(q.npc1.get())) {
        npc->setNameSeed(q.nameSeeds[0]);
        // An NPC defined as aggressive stays hurtable; any other escorted NPC is kept alive by the
        // quest.
        if (!d.aggressiveNpc)
            protectNpc(npc);
    }
    return true;
}

// A planet for Delivery, Sabotage and Propaganda: the parent's covenant, a
// cross-race pick or the giver's own covenant.
Entity* QuestStarter::pickTargetPlanet(Covenant* own, bool mustHaveMet, bool& refusedPick)
{
    // Keeps two outcomes apart for the caller: a null result means no planet was found, while this
    // flag means one was found whose covenant the giver's has not met. The planet is returned in
    // the second case too, so the flag must be tested.
    refusedPick = false;
    if (d.useDestCovenantFromPreviousQuest && parent) {
        Entity* parentTarget = parent->getNpc2();
        Covenant* covenant = parentTarget ? parentTarget->getCovenant() : nullptr;
        Entity* planet = covenant ? covenant->getRandomPlanet(parentTarget) : nullptr;
        // If the parent's covenant offers no planet, the parent's own target is used again. The
        // result is null when the parent had no target at all.
        return planet ? planet : parentTarget;
    }
    if (chanceHits(d.crossRaceChance) && gGame) {
        Covenant* covenant = gGame->getCovenantRelations().getRandomCovenant(
            false, own, false, false, false, false, Position(), false, false, false, false);
        // A pick that lands on the giver's own covenant counts as no pick. The function then
        // returns null and does not fall back to an own planet, since the cross-race roll has
        // already been decided.
        if (covenant == own)
            covenant = nullptr;
        Entity* planet = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
        if (planet && mustHaveMet && !gGame->getCovenantRelations().haveCovenantsMet(own, covenant))
            refusedPick = true;
        return planet;
    }
    // Calls through "own" without a test, so callers must rule out a null covenant first; both of
    // them do.
    return own->getRandomPlanet(q.npc1.get());
}

bool QuestStarter::startDelivery()
{
    if (q.completed)
        return true;
    if (!restart && !q.failed) {
        if (d.pickRandomCovenantPlanet) {
            Covenant* own = q.getNpcCovenant(0);
            if (!own)
                return refuse();
            bool refusedPick = false;
            Entity* receiver = asActor(other) ? other : pickTargetPlanet(own, false, refusedPick);
            // The receiver's level must fit the quest's seed, otherwise the quest is refused
            // before the receiver is stored.
            if (!receiver || !q.syncSeedToLevel(receiver->getPosition().level))
                return refuse();
            q.npc2 = receiver;
        } else {
            int cell = -1;
            q.npc2 = spawnQuestNpc("Delivery", 1, cell);
        }
        if (!q.npc2.get())
            return refuse();
        // Two planets can only trade if their covenants have met. The pick above passes false for
        // mustHaveMet because this test also covers a receiver handed in by the caller.
        if (isPlanet(q.npc1.get()) && isPlanet(q.npc2.get())) {
            if (!gGame ||
                !gGame->getCovenantRelations().haveCovenantsMet(q.npc1->getCovenant(), q.npc2->getCovenant()))
                return refuse();
            takeNameSeed(q.npc1.get(), 0);
            takeNameSeed(q.npc2.get(), 1);
        }
    }
    Actor* receiver = asActor(q.npc2.get());
    // Only a spawned or given person takes the quest's name and protection. A planet keeps its own
    // name, and its seed was copied the other way above.
    if (receiver && !receiver->isPlanet()) {
        receiver->setNameSeed(q.nameSeeds[1]);
        protectNpc(receiver);
    }
    return true;
}

bool QuestStarter::startSabotage()
{
    // The target is chosen once. A restart keeps the planet the quest already has, with nothing to
    // mark again.
    if (restart || q.completed || q.failed)
        return true;
    Covenant* own = q.getNpcCovenant(0);
    if (!d.pickRandomCovenantPlanet || !own)
        return refuse();
    bool refusedPick = false;
    Entity* target = pickTargetPlanet(own, true, refusedPick);
    // An unmet covenant, a missing planet and a level that does not fit the seed all end the same
    // way. The target is stored only after this, so a refused quest never holds it.
    if (refusedPick || !target || !q.syncSeedToLevel(target->getPosition().level))
        return refuse();
    q.npc2 = target;
    if (isPlanet(q.npc1.get()) && isPlanet(target)) {
        takeNameSeed(q.npc1.get(), 0);
        takeNameSeed(target, 1);
    }
    return true;
}

bool QuestStarter::startUprising()
{
    if (restart || q.completed || d.entitiesAlreadySpawned)
        return true;
    const int count = countHigh;
    int cell = -1;
    // Starts from the grid cell of the main gate, so the creatures appear in front of it. Without
    // this the cell is -1 and the first spawn chooses the place.
    if (d.blocksGate && gGame && gWorld) {
        int levelIndex = -1;
        gWorld->getGridCell(gGame->getWorldServices().getMainGatePosition(questLevelIndex()), levelIndex,
                            cell);
    }
    // A creature that cannot be spawned is left out without refusing the quest, so fewer than
    // countHigh may appear.
    for (int i = 0; i < count; ++i)
        if (Actor* creature = spawnInLevel(q.getTargetMonsterType(0), cell, -1, rarityNormal, rarityBoss))
            markExtraSpawn(creature);
    return true;
}

bool QuestStarter::startRenegade()
{
    if (q.completed || q.failed)
        return true;
    Actor* townNpc = nullptr;
    if (parent && parent->getNpc2() && parent->questType != QuestTypeRenegade) {
        townNpc = asActor(parent->getNpc2());
        q.copySeedFrom(parent);
    } else {
        townNpc = asActor(giverEntity);
        q.syncNpc1Name(townNpc);
    }
    // After this line townNpc is either null or a real resident. The test also covers null, since
    // isTownNpc is false for it and isPlanet is then not called.
    if (!isTownNpc(townNpc) || townNpc->isPlanet())
        townNpc = nullptr;
    if (!restart || !q.npc2.get()) {
        int cell = -1;
        q.npc2 = spawnQuestNpc("Renegade", 1, cell);
    }
    Actor* renegade = asActor(q.npc2.get());
    // The checks run from left to right, so each pointer is known to be set before the next is
    // read. An archetype that cannot turn renegade refuses the quest, and this happens before the
    // resident is touched.
    if (!renegade || !renegade->getMonsterType() || !renegade->getMonsterType()->archetype ||
        !renegade->getMonsterType()->archetype->canGoRenegade)
        return refuse();
    const bool townFirst = gGameRules && gGameRules->townIsFirstLevel;
    // The renegade appears where the resident stood, except when that is level 0 and the town is
    // the first level. There it stays where it was spawned, away from the town.
    if (townNpc && !(townNpc->getPosition().level == 0 && townFirst)) {
        renegade->warp(townNpc->getPosition(), false);
        renegade->setDirection(townNpc->getDirection(), false);
    }
    renegade->setNameSeed(q.nameSeeds[1]);
    renegade->setQuestMonster(true);
    // The order matters. The looks are copied while the resident still exists, its town slot is
    // freed, the quests are told while the pointer is still valid, and only then is it removed.
    // None of this is in the ledger, so a new reason to refuse belongs above this block.
    if (townNpc) {
        renegade->copyAppearance(*townNpc);
        gGame->getTown().clearTownNpc(townNpc);
        for (Quest* each : gGame->getQuestBoard().quests)
            if (each)
                each->onNpcDied(townNpc, npcDiedRenegade);
        entityTable()->removeEntity(townNpc, false);
    }
    return true;
}

bool QuestStarter::startRenegadeAttack()
{
    if (q.completed)
        return true;
    if (!restart) {
        // An NPC the quest already has is moved to a random place in the town's level and made at
        // home there. Only a quest without one spawns its own renegade.
        if (Actor* npc = asActor(q.npc1.get())) {
            if (gWorld)
                moveHome(npc, randomLevelPosition(gWorld->townCenterPosition.level));
        } else {
            int cell = -1;
            q.npc1 = spawnQuestNpc("Renegade", 0, cell);
        }
    }
    if (Actor* npc = asActor(q.npc1.get())) {
        npc->setNameSeed(q.nameSeeds[0]);
        npc->setQuestMonster(true);
        npc->sleepAllowed = false;
    }
    return true;
}

bool QuestStarter::startRevenge(bool ghost)
{
    // A ghost is spawned on every fresh start, even if the quest already has a first NPC, which it
    // then replaces. For a plain revenge an existing NPC is kept as the avenger.
    if (!restart && (ghost || !q.npc1.get())) {
        int cell = -1;
        q.npc1 = spawnQuestNpc(ghost ? "Ghost" : "Revenge", 0, cell);
    }
    Actor* avenger = asActor(q.npc1.get());
    if (!avenger)
        return refuse();
    avenger->setNameSeed(q.nameSeeds[0]);
    // The ghost is drawn with the definition's alpha and flagged for no damage, but it is not
    // marked as the quest's monster. A living avenger gets that mark instead.
    if (ghost) {
        avenger->setAlpha(d.alpha);
        avenger->setFlag(EntityFlagNoDamage, true);
    } else {
        avenger->setQuestMonster(true);
    }
    // A quest with a parent gets no target of its own here; only the avenger is prepared.
    if (q.completed || q.hasParent)
        return true;
    MonsterType* type = q.getTargetMonsterType(0);
    int cell = -1;
    if (!restart)
        q.npc2 = spawnInLevel(type, cell, -1, rarityNormal, rarityBoss);
    // Serves two cases: a restart whose target is gone, and a fresh start whose spawn just failed.
    // In both an existing creature of the type is taken if there is one.
    if (!q.npc2.get() && !q.failed)
        q.npc2 = findOrSpawnTarget(type, cell);
    if (Actor* target = asActor(q.npc2.get()))
        target->setQuestMonster(true);
    return true;
}

// DeadlyPoison, Petrify and Illness: the town NPC of the quest suffers.
bool QuestStarter::startVictimNpc(bool fails, bool happiness)
{
    Actor* npc = gGame ? gGame->getTown().getTownNpc(q.subjectIndex) : nullptr;
    if (!npc) {
        if (!fails)
            return true;
        // The qualified name runs the base class's fail and not one that Quest may define itself.
        // The reason is cleared afterwards, because clearing it first would let the call overwrite
        // it. The quest ends as failed, not as refused.
        q.QuestBase::fail(false);
        q.failReason = QuestFailNone;
        return false;
    }
    q.npc1 = npc;
    npc->setQuestMonster(true);
    giveEffect(npc, d.statusEffect, npc);
    if (happiness)
        changeHappiness(npc, d.specificHappinessChange);
    return true;
}

bool QuestStarter::startThief()
{
    if (q.completed)
        return true;
    if (!restart) {
        // The level shift applies to the choice of type and to the thief itself: a quest level of
        // 10 with a change of 2 asks for a type of level 12 and spawns it at 12.
        const int level = q.questLevel + d.levelChange;
        MonsterType* type = Quest::pickTypeOfArchetype(q.getNpcArchetypeName("Thief", 0), level, playStream);
        Position nowhere;
        nowhere.level = -1;
        q.npc1 = spawnAt(nowhere, type, level, rarityNormal, rarityBoss);
    }
    Actor* thief = asActor(q.npc1.get());
    if (!thief)
        return refuse();
    thief->setNameSeed(q.nameSeeds[0]);
    thief->setQuestMonster(true);
    // Looked up again on each start and kept in the quest, so a loaded quest has the effect at
    // hand too. The thief is its own source for it.
    q.stealthEffect = gDatabase ? gDatabase->findEntry("StatusEffectThiefStealth") : nullptr;
    if (q.stealthEffect)
        thief->addStatusEffect(q.stealthEffect, thief, 1, 0);
    q.showThief(false);
    return true;
}

bool QuestStarter::startTownAttack()
{
    // The gate exists only while it has health left and the definition allows a portal. The test
    // is made on restarts as well, so a gate whose saved fraction is 0 is not prepared again.
    const bool gate = q.savedHealthFraction > 0.0f && !d.noPortal;
    if (!restart) {
        if (gate)
            q.npc2 = spawnAt(q.spawnPosition, findMonsterType("MonsterTownAttackGate"), q.questLevel, rarityNormal,
                             rarityBoss);
        q.spawnAttackWave(true);
        // The wave is spawned by the quest and not through the steps here, so its attackers are
        // noted one by one for a refused start to remove.
        for (const SafePtr<Entity>& attacker : q.entities)
            q.noteSpawned(attacker.get());
    }
    for (const SafePtr<Entity>& held : q.entities)
        Quest::makeQuestActor(asActor(held.get()), false);
    Actor* portal = gate ? asActor(q.npc2.get()) : nullptr;
    if (portal) {
        portal->setQuestMonster(true);
        // Brings a damaged gate back to its saved state: 200 maximum health and a fraction of 0.25
        // give 50. Rounding up keeps a nearly destroyed gate at 1 or more. At a full fraction the
        // health is left alone.
        if (q.savedHealthFraction < 1.0f)
            portal->setHealth(
                static_cast<int>(std::ceil(static_cast<float>(portal->getMaxHealth()) * q.savedHealthFraction)));
    }
    return true;
}

bool QuestStarter::startSiege()
{
    if (!restart) {
        MonsterType* siegeType = findMonsterType(d.monsterType);
        // Spawns what is still to be destroyed, as in startTraps: 4 required and 1 done gives 3
        // rounds, each with its own random place.
        const int missing = q.required - q.progress;
        for (int i = 0; i < missing; ++i) {
            const Position at = randomLevelPosition(questLevelIndex());
            if (Actor* siege = spawnAt(at, siegeType, q.questLevel, rarityNormal, rarityBoss)) {
                siege->setQuestMonster(true);
                q.addEntity(siege);
            }
            // The escort stands at the same place as the siege creature and is always above normal
            // rarity. It is not added to the quest's entities, so it gets no mark below, but it is
            // still noted for undo.
            spawnAt(at, q.getTargetMonsterType(0), q.questLevel, MonsterRarityNormal + 1, rarityBoss);
        }
    }
    for (const SafePtr<Entity>& held : q.entities)
        if (Actor* siege = asActor(held.get()))
            siege->setQuestMonster(true);
    return true;
}

bool QuestStarter::startWanderingVendor()
{
    if (!restart) {
        // The vendor borrows a random one of the town's NPC slots. With no slots at all the roll
        // is skipped, since there is nothing to choose from, and the quest is refused.
        const int slots = gGame ? gGame->getTown().getNumTownNpcSlots() : 0;
        Actor* vendor = slots > 0 ? gGame->getTown().createTownNpc(NpcTypeVendorWandering,
                                                                   randomInt(slots, playStream), nullptr)
                                  : nullptr;
        if (!vendor)
            return refuse();
        q.npc1 = vendor;
        q.noteSpawned(vendor);
        levelUpTo(vendor, q.questLevel);
        Position at;
        if (d.inTown && gWorld) {
            at = gWorld->townFrontGatePosition;
            // Stands the vendor 200 units to the side of the front gate and not in the gateway
            // itself.
            at += Vector2(besideOffset, 0.0f);
        } else {
            at = randomLevelPosition(questLevelIndex());
        }
        moveHome(vendor, at);
    }
    if (Actor* vendor = asActor(q.npc1.get())) {
        vendor->setNameSeed(q.nameSeeds[0]);
        vendor->setQuestMonster(true);
    }
    return true;
}

bool QuestStarter::startAmbush()
{
    // An ambush springs up around the parent's second NPC. Without one it ends quietly: false
    // stops the start effects, but the quest is not marked as refused.
    Entity* near = parent ? parent->getNpc2() : nullptr;
    if (!near)
        return false;
    const Position at = near->getPosition();
    const int count = randomIntRange(d.minCount, d.maxCount, playStream);
    int spawned = 0;
    for (int i = 0; i < count; ++i)
        if (spawnAt(at, q.getTargetMonsterType(0), q.questLevel, rarityNormal, rarityBoss))
            ++spawned;
    // The effect and the news belong to a real ambush, so they are left out when not a single
    // creature could be spawned. The handler still returns true in that case.
    if (spawned > 0 && gGame) {
        if (!d.effectModelName.empty())
            entityTable()->spawnEffect(d.effectModelName, at, effectSeconds);
        if (!d.announceText.empty())
            gGame->getNews().broadcastMessage(LocalizationSystem::makeKey(d.announceText), messageForeignNews, true, 0,
                                    -1, -1);
    }
    return true;
}

bool QuestStarter::startTrigger()
{
    Entity* giver = q.npc1.get();
    if (giver && !q.syncSeedToLevel(giver->getPosition().level))
        return refuse();
    if (!restart && gGame) {
        // The focus is spawned before the ring of objects, because its position may serve as the
        // centre of that ring below.
        if (d.triggerFocus) {
            q.triggerObject = gGame->spawnObjectByName(d.triggerFocus->getName(),
                                                       randomLevelPosition(questLevelIndex()), true);
            q.noteSpawned(q.triggerObject.get());
        }
        if (d.triggerObject) {
            if (!giver)
                return refuse();
            Position centre = giver->getPosition();
            if (d.triggerFocusStar && gGameRules) {
                // Tiles times tile size gives the level's extent in world units, and half of it is
                // the middle: 100 tiles of size 32 are 3200 units wide, so the centre lies at
                // 1600.
                const float width = static_cast<float>(gGameRules->levelTileWidth) * gGameRules->tileSize;
                const float height = static_cast<float>(gGameRules->levelTileHeight) * gGameRules->tileSize;
                centre = Position(giver->getPosition().level, Vector2(width * 0.5f, height * 0.5f));
            } else if (Entity* focus = q.triggerObject.get()) {
                centre = focus->getPosition();
            }
            for (int i = 0; i < d.count; ++i) {
                Position at;
                if (d.maxDistance > 0.0f) {
                    // Spreads the objects evenly on a circle. With a count of 4, object 1 gets a
                    // quarter of a full turn and lands at the centre plus (0, maxDistance). The
                    // cast to float comes first, since an integer division would put every object
                    // at angle 0.
                    const float radians =
                        static_cast<float>(i) / static_cast<float>(d.count) * 2.0f * 3.14159265f;
                    at = centre;
                    at += Vector2(std::cos(radians) * d.maxDistance, std::sin(radians) * d.maxDistance);
                } else {
                    at = randomLevelPosition(questLevelIndex());
                }
                Entity* object = gGame->spawnObjectByName(d.triggerObject->getName(), at, true);
                // One missing object refuses the quest. Those already placed were noted one by
                // one, so they disappear with it.
                if (!object)
                    return refuse();
                q.noteSpawned(object);
                q.addEntity(object);
            }
        }
    }
    if (d.easyToFind) {
        // If there is a focus it alone is shown on the map, and the ring is found from there. Only
        // without a focus are the objects themselves marked.
        if (Entity* focus = q.triggerObject.get())
            markQuestTarget(focus);
        else
            for (const SafePtr<Entity>& held : q.entities)
                markQuestTarget(held.get());
    }
    return true;
}

// TreasureMap and Evidence: a quest chest near a point of the quest level.
// A chest the world will not take refuses the quest, but the start effects
// still follow.
bool QuestStarter::startChest(DatabaseEntry* entry, const Position& around)
{
    if (!entry || !gSpawnSystem || !gGame)
        return refuse();
    Chest* box = gSpawnSystem->createChest(questLevelIndex(), entry, q.questLevel);
    if (!box)
        return refuse();
    Position spot = around;
    Position found;
    // When no open position is found around the point, "spot" keeps its starting value and the
    // chest is put on the point itself.
    if (entityTable()->findOpenPosition(around, chestRings, found, box, false, false, false, -1))
        spot = found;
    // The previous position is set as well, so the chest does not seem to have moved there from
    // somewhere else.
    box->setPosition(spot);
    box->setPreviousPosition(spot);
    box->setDirection(chestFacing, false);
    // The table did not take the chest, so it is still owned here and must be deleted. The refusal
    // is set by hand and true is returned, because refuse() would return false and startByType
    // would skip the effects.
    if (entityTable()->addEntity(box) == -1) {
        delete box;
        q.chest = nullptr;
        q.refused = true;
        return true;
    }
    q.chest = box;
    q.noteSpawned(box);
    markQuestTarget(box);
    markQuestChest(box);
    return true;
}

bool QuestStarter::startMonsterQuest()
{
    if (!restart) {
        // In a chain of MonsterQuests the same creature goes on as giver: the parent lets go of it
        // and this quest takes it. Outside a chain an existing giver is kept, and only a quest
        // without one spawns its own.
        if (parent && parent->questType == QuestTypeMonsterQuest)
            q.npc1 = parent->releaseNpc1();
        else if (!q.npc1.get()) {
            int cell = -1;
            // The giver's type is in target slot 1, not 0. The upper bound is one below unique, so
            // the giver is never a unique or a boss.
            q.npc1 = spawnInLevel(q.getTargetMonsterType(1), cell, monsterLevelOf(questLevelIndex()),
                                  rarityNormal, MonsterRarityUnique - 1);
        }
    }
    Actor* giver = asActor(q.npc1.get());
    if (!giver)
        return refuse();
    giver->setQuestMonster(true);
    befriendPlayers(giver);
    giver->setSolid(false);
    return true;
}

bool QuestStarter::startNeededItem()
{
    Actor* giver = asActor(q.npc1.get());
    DatabaseEntry* item = d.defaultItem;
    if (!restart) {
        Covenant* own = giver ? giver->getCovenant() : nullptr;
        if (!giver)
            return refuse();
        // A quest made for an item its creator named (a town NPC short of
        // food, a covenant's need) waits for it at its giver: no planet to
        // send it to.
        if (!item)
            return true;
        // A shop that already stocks the item does not need it delivered. A giver that is no
        // vendor passes this test.
        const auto* giverShop = dynamic_cast<const Vendor*>(giver);
        if (giverShop && giverShop->hasItemInStock(item, q.questLevel))
            return refuse();
        // A giver of no covenant (a town NPC in need) waits for the item
        // itself: there is no planet to send it to.
        if (!own)
            return true;
        Entity* target = nullptr;
        // Finds a planet of another covenant, or null. It is used when the cross-race chance hits
        // and also as a fallback when the first choice gave nothing, so after a failed cross-race
        // pick it rolls a second time.
        auto foreignPlanet = [&]() -> Entity* {
            Covenant* covenant = gGame->getCovenantRelations().getRandomCovenant(
                false, own, false, false, false, false, Position(), false, false, false, false);
            return covenant && covenant != own ? covenant->getRandomPlanet(nullptr) : nullptr;
        };
        if (chanceHits(d.crossRaceChance))
            target = foreignPlanet();
        else
            target = own->getRandomPlanet(giver);
        if (!target)
            target = foreignPlanet();
        if (!target)
            return refuse();
        q.npc2 = target;
        takeNameSeed(target, 1);
        q.giverCovenant = giver->getCovenantIndex();
        q.targetCovenant = target->getCovenantIndex();
        if (!q.syncSeedToLevel(target->getPosition().level))
            return refuse();
        // A vendor must take the item into its stock. A planet keeps no
        // stock of its own here: it takes the delivery as it is.
        auto* shop = dynamic_cast<Vendor*>(target);
        if (shop && !shop->stockItem(item, q.questLevel, false))
            return refuse();
        if (d.thirdPartyQuestGiver) {
            // The go-between is chosen by archetype at the quest's level. If no type fits, the
            // giver's covenant supplies its freighter type, and if that is missing too the null
            // type leads to a refusal.
            MonsterType* type =
                Quest::pickTypeOfArchetype(q.getNpcArchetypeName("3rdParty", 1), q.questLevel, playStream);
            if (!type && gGameRules)
                if (const DatabaseEntry* freighter = own->getMonsterTypeShipFreighter())
                    type = gGameRules->findMonsterType(freighter->getName());
            Actor* third = spawnAt(randomLevelPosition(q.sourceLevelIndex), type, q.questLevel, rarityNormal,
                                   rarityNormal);
            if (!third)
                return refuse();
            q.npc3 = third;
            takeNameSeed(third, 2);
        }
    }
    // Placed outside the fresh-start block, so a restart gives the effect again while the quest is
    // open. The two early returns above mean that a fresh quest waiting at its giver does not get
    // here.
    if (giver && open() && d.statusEffect) {
        giveEffect(giver, d.statusEffect, giver);
        q.npcEffectApplied = true;
    }
    if (Actor* third = asActor(q.npc3.get())) {
        third->setQuestMonster(true);
        if (d.easyToFind)
            markQuestTarget(third);
        giveEffect(giver, String("EnhancementNeutral"), giver);
    }
    return true;
}

bool QuestStarter::startDestroyPlanet()
{
    if (!restart && d.starbase) {
        // Tested on a fresh start only: the target must have a starbase now, but a quest already
        // running is not refused if the starbase has gone since.
        const Actor* target = asActor(q.npc2.get());
        if (!target || !target->hasStarbase(nullptr, false))
            return refuse();
        if (d.starbaseBuilding && target->hasStarbase(nullptr, true))
            return refuse();
    }
    if (isPlanet(q.npc1.get()))
        takeNameSeed(q.npc1.get(), 0);
    if (isPlanet(q.npc2.get()))
        takeNameSeed(q.npc2.get(), 1);
    return true;
}

bool QuestStarter::startUseSkill()
{
    Array<Player*> players;
    if (gGame)
        gGame->getPlayerRoster().collectPlayers(players);
    // Ends quietly, since without a player there is no place to choose. The same holds for the
    // later exits: false without a refusal, and no announcement.
    if (players.empty())
        return false;
    const Player* player = players[randomInt(static_cast<int>(players.size()), playStream)];
    Position at = player->getPosition();
    // Each axis is rolled on its own, so the point lies in a square around the player and may be
    // farther away than maxDistance along a diagonal.
    at += Vector2(randomRange(-d.maxDistance, d.maxDistance, playStream),
                  randomRange(-d.maxDistance, d.maxDistance, playStream));
    at.normalize();
    // Normalizing may leave the point outside any level. The player's own position is then used,
    // which is known to be inside one.
    if (at.level < 0)
        at = player->getPosition();
    if (parent && d.maxSystemDistanceFromSource > 0 && gWorld)
        if (const Entity* source = parent->getNpc2())
            if (gWorld->getJumpDistance(source->getPosition().level, at.level) > d.maxSystemDistanceFromSource)
                return false;
    if (d.notInTown && at.level == 0)
        return false;
    Actor* creature = spawnAt(at, findMonsterType(d.defaultMonster), monsterLevelOf(at.level), rarityNormal,
                              rarityBoss);
    if (!creature)
        return false;
    // The creature is short-lived: its deletion is queued for 10 seconds later, so it needs no
    // further care from the quest.
    queueDelete(creature, useSkillLifetime);
    q.announceStart(parent, false);
    return true;
}

bool QuestStarter::startSpawnSomething()
{
    if (d.personalChest && d.inTown) {
        Actor* npc = asActor(giverEntity);
        // The receiver is looked for in three steps: the giver, then the parent's giver, then a
        // random normal town NPC. Each step is taken only if the one before did not give a
        // resident.
        if (!isTownNpc(npc) && parent)
            npc = asActor(parent->getGiver());
        if (!isTownNpc(npc) && gGame)
            npc = gGame->getRandomTownNpc(NpcTypeNormal);
        q.npc1 = npc;
        if (!npc || !gWorld)
            return false;
        if (!Chest::createPersonalGift(npc, nullptr, gWorld->townCenterPosition, true, false))
            return false;
        if (gGameRules) {
            npc->changeHappiness(gGameRules->giftHappinessChange);
            // The change is a share of what the NPC owns, rounded to the nearest whole amount: 250
            // money and a factor of 0.1 change it by 25.
            npc->changeMoney(static_cast<int>(
                std::lround(static_cast<float>(npc->getStat(StatMoney)) * gGameRules->giftMoneyChangeMult)));
        }
    }
    q.announceStart(parent, false);
    return true;
}

void QuestStarter::applyStartEffects()
{
    if (d.monsterSpawnChanceMult > 0.0f && gWorld) {
        MonsterType* type = q.getTargetMonsterType(0);
        // Uses the parent type where there is one, so the raised chance is entered for the general
        // kind and not for the quest's variant.
        if (type && type->parent)
            type = type->parent;
        const int levelIndex = questLevelIndex();
        if (Level* level = type ? gWorld->getLevel(levelIndex) : nullptr) {
            // The whole list and its total are copied before the change, because both must be put
            // back together to agree. The undo step looks the level up again by index and does not
            // keep a pointer to it.
            const Array<QuestSpawnInfo> before = level->questSpawns;
            const float totalBefore = level->questSpawnChanceTotal;
            level->addQuestSpawnIfUsed(type, d.monsterSpawnChanceMult, nullptr);
            q.noteUndo([levelIndex, before, totalBefore] {
                if (Level* back = gWorld ? gWorld->getLevel(levelIndex) : nullptr) {
                    back->questSpawns = before;
                    back->questSpawnChanceTotal = totalBefore;
                }
            });
        }
    }
    if (q.npc1.get() && open() && !d.planetStatusEffect.empty())
        giveEffect(q.npc1.get(), d.planetStatusEffect, q.npc1.get());
    if (open() && !d.systemStatusEffect.empty() && gGame) {
        Array<int> numbers;
        gGame->getEntityTable().getEntityNumbersOnLevel(questLevelIndex(), numbers);
        // Works on a list of numbers collected beforehand. A number may no longer lead to an
        // entity, which isPlanet handles by answering false for null.
        for (int number : numbers) {
            Entity* planet = gGame->getEntityTable().getEntity(number);
            if (isPlanet(planet))
                giveEffect(planet, d.systemStatusEffect, q.npc2.get());
        }
    }
    // The effects above are given again on a restart. What follows is done once, when the quest is
    // new.
    if (restart || !gGame)
        return;
    // An undo step is noted only if the modifier was really added; otherwise a refused quest would
    // try to remove one it did not bring in. The name is copied because the step outlives this
    // starter.
    if (!d.worldModifier.empty() && gGame->getWorldModifiers().addWorldModifier(d.worldModifier)) {
        const String name = d.worldModifier;
        q.noteUndo([name] {
            if (gGame)
                gGame->getWorldModifiers().removeWorldModifier(name);
        });
    }
    if (d.returnToSpecificNpc) {
        if (Entity* giver = q.npc1.get()) {
            q.setSourceLevel(giver->getPosition().level);
            q.giverCovenant = giver->getCovenantIndex();
            if (questServerKind(q.questType).targetsSecondNpcsCovenant && q.npc2.get())
                q.targetCovenant = q.npc2->getCovenantIndex();
        }
    }
}

void Quest::startByType(bool restart, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry*)
{
    // Protects the starter, which dereferences the definition. It also keeps a copy of a quest
    // from spawning everything a second time.
    if (!definition || isCopy)
        return;
    // Instant events have no handler row to run. Their own function does the work, and the start
    // effects follow only if it reports success.
    if (isInstantEventType(questType)) {
        QuestStarter starter(*this, restart, parent, giverEntity, other);
        if (runInstantEvent(parent, giverEntity))
            starter.applyStartEffects();
        return;
    }
    QuestStarter starter(*this, restart, parent, giverEntity, other);
    int countLow = 0;
    // Only the upper end of the range is kept, for startUprising. It must be filled in before
    // runKind, since the handler reads it there.
    getCountRange(countLow, starter.countHigh);
    const bool effectsFollow = starter.runKind();
    // TreasureMap and Evidence keep their start effects after a refusal.
    const bool chestRefusal = refused && (questType == QuestTypeTreasureMap || questType == QuestTypeEvidence);
    // Both answers count: a handler may return true and still have refused the quest, as
    // startChest does. Then the effects follow only for the two chest kinds. They go into the
    // ledger like any others, so an undo removes them as well.
    if (effectsFollow && (!refused || chestRefusal))
        starter.applyStartEffects();
}

// ---- The start ledger ----

void Quest::openStartLedger()
{
    // Drops steps left from an earlier start, which would otherwise be run if this one is refused.
    startUndo.clear();
    startLedgerOpen = true;
}

void Quest::noteUndo(std::function<void()> undo)
{
    // With the ledger closed the step is thrown away. Handlers can therefore note changes without
    // asking whether the ledger is open.
    if (startLedgerOpen && undo)
        startUndo.push_back(std::move(undo));
}

void Quest::noteSpawned(Entity* entity)
{
    if (!entity)
        return;
    SafePtr<Entity> kept(entity);
    noteUndo([kept] {
        Entity* spawned = kept.get();
        // An entity number of -1 means that the entity is not in the table, so there is nothing to
        // remove. A creature that has died or been deleted since is covered by the SafePtr.
        if (spawned && gGame && spawned->getEntityNumber() != -1)
            entityTable()->removeEntity(spawned, true);
    });
}

void Quest::closeStartLedger(bool undo)
{
    const bool wasOpen = startLedgerOpen;
    // Closed before the steps run, so that a step which itself calls noteUndo cannot add to the
    // list while it is being walked.
    startLedgerOpen = false;
    if (undo && wasOpen) {
        // Newest first, so each step finds the world as it was right after its own change. Run the
        // other way, a value changed twice would end at the middle state and not at the first.
        for (int i = static_cast<int>(startUndo.size()) - 1; i >= 0; --i)
            startUndo[i]();
        undoSubjectChoice();
    }
    // Done for a kept quest as well: once the start is accepted, its spawns and changes are
    // permanent and can no longer be taken back through the ledger.
    startUndo.clear();
}

MonsterType* Quest::pickTypeOfArchetype(const String& archetypeName, int level, int stream)
{
    if (!gGameRules || archetypeName.empty())
        return nullptr;
    Array<MonsterType*> all;
    // The level is passed as both ends of the range. The matching types are then filtered by the
    // archetype's entry name, ignoring case, and one is drawn with equal chances. Null means that
    // none fits.
    gGameRules->collectMonsterTypes(0, all, level, level);
    Array<MonsterType*> candidates;
    for (MonsterType* type : all) {
        const DatabaseEntry* entry = type->archetype ? type->archetype->getDatabaseEntry() : nullptr;
        if (entry && String(entry->getName()).compareNoCase(archetypeName) == 0)
            candidates.push_back(type);
    }
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), stream)];
}

int Quest::pickLevelOfMonsterLevel(int monsterLevel)
{
    if (!gWorld)
        return -1;
    const Level* level = gWorld->pickLevelForMonsterLevel(monsterLevel, randomFloat(1.0f, playStream), false, -1, 0);
    return level ? level->index : -1;
}

namespace queststart {

bool startBoss(QuestStarter& s)
{
    return s.startBoss();
}

bool startUniqueMonsterSpotted(QuestStarter& s)
{
    return s.startUniqueMonster();
}

bool startIncomingObject(QuestStarter& s)
{
    return s.startIncomingObject();
}

bool startAssassin(QuestStarter& s)
{
    return s.startArrival(rarityNormal, rarityBoss);
}

// Narrower than the Assassin's range: the scout is at least rare and stays below unique.
bool startMonsterScout(QuestStarter& s)
{
    return s.startArrival(rarityRare, MonsterRarityUnique - 1);
}

bool startMonsterHunter(QuestStarter& s)
{
    return s.startMonsterHunter();
}

bool startLevelQuestItem(QuestStarter& s)
{
    // The items are not spawned here, only flagged as pending. A restart sets the flag when some
    // are missing: with 5 required, 2 lying in the world and 2 done, 5 is more than 4 and more are
    // needed. With 3 in the world nothing is due.
    if (!s.restart || (!s.q.itemsPending && s.open() && s.q.required > s.q.entityCount + s.q.progress))
        s.q.itemsPending = true;
    return true;
}

bool startTraps(QuestStarter& s)
{
    return s.startTraps();
}

bool startRecruit(QuestStarter& s)
{
    if (s.restart)
        return true;
    s.q.spawnRecruit();
    // The recruit must exist before the quest is copied to the covenants, so that no copy is
    // handed out for a quest that is then refused.
    if (!s.q.npc1.get())
        return s.refuse();
    if (gGame)
        gGame->getCovenants().copyQuestToCovenants(s.q);
    return true;
}

bool startGroup(QuestStarter& s)
{
    return s.startGroup();
}

bool startRescueNpc(QuestStarter& s)
{
    return s.startRescue();
}

bool startKidnapping(QuestStarter& s)
{
    return s.startKidnapping();
}

bool startEscort(QuestStarter& s)
{
    return s.startEscort();
}

bool startDelivery(QuestStarter& s)
{
    return s.startDelivery();
}

bool startSabotage(QuestStarter& s)
{
    return s.startSabotage();
}

bool startUprising(QuestStarter& s)
{
    return s.startUprising();
}

bool startRenegade(QuestStarter& s)
{
    return s.startRenegade();
}

bool startRenegadeAttack(QuestStarter& s)
{
    return s.startRenegadeAttack();
}

bool startGhostRevenge(QuestStarter& s)
{
    return s.startRevenge(true);
}

bool startRevenge(QuestStarter& s)
{
    return s.startRevenge(false);
}

bool startDeadlyPoison(QuestStarter& s)
{
    return s.startVictimNpc(true, true);
}

// A missing town NPC does not fail the quest here, and the NPC's happiness is left alone.
// DeadlyPoison passes true for both.
bool startAfflicted(QuestStarter& s)
{
    return s.startVictimNpc(false, false);
}

bool startThief(QuestStarter& s)
{
    return s.startThief();
}

bool startTownAttack(QuestStarter& s)
{
    return s.startTownAttack();
}

bool startSiege(QuestStarter& s)
{
    return s.startSiege();
}

bool startWanderingVendor(QuestStarter& s)
{
    return s.startWanderingVendor();
}

bool startAmbush(QuestStarter& s)
{
    return s.startAmbush();
}

bool startTrigger(QuestStarter& s)
{
    return s.startTrigger();
}

bool startTreasureMap(QuestStarter& s)
{
    if (s.restart)
        return startMarkChest(s);
    // The level is capped before the chest is made, because startChest creates the chest at
    // questLevel. A quest of level 60 in a world that ends at 50 gets a chest of level 50.
    if (gWorld && s.q.questLevel > gWorld->getMaxMonsterLevel())
        s.q.questLevel = gWorld->getMaxMonsterLevel();
    DatabaseEntry* entry = s.d.defaultItem;
    // A definition without an item of its own uses the chest named for the quest's level. If that
    // is not found either, startChest gets null and refuses.
    if (!entry && gDatabase && gWorld)
        entry = gDatabase->findEntry(gWorld->getTreasureMapChestName(s.questLevelIndex()));
    return s.startChest(entry, randomLevelPosition(s.questLevelIndex()));
}

bool startEvidence(QuestStarter& s)
{
    if (s.restart)
        return startMarkChest(s);
    const Actor* target = asActor(s.q.npc2.get());
    if (!target)
        return s.refuse();
    // Uses the suspect's home and not its present position, so the evidence lies near where it
    // lives even if it has wandered off. The offset keeps the chest 200 units to the side.
    Position around = target->getHomePosition();
    around += Vector2(besideOffset, 0.0f);
    return s.startChest(s.d.defaultItem, around);
}

bool startMonsterQuest(QuestStarter& s)
{
    return s.startMonsterQuest();
}

bool startPoisonedSupply(QuestStarter& s)
{
    if (s.restart) {
        // The saved multiplier is applied again as a change from 1, that is from a supply not yet
        // affected after loading. A fresh start goes from 1 to the definition's value.
        s.q.setSupplyMult(1.0f, s.q.supplyMult);
    } else {
        s.q.itemsPending = true;
        s.q.setSupplyMult(1.0f, s.d.startMult);
        // The reference is bound to the quest and not to the starter, which is gone by the time
        // the step runs. The quest holds the list of steps itself, so it is still there. The
        // arguments are swapped to lead back to 1.
        s.q.noteUndo([&quest = s.q] { quest.setSupplyMult(quest.supplyMult, 1.0f); });
    }
    return true;
}

bool startNeededItem(QuestStarter& s)
{
    return s.startNeededItem();
}

bool startDestroyPlanet(QuestStarter& s)
{
    return s.startDestroyPlanet();
}

bool startUseSkill(QuestStarter& s)
{
    return s.startUseSkill();
}

bool startSpawnSomething(QuestStarter& s)
{
    return s.startSpawnSomething();
}

// Both restart columns of TreasureMap and Evidence: mark the chest.
bool startMarkChest(QuestStarter& s)
{
    // A chest that is gone, for instance because it was removed earlier, is neither replaced nor a
    // reason to refuse the quest.
    if (Entity* chest = s.q.chest.get()) {
        markQuestTarget(chest);
        markQuestChest(chest);
    }
    return true;
}

} // namespace queststart
