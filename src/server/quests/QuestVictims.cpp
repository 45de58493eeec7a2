// The people and monsters a quest is about: victims among town NPCs,
// covenant recruits and players; the potential recruit of a Recruit quest;
// the archetype name quest NPCs are made from; a monster type related to
// another one.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/game/PlayerRoster.h"
#include "server/game/SpawnSystem.h"
#include "server/game/Town.h"
#include "server/quests/Quest.h"

namespace {

// Picks the living subjects of a quest and the types they are made from. A victim is drawn from
// one list of town NPCs, recruits and players, and adding it to a plague quest also changes its
// happiness and notes how to take that back. The potential recruit is created from an archetype
// name and kept as npc1 only if the town accepts it or it has entered the world. Related monster
// types are filtered from the types allowed at the quest's level. Victim and monster draws use the
// play stream, while the recruit's type is picked on the quest stream.
const int playStream = 0;

// The two numbers tell where the victim was found. A town NPC has covenant -1 and its entity
// number, a recruit has its covenant's index and its slot there, and a player has its covenant or
// -1, with number -1.
QuestVictim makeVictim(Sentient* entity, int covenantIndex, int number)
{
    QuestVictim record;
    record.victim = entity;
    record.covenantIndex = covenantIndex;
    record.number = number;
    return record;
}

// Ordinary types a quest at this level may use: neither unique nor
// legendary, spawnable, with the level inside their range.
void collectEligibleTypes(int level, Array<MonsterType*>& out)
{
    // Cleared before the rules are tested, so a caller never sees entries from an earlier use.
    out.clear();
    if (!gGameRules)
        return;
    const int count = gGameRules->countMonsterTypesForLevel(level, MonsterRarityNormal);
    for (int i = 0; i < count; ++i)
        if (MonsterType* type = gGameRules->getMonsterTypeForLevel(level, i, MonsterRarityNormal))
            out.push_back(type);
}

} // namespace

QuestVictim Quest::pickVictim(Entity* only)
{
    // Refuses null, the dead and anyone who is already a victim of this quest, so repeated picks
    // give different people.
    auto passes = [this](const Entity* entity) {
        return entity && !entity->isDead() && !isVictim(entity);
    };
    // When the giver must be the victim there is no second choice: if it fails the test, the
    // record comes back empty. Only when npc1 no longer exists does the general search below run.
    if (definition && definition->useNpcAsVictim && npc1.get()) {
        auto* npc = dynamic_cast<Sentient*>(npc1.get());
        if (!passes(npc) || (only && only != npc))
            return QuestVictim();
        return makeVictim(npc, -1, npc->getEntityNumber());
    }
    // All three are there while a world runs.
    Town* town = gameTown();
    const CovenantRegistry* covenants = covenantRegistry();
    const PlayerRoster* roster = playerRoster();
    if (!town || !covenants || !roster)
        return QuestVictim();
    Array<QuestVictim> candidates;
    // With only set, the list can hold nothing but that entity, so the pick becomes a test of
    // whether it is suitable.
    auto consider = [&](Sentient* entity, int covenantIndex, int number) {
        if ((!only || entity == only) && passes(entity))
            candidates.push_back(makeVictim(entity, covenantIndex, number));
    };
    for (int slot = 0; slot < town->getNumTownNpcSlots(); ++slot) {
        Actor* npc = town->getTownNpc(slot);
        // NPCs that cannot be damaged are left out.
        if (npc && !npc->isFlagSet(EntityFlagBitNoDamage))
            consider(npc, -1, npc->getEntityNumber());
    }
    const int maxRecruits = gGameRules ? gGameRules->maxRecruits : 0;
    for (int i = 0; i < covenants->size(); ++i) {
        const Covenant* covenant = covenants->at(i);
        if (!covenant)
            continue;
        // An empty recruit slot gives null, which the cast keeps and passes then refuses.
        for (int j = 0; j < maxRecruits; ++j)
            consider(dynamic_cast<Sentient*>(covenant->getRecruitEntity(j)), i, j);
    }
    for (int slot = 0; slot < roster->getNumPlayerSlots(); ++slot)
        if (Player* player = roster->getPlayer(slot)) {
            const Covenant* covenant = player->getCovenant();
            consider(player, covenant ? covenant->covenantIndex : -1, -1);
        }
    if (candidates.empty())
        return QuestVictim();
    // One draw is made over the whole list, not one per group: with 12 town NPCs and 1 player, the
    // player is one entry in 13. The empty list has been handled above, so the range is at least
    // 1.
    return candidates[randomInt(static_cast<int>(candidates.size()), playStream)];
}

// The record is stored for every kind of quest. The happiness change is for plague quests alone
// and leaves players out, although they can be victims.
void Quest::addVictim(const QuestVictim& record)
{
    victims.push_back(record);
    if (questType != QuestTypePlague || !definition)
        return;
    auto* actor = dynamic_cast<Actor*>(record.victim.get());
    if (!actor || dynamic_cast<Player*>(record.victim.get()))
        return;
    const float change = definition->specificHappinessChange;
    actor->changeHappiness(change);
    SafePtr<Actor> kept(actor);
    // The undo takes back exactly the amount applied, so -20 is followed by +20. It holds a
    // SafePtr and a copy of the amount, so it does nothing if the actor is gone and does not need
    // the definition.
    noteUndo([kept, change] {
        if (Actor* back = kept.get())
            back->changeHappiness(-change);
    });
}

void Quest::spawnRecruit()
{
    if (!playerRoster() || !playerRoster()->hasPlayers() || !gGameRules || !gSpawnSystem)
        return;
    const CharacterClass* first = gGameRules->getCharacterClass(0);
    // The name of the first character class becomes part of the archetype name, without its
    // localization markers. With no class the plain name is used.
    const String title = first ? LocalizationSystem::removeKeyMarkers(first->name) : String();
    seedFromFirstName();
    MonsterType* type = pickTypeOfArchetype("ArchetypeNpcPotentialRecruit" + title, recruitLevel, kQuestStream);
    if (!type)
        return;
    Actor* recruit = gSpawnSystem->createMonster(type, MonsterRarityNormal, recruitLevel, false, false, false, -1);
    // Set before placeRecruit, which takes no argument. Afterwards npc1 is compared with the local
    // pointer before the recruit is read, in case the placing has changed it.
    npc1 = recruit;
    // A recruit the town would not take never entered the world: it is ours
    // to delete.
    if (recruit && !placeRecruit() && npc1.get() == recruit && recruit->getEntityNumber() == -1) {
        npc1 = nullptr;
        delete recruit;
    }
}

// The parts are joined in a fixed order: prefix, type, gender, covenant. A type "Trader" with a
// female name in the slot and a covenant entry "Red" gives "ArchetypeNpcTraderFemaleRed". The
// definition's own type name takes the place of base.
String Quest::getNpcArchetypeName(const String& base, int npcSlot) const
{
    String name = "ArchetypeNpc";
    if (definition && !definition->npcTypeName.empty())
        name += LocalizationSystem::removeKeyMarkers(definition->npcTypeName);
    else
        name += base;
    // A slot outside the name table adds no gender, which also keeps the index within nameIsMale.
    if (definition && definition->needRandomNpcGender && npcSlot >= 0 && npcSlot < kNameSlots)
        name += nameIsMale[npcSlot] ? "Male" : "Female";
    if (definition && definition->keepWithinCovenant && covenantRegistry()) {
        const Covenant* covenant = covenantRegistry()->at(giverCovenant);
        const DatabaseEntry* entry =
            covenant && covenant->definition ? covenant->definition->getDatabaseEntry() : nullptr;
        if (entry)
            name += entry->getName();
    }
    return name;
}

MonsterType* Quest::pickRelatedMonsterType(const MonsterType* monsterType, bool byFaction, bool fallback) const
{
    if (!monsterType)
        return nullptr;
    Array<MonsterType*> eligible;
    collectEligibleTypes(questLevel, eligible);
    Array<MonsterType*> related;
    for (MonsterType* candidate : eligible) {
        if (byFaction) {
            // The reputation must be strictly above the limit. Without a faction system nothing is
            // related, and the result depends on fallback.
            if (gFactionSystem && gFactionSystem->getReputationBetweenTypes(candidate, monsterType) >
                                      gFactionSystem->minLoveReputation)
                related.push_back(candidate);
        } else if (monsterType->archetype && monsterType->archetype->isFollower(candidate->archetype)) {
            related.push_back(candidate);
        }
    }
    // With 8 eligible types of which 2 are related, the draw is among the 2. With none related it
    // is among all 8 if fallback is set, and null otherwise.
    const Array<MonsterType*>& pool = !related.empty() ? related : eligible;
    if (pool.empty() || (related.empty() && !fallback))
        return nullptr;
    return pool[randomInt(static_cast<int>(pool.size()), playStream)];
}
