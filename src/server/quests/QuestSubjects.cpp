// The subject choice of a new quest: the monster types, NPCs, planets and
// covenants it is about, by its kind. A quest without a suitable subject is
// refused and its creator drops it; what the choice changed in the world
// before a later refusal is taken back by undoSubjectChoice.
#include <utility>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const int playStream = 0;
const int rarityUnique = MonsterRarityUnique;
const int rarityLegend = MonsterRarityLegend;
// War and monster-quest odds are drawn out of this many.
const int warRollRange = 10000;

// dynamic_cast gives null both for a null entity and for one that is not an Actor, so callers pass
// possibly null pointers straight in and test only the result.
Actor* asActor(Entity* entity)
{
    return dynamic_cast<Actor*>(entity);
}

// Null unless the entity is an Actor that reports itself a planet. The steps below lean on this to
// refuse a missing giver or target and one of the wrong sort with a single test.
Actor* asPlanet(Entity* entity)
{
    Actor* actor = asActor(entity);
    return actor && actor->isPlanet() ? actor : nullptr;
}

// Accepts null, so it can be chained as in covenantOf(asPlanet(target)). A null answer then means
// either no entity or an entity without a covenant.
Covenant* covenantOf(const Entity* entity)
{
    return entity ? entity->getCovenant() : nullptr;
}

bool isSurviving(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Gives -1 for a missing entity, which is not a level index. Steps that need the level to be real
// test the entity first or treat a failed reachable() as a refusal.
int levelOf(const Entity* entity)
{
    return entity ? entity->getPosition().level : -1;
}

bool isSpecial(const MonsterType* type)
{
    return type && (type->isUnique() || type->isLegend());
}

// The archetype flag of the type; false without a type or archetype.
bool archetypeHas(const MonsterType* type, bool MonsterArchetype::*flag)
{
    return type && type->archetype && type->archetype->*flag;
}

// Gives -1 without a type or a faction system. Two types without a faction therefore compare
// equal, and canStartWar refuses such a pair through its a != b test.
int factionOf(const MonsterType* type)
{
    return type && gFactionSystem ? gFactionSystem->getFactionIndex(type->getFactionName()) : -1;
}

String factionName(const MonsterType* type)
{
    return gFactionSystem ? gFactionSystem->getFactionDisplayName(factionOf(type)) : String();
}

float maxDislikeReputation()
{
    return gFactionSystem ? gFactionSystem->maxDislikeReputation : 0.0f;
}

// Two factions that may go to war with each other now.
bool canStartWar(int a, int b)
{
    return gFactionSystem && a != b && !gFactionSystem->isAtWar(a, b) && gFactionSystem->canGoToWar(a, b);
}

// The rarity is stored beside the type and not checked against it. The steps that need no special
// rarity pass 0, and a required count of 0 makes a goal that only carries its type.
QuestGoal makeGoal(MonsterType* type, int required, int rarity)
{
    QuestGoal goal;
    goal.monsterType = type;
    goal.required = required;
    goal.rarity = rarity;
    return goal;
}

// count distinct entries of list in random order.
Array<MonsterType*> drawDistinct(Array<MonsterType*> list, int count)
{
    Array<MonsterType*> drawn;
    while (static_cast<int>(drawn.size()) < count && !list.empty()) {
        const int at = randomInt(static_cast<int>(list.size()), playStream);
        drawn.push_back(list[at]);
        list.erase(list.begin() + at);
    }
    return drawn;
}

MonsterType* randomOf(const Array<MonsterType*>& list)
{
    return list.empty() ? nullptr : list[randomInt(static_cast<int>(list.size()), playStream)];
}

// Null until a player belongs to a covenant.
Covenant* playersCovenant()
{
    return gGame ? playerRoster()->getPlayerCovenant() : nullptr;
}

} // namespace

// ---- Monster types ----

MonsterType* Quest::pickOrdinaryMonsterType() const
{
    if (!gGameRules)
        return nullptr;
    const int count = gGameRules->countMonsterTypesForLevel(questLevel, MonsterRarityNormal);
    if (count <= 0)
        return nullptr;
    return gGameRules->getMonsterTypeForLevel(questLevel, randomInt(count, playStream), MonsterRarityNormal);
}

// Falls back to a draw by level only when the definition names no monster. A named one is used
// whatever its level, and an unknown name is not replaced by a draw.
MonsterType* Quest::pickDefaultMonsterType() const
{
    if (!definition || definition->defaultMonster.empty())
        return pickOrdinaryMonsterType();
    // A name the rules do not know gives no subject.
    return gGameRules ? gGameRules->findMonsterType(definition->defaultMonster) : nullptr;
}

// Any rarity other than legend is treated as unique. The level window is the quest's level shifted
// by the definition's two changes: level 20 with -2 and 3 searches 18 to 23. An empty result gives
// null, which callers must treat as a refusal.
MonsterType* Quest::pickSpecialMonsterType(int rarity) const
{
    if (!gGame || !definition)
        return nullptr;
    // The Game's quest monster kinds 5 and 6 are the unique and legend
    // types that no quest targets yet.
    const QuestType kind = rarity == rarityLegend ? QuestTypeMonsterQuestItem : QuestTypeAssassin;
    Array<MonsterType*> types;
    questBoard()->collectQuestMonsterTypes(kind, questLevel + definition->minLevelChange,
                                           questLevel + definition->maxLevelChange, types);
    return randomOf(types);
}

// With a legendChance of 0.25, a draw below 0.25 gives a legend and the rest give a unique. A
// chance of zero answers unique without drawing a random number.
int Quest::rollSpecialRarity() const
{
    const float chance = definition ? definition->legendChance : 0.0f;
    return chance > 0.0f && randomFloat(1.0f, playStream) < chance ? rarityLegend : rarityUnique;
}

// ---- Undo ----

void Quest::undoSubjectChoice()
{
    if (subjectHappinessChange != 0.0f) {
        if (Actor* npc = asActor(npc1.get()))
            npc->changeHappiness(-subjectHappinessChange);
        subjectHappinessChange = 0.0f;
    }
    // The factions are not stored but worked out again from goals 0 and 1, so those goals must
    // still be the two sides that war() put there. The isAtWar test leaves the factions alone when
    // the war has already ended.
    if (subjectWarStarted) {
        const int a = factionOf(getTargetMonsterType(0));
        const int b = factionOf(getTargetMonsterType(1));
        if (gFactionSystem && gFactionSystem->isAtWar(a, b))
            gFactionSystem->makePeace(a, b);
        subjectWarStarted = false;
    }
    // Victims are found through the quest's own list, and the effect is removed by its name. Both
    // the list and the definition must therefore still be in place when the undo runs.
    if (subjectVictimEffect) {
        const DatabaseEntry* effect = definition ? definition->statusEffect : nullptr;
        for (const QuestVictim& record : victims)
            if (auto* victim = dynamic_cast<Sentient*>(record.victim.get()); victim && effect)
                victim->removeStatusEffectByName(effect->getName(), true);
        subjectVictimEffect = false;
    }
}

// ---- The kinds ----

// The steps of the choice; each answers false when the quest is refused.
class QuestSubjectChooser {
  public:
    // Dereferences gGame and the quest's definition at once, so both must be set before a chooser
    // is built; Quest::chooseSubjects tests them first. The object holds references and plain
    // pointers and owns none of them.
    QuestSubjectChooser(Quest& quest, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name)
        : q(quest), game(*gGame), d(*quest.definition), parent(parent), giverEntity(giverEntity),
          other(other), name(name)
    {
    }

    bool choose();

    void setTarget(MonsterType* type) { q.setTargetMonsterType(type); }
    // Null without a parent. A non-null answer thus also proves that parent is set, which is why
    // several steps use parent right after testing parentGoal(0) without testing it again.
    MonsterType* parentGoal(int index) const
    {
        return parent ? parent->getTargetMonsterType(index) : nullptr;
    }
    MonsterType* archetypeType() const;
    // More than a test: it asks the quest to sync its seed to the entity's level and reports
    // whether that worked. Where it stands among the other checks matters, because it can alter
    // the quest even if a later check refuses it.
    bool reachable(const Entity* entity) { return q.syncSeedToLevel(levelOf(entity)); }
    // Unless InTown, npc1's level (when there is one) must be reachable.
    bool npc1Reachable() { return d.inTown || !q.npc1.get() || reachable(q.npc1.get()); }
    void takePlanetNameSeed(int slot, Entity* planet);

    bool killMonsters();
    bool rescueNpc();
    bool uprising();
    bool uniqueMonster();
    bool incomingObject();
    bool scoutOrHunter();
    bool revenge();
    bool killMonsterGroup();
    bool meeting();
    bool monsterQuestItem();
    bool levelQuestItem();
    bool deadlyPoison();
    bool petrify();
    bool illness();
    bool plague();
    bool war();
    void truce();
    bool monsterQuest();
    bool townAttack();
    bool kidnapping();
    bool renegadeAttack();
    bool siege();
    bool ambush();
    void shell();
    bool debt();
    bool evidence();
    bool planetKnowledge();
    bool technologyKnowledge();
    bool colonize();
    bool locateAnyRace();
    bool killCovenantMember();
    bool destroyPlanet();
    bool guardPlanet();
    bool activateAllGates();

    Quest& q;
    Game& game;
    const QuestDefinition& d;
    // The parent, both entities and the name may each be null, and which of them a kind needs
    // differs. Each step has to test those it uses.
    Quest* parent;
    Entity* giverEntity;
    Entity* other;
    DatabaseEntry* name;
};

// Null when the definition names no archetype, when the rules do not know it, or when it yields no
// type for the quest's level. Callers go on to their next source in that case.
MonsterType* QuestSubjectChooser::archetypeType() const
{
    if (d.defaultMonsterArchetype.empty() || !gGameRules)
        return nullptr;
    const MonsterArchetype* archetype = gGameRules->findMonsterArchetype(d.defaultMonsterArchetype);
    return archetype ? archetype->getRandomMonsterTypeForLevel(q.questLevel) : nullptr;
}

void QuestSubjectChooser::takePlanetNameSeed(int slot, Entity* planet)
{
    if (const Actor* actor = asActor(planet))
        q.setNameSeed(actor->getNameSeed(), slot);
}

// A follow-up quest keeps hunting the first goal of its parent; otherwise the default monster is
// used. A null type needs no test of its own, as archetypeHas answers false for it.
bool QuestSubjectChooser::killMonsters()
{
    MonsterType* type = parentGoal(0);
    if (!type)
        type = q.pickDefaultMonsterType();
    setTarget(type);
    return archetypeHas(type, &MonsterArchetype::canBeQuestGoal);
}

// Acts only when the giver and npc1 belong to different covenants. Then npc1 is replaced by a
// random planet of the giver's covenant, which must still survive and own one. In the other cases
// the quest is accepted as it stands.
bool QuestSubjectChooser::rescueNpc()
{
    Covenant* giverCovenant = covenantOf(giverEntity);
    if (!giverEntity || !q.npc1.get() || !giverCovenant || giverCovenant == covenantOf(q.npc1.get()))
        return true;
    if (!isSurviving(giverCovenant))
        return false;
    Entity* planet = giverCovenant->getRandomPlanet(nullptr);
    if (!planet)
        return false;
    q.npc1 = planet;
    // The source level is the planet's, while the closing reachable() syncs the quest to the
    // giver's level. The two may differ, so they should not be merged into one.
    q.setSourceLevel(levelOf(planet));
    q.giverCovenant = giverCovenant->covenantIndex;
    return reachable(giverEntity);
}

// Looks for the type in three places: a giver who holds no town NPC slot, then the parent's goals,
// then the archetype or default monster. The first place that applies decides, so a giver without
// a base type leads to a refusal and not to the next source.
bool QuestSubjectChooser::uprising()
{
    Actor* giverActor = asActor(giverEntity);
    MonsterType* type = nullptr;
    if (giverActor && game.getTown().getTownNpcSlot(giverActor) < 0) {
        type = game.getWorldRules().getBaseMonsterType(giverActor);
        if (!reachable(giverActor))
            return false;
    } else if (MonsterType* first = parentGoal(0)) {
        MonsterType* second = parentGoal(1);
        // With two parent goals a coin flip picks one; with a single goal the first is used and no
        // coin is flipped. Using parent below is sound because a non-null goal implies a parent.
        const bool useFirst = !second || randomCoinFlip(playStream);
        type = q.pickRelatedMonsterType(useFirst ? first : second, parent->questType != QuestTypeMeeting,
                                        parent->isBoss());
    } else {
        type = archetypeType();
        if (!type)
            type = q.pickDefaultMonsterType();
    }
    setTarget(type);
    return archetypeHas(type, &MonsterArchetype::canHaveUprising);
}

// The monster comes from the killer of a fallen hero, from the definition or an uprising parent
// when there is no giver, or from the giver itself. If none of these sets a type, a special one is
// drawn for the level window.
bool QuestSubjectChooser::uniqueMonster()
{
    MonsterType* type = nullptr;
    // Set for types that come from a hero, the definition or the parent, since another quest may
    // already target them. Drawn types need no such check because the quest board offers only
    // those that no quest targets yet.
    bool mustBeFree = false;
    if (d.fallenHero) {
        PersistentGalaxy* galaxy = game.getPersistentGalaxy();
        // The hero must fit the monster levels of the world. Without a galaxy or a world the index
        // becomes -1, which refuses the quest just like finding no hero.
        const int hero = galaxy && gWorld ? galaxy->findHeroInLevelRange(gWorld->getMinMonsterLevel(),
                                                                         gWorld->getMaxMonsterLevel())
                                          : -1;
        if (hero < 0)
            return false;
        q.fallenHeroIndex = hero;
        type = galaxy->getPlayerKiller(hero);
        // The type's level is a monster level: the quest moves to a level
        // of the world with that monster level.
        if (!isSpecial(type) || !q.syncSeedToLevel(Quest::pickLevelOfMonsterLevel(type->getMinLevel(true))))
            return false;
        mustBeFree = true;
    } else if (!giverEntity) {
        type = archetypeType();
        if (!type && !d.defaultMonster.empty() && gGameRules)
            type = gGameRules->findMonsterType(d.defaultMonster);
        // A quest that follows an uprising takes a unique or legend version of the monster that
        // rose up. If that version is null, the type stays open and is drawn further down.
        if (!type && parent && parent->questType == QuestTypeUprising && parentGoal(0)) {
            MonsterType* base = parentGoal(0);
            type =
                q.rollSpecialRarity() == rarityLegend ? base->legendVersion : base->getRandomUniqueVersion();
        }
        mustBeFree = type != nullptr;
    } else {
        Actor* actor = asActor(giverEntity);
        if (!actor)
            return false;
        // A giver that is not a planet is itself the monster, so its level must be reachable. A
        // planet only hands out the quest: the type stays null and is drawn below.
        if (!actor->isPlanet()) {
            type = actor->getMonsterType();
            if (!type || !reachable(actor))
                return false;
        }
    }
    if (!type) {
        type = q.pickSpecialMonsterType(q.rollSpecialRarity());
        if (!isSpecial(type))
            return false;
    }
    if (mustBeFree && game.getQuestBoard().isMonsterTypeUsedByQuests(type))
        return false;
    setTarget(type);
    if (q.questType == QuestTypeAssassin)
        return archetypeHas(type, &MonsterArchetype::canBeAssassin) && npc1Reachable();
    return true;
}

// Uses just the monster named in the definition, with no draw by level as a fallback. The level of
// npc1 is tested directly and not through npc1Reachable(), so inTown does not waive it here.
bool QuestSubjectChooser::incomingObject()
{
    MonsterType* type = gGameRules ? gGameRules->findMonsterType(d.defaultMonster) : nullptr;
    setTarget(type);
    return type && (!q.npc1.get() || reachable(q.npc1.get()));
}

// Both kinds need a monster that can be spawned and can move. A scout must also be allowed to
// scout and must be able to reach npc1's level; the hunter skips those two checks.
bool QuestSubjectChooser::scoutOrHunter()
{
    MonsterType* type = q.pickDefaultMonsterType();
    setTarget(type);
    if (!archetypeHas(type, &MonsterArchetype::canBeSpawned) ||
        !archetypeHas(type, &MonsterArchetype::canMove))
        return false;
    if (q.questType == QuestTypeMonsterScout &&
        (!archetypeHas(type, &MonsterArchetype::canBeScout) || !npc1Reachable()))
        return false;
    // When the definition asks for enemies that follow the player, the quest's own covenant must
    // count the players' covenant as an enemy. Until a player belongs to a covenant, such a quest
    // is refused.
    if (d.onlyEnemies && d.followPlayer) {
        const Covenant* own = q.getNpcCovenant(0);
        const Covenant* players = playersCovenant();
        if (!own || !players || !own->isEnemy(players->covenantIndex, false))
            return false;
    }
    return true;
}

// A parent about a special monster passes on that monster and its seed. Any other parent leads to
// whoever killed its giver. Without a parent a special type is drawn. The final test refuses every
// result that is null, not special or unable to move.
bool QuestSubjectChooser::revenge()
{
    const int rarity = q.rollSpecialRarity();
    MonsterType* type = nullptr;
    if (parent && (parent->questType == QuestTypeUniqueMonsterSpotted || parent->isBoss())) {
        type = parentGoal(0);
        q.copySeedFrom(parent);
    } else if (parent) {
        Entity* parentGiver = parent->getGiver();
        if (!parentGiver)
            return false;
        if (q.questType == QuestTypeGhostRevenge) {
            q.copySeedFrom(parent);
            q.syncNpc1NameFrom(parent);
        } else {
            // The text variant tells of a woman in the first half of the
            // list and of a man in the second.
            const int texts = static_cast<int>(d.textList.size());
            // With 4 texts, index 1 gives 2 < 4 and asks for a woman, while index 2 gives 4 >= 4
            // and asks for a man. With 5 texts the middle one, index 2, still counts as a woman's.
            // The halves must keep this order in the data.
            const bool wantsMale = 2 * q.subjectIndex >= texts;
            const auto* giverSentient = dynamic_cast<const Sentient*>(parentGiver);
            if (!giverSentient || giverSentient->isMale() != wantsMale)
                return false;
        }
        const Actor* killed = asActor(parentGiver);
        const Actor* killer = killed ? asActor(killed->getKiller()) : nullptr;
        type = killer ? killer->getMonsterType() : nullptr;
        // An ordinary killer is raised to a unique or legend version of its type, and the quest
        // then no longer counts as having a parent. A killer that is already special is kept, and
        // the parent link with it.
        if (type && !isSpecial(type)) {
            q.hasParent = false;
            type = rarity == rarityUnique ? type->getRandomUniqueVersion() : type->legendVersion;
        }
    } else {
        type = q.pickSpecialMonsterType(rarity);
    }
    setTarget(type);
    return isSpecial(type) && archetypeHas(type, &MonsterArchetype::canMove);
}

// Builds a group of special monsters that get along with one another. Goal 0 is the parent's
// monster when there is one, and the rest come from types that no quest targets yet.
bool QuestSubjectChooser::killMonsterGroup()
{
    MonsterType* parentType = parentGoal(0);
    if (parentType)
        q.copySeedFrom(parent);
    int count = d.minCount;
    // Each further goal is added with an even chance until maxCount. With 2 and 4 as bounds, half
    // of the quests get 2 goals, a quarter get 3 and a quarter get 4.
    while (count < d.maxCount && randomFloat(1.0f, playStream) >= 0.5f)
        ++count;
    q.goals.clear();
    Array<MonsterType*> free;
    game.getQuestBoard().collectQuestMonsterTypes(QuestTypeAssassin, q.questLevel + d.minLevelChange,
                                                  q.questLevel + d.maxLevelChange, free);
    // Twice as many candidates as goals are drawn, so that some can be passed over: 3 goals need 6
    // free types. The quest is refused when fewer are free, even if a smaller number would have
    // matched.
    if (count < 1 || static_cast<int>(free.size()) < 2 * count)
        return false;
    const Array<MonsterType*> drawn = drawDistinct(free, 2 * count);
    size_t next = 0;
    for (int i = 0; i < count; ++i) {
        bool filled = false;
        if (i == 0 && parentType) {
            q.goals.push_back(makeGoal(parentType, 1, q.rollSpecialRarity()));
            continue;
        }
        // The index next only moves forward, so a rejected candidate is not tried again for a
        // later goal. Running out of candidates before a goal is filled refuses the whole quest.
        while (!filled && next < drawn.size()) {
            MonsterType* candidate = drawn[next++];
            const int rarity = q.rollSpecialRarity();
            bool getsAlong = true;
            // The candidate is compared with every goal already chosen, the parent's included, and
            // one reputation below the dislike limit rejects it. The first goal has nothing to be
            // compared with and passes.
            for (const QuestGoal& earlier : q.goals)
                if (!gFactionSystem || gFactionSystem->getReputationBetweenTypes(
                                           candidate, earlier.monsterType) < maxDislikeReputation())
                    getsAlong = false;
            if (getsAlong) {
                q.goals.push_back(makeGoal(candidate, 1, rarity));
                filled = true;
            }
        }
        if (!filled)
            return false;
    }
    return true;
}

// Draws at least two special monsters that no quest targets, but only the first two are checked
// against each other. The bounds are sorted before the draw, so the definition may give them in
// either order.
bool QuestSubjectChooser::meeting()
{
    const int count =
        randomIntRange(std::min(d.minCount, d.maxCount), std::max(d.minCount, d.maxCount), playStream);
    q.goals.clear();
    Array<MonsterType*> free;
    game.getQuestBoard().collectQuestMonsterTypes(QuestTypeAssassin, q.questLevel + d.minLevelChange,
                                                  q.questLevel + d.maxLevelChange, free);
    if (count < 2 || static_cast<int>(free.size()) < count)
        return false;
    for (MonsterType* type : drawDistinct(free, count))
        q.goals.push_back(makeGoal(type, 1, q.rollSpecialRarity()));
    // The count test above guarantees that both goals exist. Their factions must be able to go to
    // war although their reputation level is still above 0, because a war that follows a meeting
    // takes goals 0 and 1 as its sides.
    const MonsterType* first = q.goals[0].monsterType;
    const MonsterType* second = q.goals[1].monsterType;
    if (!archetypeHas(first, &MonsterArchetype::canHaveUprising) ||
        !archetypeHas(second, &MonsterArchetype::canHaveUprising) || !gFactionSystem)
        return false;
    const int a = factionOf(first);
    const int b = factionOf(second);
    return canStartWar(a, b) &&
           gFactionSystem->getLevelForReputation(gFactionSystem->getReputation(a, b)) > 0;
}

bool QuestSubjectChooser::monsterQuestItem()
{
    MonsterType* type = q.pickDefaultMonsterType();
    setTarget(type);
    return type && type->hasQuestItemName();
}

// An item named by the definition wins; otherwise the world supplies the one for the quest's
// level. The quest is refused when neither gives an item.
bool QuestSubjectChooser::levelQuestItem()
{
    q.itemEntry = d.defaultItem;
    if (!q.itemEntry && gWorld)
        q.itemEntry = gWorld->getLevelQuestItem(q.getLevelIndex(false));
    return q.itemEntry != nullptr;
}

// Here subjectIndex picks the town NPC, whereas revenge() reads the same field as a text variant.
// Target and npc1 are stored before the checks, so a refused quest may still hold them.
bool QuestSubjectChooser::deadlyPoison()
{
    MonsterType* type = q.pickOrdinaryMonsterType();
    setTarget(type);
    Actor* npc = game.getTown().getTownNpc(q.subjectIndex);
    q.npc1 = npc;
    if (!npc || !game.getQuestBoard().isFreeForQuest(npc) || npc->getNpcType() == NpcTypeAvatar || !type ||
        !type->hasQuestItemName())
        return false;
    q.syncNpc1Name(npc);
    return true;
}

bool QuestSubjectChooser::petrify()
{
    MonsterType* type = q.pickOrdinaryMonsterType();
    setTarget(type);
    // The giver is picked first in the chain, so pickTownNpcGiver() runs even when the monster
    // type turns out to be unusable.
    return q.pickTownNpcGiver() && type && type->hasQuestItemName();
}

bool QuestSubjectChooser::illness()
{
    MonsterType* type = q.pickOrdinaryMonsterType();
    setTarget(type);
    if (!q.pickTownNpcVictim() || !type || !type->hasQuestItemName())
        return false;
    q.syncNpc1Name(q.npc1.get());
    return true;
}

// The monster must carry a quest item and also be in use on the quest's level. The victim is
// chosen only after that, so the status effect is not handed out for a quest that these checks
// refuse.
bool QuestSubjectChooser::plague()
{
    MonsterType* type = q.pickOrdinaryMonsterType();
    setTarget(type);
    if (!type || !type->hasQuestItemName() || !gWorld ||
        !gWorld->levelUsesMonsterType(type, q.getLevelIndex(false)))
        return false;
    QuestVictim victim;
    // With syncVictim the victim is picked in relation to the parent's giver, who must still
    // exist. Without it or without a parent, the pick is made with no reference entity.
    if (d.syncVictim && parent) {
        q.npc1 = parent->getGiver();
        if (!q.npc1.get())
            return false;
        victim = q.pickVictim(q.npc1.get());
    } else {
        victim = q.pickVictim(nullptr);
    }
    Entity* afflicted = victim.victim.get();
    if (!afflicted)
        return false;
    q.addVictim(victim);
    // The victim is on the quest's list before the effect is applied, because the undo walks that
    // list. The record is set only if an effect was really given.
    if (d.statusEffect) {
        afflicted->addStatusEffect(d.statusEffect, afflicted, 1, 0);
        q.subjectVictimEffect = true;
    }
    return true;
}

// Settles two sides, then rolls whether war breaks out and declares it at once. A side marked open
// is drawn at random; a side that is null and not open leads to a refusal.
bool QuestSubjectChooser::war()
{
    MonsterType* sides[2] = {nullptr, nullptr};
    bool open[2] = {false, false};
    const bool warParent = parent && parent->questType == QuestTypeWar;
    MonsterType* parentOtherSide = nullptr;
    if (giverEntity && other) {
        const Actor* a = asActor(giverEntity);
        const Actor* b = asActor(other);
        sides[0] = a ? a->getMonsterType() : nullptr;
        sides[1] = b ? b->getMonsterType() : nullptr;
    } else if (parent && parent->isBoss()) {
        const Quest* hunted = Quest::findMostDangerousUniqueMonster();
        if (hunted) {
            sides[0] = parentGoal(0);
            sides[1] = hunted->getTargetMonsterType(0);
        }
    } else if (warParent) {
        // When one war leads to the next, a random one of the two old sides fights on and its
        // opponent is replaced. The side that drops out is remembered only for the news message.
        const int stays = randomInt(2, playStream);
        sides[0] = parentGoal(stays);
        parentOtherSide = parentGoal(1 - stays);
        open[1] = true;
    } else if (parent) {
        sides[0] = parentGoal(0);
        if (parent->questType == QuestTypeMeeting)
            sides[1] = parentGoal(1);
        else
            open[1] = true;
    } else {
        open[0] = open[1] = true;
    }
    if (open[0] || open[1]) {
        Array<MonsterType*> all;
        if (gGameRules)
            gGameRules->collectMonsterTypes(0, all, q.questLevel + d.minLevelChange,
                                            q.questLevel + d.maxLevelChange);
        if (all.size() < 2)
            return false;
        // Two open sides are drawn independently and may turn out to be the same type. That is not
        // redrawn; the comparison further down refuses the quest.
        for (int i = 0; i < 2; ++i)
            if (open[i])
                sides[i] = randomOf(all);
    }
    // Unique and legend types are reduced to their ordinary type before the comparison. A special
    // monster and its own ordinary kind therefore count as one side and cannot fight each other.
    for (MonsterType*& side : sides)
        side = side ? side->getOrdinaryType() : nullptr;
    if (!sides[0] || !sides[1] || sides[0] == sides[1] || !gFactionSystem)
        return false;
    const int a = factionOf(sides[0]);
    const int b = factionOf(sides[1]);
    const float relation = gFactionSystem->getReputation(a, b);
    if (relation < maxDislikeReputation())
        return false;
    // Here chance stands for peace: the better the relation, the smaller the odds of war. With a
    // reputationMult of 0.5, a relation of 40 becomes 20 and gives 80 * 80 = 6400 of 10000, while
    // 60 becomes 120, is capped at 100 and gives none. A parent sets it to 0, so the roll
    // succeeds.
    float chance = relation;
    if (parent)
        chance = 0.0f;
    else if (relation < 50.0f)
        chance = relation * d.reputationMult;
    else if (relation > 50.0f)
        chance = d.reputationMult > 0.0f ? std::min(relation / d.reputationMult, 100.0f) : 100.0f;
    const float odds = (100.0f - chance) * (100.0f - chance);
    if (!(static_cast<float>(randomInt(warRollRange, playStream)) < odds) || !canStartWar(a, b))
        return false;
    q.goals.clear();
    q.goals.push_back(makeGoal(sides[0], 1, 0));
    q.goals.push_back(makeGoal(sides[1], 1, 0));
    // The war starts while the quest is still being chosen, so it must be recorded at once for
    // undoSubjectChoice. The goals are stored before it because the undo derives the factions from
    // them.
    gFactionSystem->declareWar(a, b);
    q.subjectWarStarted = true;
    if (warParent)
        game.getNews().broadcastMessage(
            LocalizationSystem::makeKey("QuestEventWarWar", "%s %s %s", factionName(sides[1]).c_str(),
                                        factionName(parentOtherSide).c_str(), factionName(sides[0]).c_str()),
            WorldNews::MessageForeignNews, true, 0, -1, -1);
    return true;
}

// Cannot refuse the quest. It ends the feud between the parent's two goals, and the news goes out
// only if endFactionFeud reports success. No target is set on this quest.
void QuestSubjectChooser::truce()
{
    MonsterType* first = parentGoal(0);
    MonsterType* second = parentGoal(1);
    if (parent && game.getWorldRules().endFactionFeud(first, second))
        game.getNews().broadcastMessage(LocalizationSystem::makeKey("QuestEventEndWar", "%s %s",
                                                          factionName(first).c_str(),
                                                          factionName(second).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
}

// Goal 0 is the monster to kill and goal 1 the kind on whose side the quest stands. With a parent
// both come from its goals and the faction checks are skipped; otherwise two ordinary types are
// drawn and must be fit for war.
bool QuestSubjectChooser::monsterQuest()
{
    MonsterType* first = nullptr;
    MonsterType* second = nullptr;
    if (parent) {
        first = parentGoal(0);
        second = parentGoal(1);
        // Any parent other than a monster quest may have its two sides swapped by a coin flip, so
        // either can become the prey. A monster quest passes its order on unchanged.
        if (parent->questType != QuestTypeMonsterQuest && randomCoinFlip(playStream))
            std::swap(first, second);
    } else {
        first = q.pickOrdinaryMonsterType();
        second = q.pickOrdinaryMonsterType();
        if (!first || !second || first == second || first->archetype == second->archetype ||
            !archetypeHas(second, &MonsterArchetype::canGiveMonsterQuest) || !gFactionSystem)
            return false;
        const int a = factionOf(first);
        const int b = factionOf(second);
        if (a == b || !gFactionSystem->canGoToWar(a, b))
            return false;
        // Hostility makes the quest likelier. At a reputation of 40 the distance is 60, so rolls
        // up to 3600 of the 10000 pass; at 90 only rolls up to 100 do.
        const float distance = 100.0f - gFactionSystem->getReputation(a, b);
        if (static_cast<float>(randomInt(warRollRange, playStream)) > distance * distance)
            return false;
    }
    // With ownKind the monsters ask for the death of one of their own, so both goals carry the
    // same type. Goal 1 has a required count of 0 and asks for no kills itself.
    if (d.ownKind)
        first = second;
    q.goals.clear();
    q.goals.push_back(makeGoal(first, 1, 0));
    q.goals.push_back(makeGoal(second, 0, 0));
    return first && !isSpecial(first) && archetypeHas(second, &MonsterArchetype::canBeQuestGoal);
}

// Tries the sources from the most to the least specific: archetype, named monster, the giver of a
// parent monster quest, a relative of the parent's goal, and last an ordinary type. Each is asked
// only while the type is still null.
bool QuestSubjectChooser::townAttack()
{
    MonsterType* type = archetypeType();
    if (!type && !d.defaultMonster.empty() && gGameRules)
        type = gGameRules->findMonsterType(d.defaultMonster);
    if (!type && parent && parent->questType == QuestTypeMonsterQuest)
        if (const Actor* parentGiver = asActor(parent->getGiver()))
            type = parentGiver->getMonsterType();
    if (!type && parentGoal(0)) {
        MonsterType* parentType = parentGoal(0);
        type = q.pickRelatedMonsterType(parentType, true, false);
        // Barbarians attack with their own kind only.
        if (type != parentType && parent->questType == QuestTypeWarAgainstBarbarians)
            return false;
    }
    if (!type)
        type = q.pickOrdinaryMonsterType();
    setTarget(type);
    if (!archetypeHas(type, &MonsterArchetype::canBeSpawned) || !npc1Reachable())
        return false;
    // The attack position is chosen last, once the type is known to be spawnable and
    // npc1Reachable() has had its chance to sync the quest to another level.
    q.chooseAttackPosition(parent, true);
    return true;
}

// The victim is the town NPC that subjectIndex names; stewards and avatars cannot be taken, nor
// anyone the quest board does not report as free.
bool QuestSubjectChooser::kidnapping()
{
    Actor* npc = game.getTown().getTownNpc(q.subjectIndex);
    q.npc1 = npc;
    if (!npc || npc->getNpcType() == NpcTypeSteward || npc->getNpcType() == NpcTypeAvatar ||
        !game.getQuestBoard().isFreeForQuest(npc))
        return false;
    // The parent's monster is reused only if it is special and able to kidnap. Otherwise a special
    // one is drawn, and that one must pass the kidnap test as well.
    MonsterType* type = parentGoal(0);
    if (!archetypeHas(type, &MonsterArchetype::canKidnap) || !isSpecial(type))
        type = q.pickSpecialMonsterType(q.rollSpecialRarity());
    setTarget(type);
    if (!archetypeHas(type, &MonsterArchetype::canKidnap))
        return false;
    // Applied after the last refusal of this step, yet chooseSubjects can still refuse the quest
    // for want of a reward item. The amount is therefore kept so that the undo can subtract it.
    if (d.specificHappinessChange != 0.0f) {
        npc->changeHappiness(d.specificHappinessChange);
        q.subjectHappinessChange = d.specificHappinessChange;
    }
    return true;
}

bool QuestSubjectChooser::renegadeAttack()
{
    if (!parent)
        return false;
    q.copySeedFrom(parent);
    q.npc1 = parent->getGiver();
    return true;
}

// The definition's monsterType only has to be known to the rules here; it does not become the
// target. The target is the parent's goal or an ordinary type, and must be spawnable.
bool QuestSubjectChooser::siege()
{
    if (!gGameRules || !gGameRules->findMonsterType(d.monsterType))
        return false;
    MonsterType* type = parentGoal(0);
    if (!type)
        type = q.pickOrdinaryMonsterType();
    setTarget(type);
    return archetypeHas(type, &MonsterArchetype::canBeSpawned);
}

// Depends on the parent only for its giver, whose level the quest tries to move to. The monster is
// drawn after that attempt, so it fits the level the quest ended up with.
bool QuestSubjectChooser::ambush()
{
    Entity* parentGiver = parent ? parent->getGiver() : nullptr;
    if (!parentGiver)
        return false;
    // The ambush may happen elsewhere when that level cannot be reached.
    reachable(parentGiver);
    MonsterType* type = q.pickOrdinaryMonsterType();
    setTarget(type);
    return archetypeHas(type, &MonsterArchetype::canBeSpawned);
}

void QuestSubjectChooser::shell()
{
    if (!parent)
        return;
    setTarget(parentGoal(0));
    if (!d.useDestCovenantFromPreviousQuest)
        return;
    Entity* parentTarget = parent->getNpc2();
    if (Covenant* covenant = covenantOf(parentTarget)) {
        // Another planet of the same covenant becomes the target. If the covenant offers none, the
        // parent's own target is used again, so npc2 is set whenever that target has a covenant.
        Entity* planet = covenant->getRandomPlanet(parentTarget);
        q.npc2 = planet ? planet : parentTarget;
    }
}

// A parent's giver replaces the passed giver even when it is null, which then refuses the quest.
// Money must be below zero: a balance of exactly 0 is no debt.
bool QuestSubjectChooser::debt()
{
    Entity* debtor = asActor(giverEntity);
    if (parent)
        debtor = parent->getGiver();
    auto* actor = asActor(debtor);
    q.npc1 = actor;
    if (!actor || actor->getNpcType() == NpcTypeAvatar || !game.getQuestBoard().isFreeForQuest(actor))
        return false;
    const Stats* stats = actor->getStats();
    if (!stats || stats->get(StatMoney) >= 0)
        return false;
    q.syncNpc1Name(actor);
    return true;
}

// With needVictim the giver becomes npc1 and must be free. The suspect is the other entity or else
// the parent's giver, and may not be the same as npc1, whether npc1 was set here or earlier.
bool QuestSubjectChooser::evidence()
{
    if (d.needVictim) {
        Actor* witness = asActor(giverEntity);
        if (!witness || !game.getQuestBoard().isFreeForQuest(witness))
            return false;
        q.npc1 = witness;
        q.syncNpc1Name(witness);
    }
    Entity* suspect = other ? other : (parent ? parent->getGiver() : nullptr);
    q.npc2 = suspect;
    return suspect && suspect != q.npc1.get() && game.getQuestBoard().isFreeForQuest(suspect);
}

bool QuestSubjectChooser::planetKnowledge()
{
    q.npc1 = asActor(giverEntity);
    q.npc2 = asActor(other);
    Covenant* own = covenantOf(q.npc1.get());
    // For onlyEnemies the passed target is dropped in favour of a random enemy world. If there is
    // none, the random planet on the quest's level below steps in, as it does for the other
    // quests.
    if (d.onlyEnemies)
        q.npc2 = own ? own->getRandomEnemyWorld() : nullptr;
    if (!q.npc2.get())
        q.npc2 = game.getEntityTable().getRandomPlanetOnLevel(q.getLevelIndex(false));
    Actor* giverPlanet = asPlanet(q.npc1.get());
    Actor* target = asPlanet(q.npc2.get());
    // The target must belong to another covenant than the giver. Two planets without a covenant
    // compare equal and are refused too. An unowned target is refused unless wantLatestData is
    // set. reachable() stands last, so the quest is synced only after the other checks pass.
    if (!giverPlanet || !target || (!d.wantLatestData && target->getCovenant()) ||
        target->getCovenant() == giverPlanet->getCovenant() || !reachable(target))
        return false;
    q.giverCovenant = giverPlanet->getCovenantIndex();
    takePlanetNameSeed(1, target);
    // This check reports its result through the quest's refused flag and not through a return
    // value, so the flag has to be read right after it.
    q.checkPlanetStillWanted(true);
    return !q.refused;
}

// Only a computer-run covenant asks for technology. Unless the quest stays hidden, a planet of
// some covenant must be found that holds it: the passed entity, an enemy world or a planet of a
// randomly chosen covenant, in that order.
bool QuestSubjectChooser::technologyKnowledge()
{
    Actor* giverPlanet = asPlanet(giverEntity);
    q.npc1 = giverPlanet;
    auto* own = dynamic_cast<ActorCovenant*>(covenantOf(giverPlanet));
    if (!own || !own->isComputerRun())
        return false;
    Covenant* holder = nullptr;
    if (!d.stayHidden) {
        Entity* target = other;
        if (!target && d.onlyEnemies)
            target = own->getRandomEnemyWorld();
        if (!target) {
            // Covenants it likes less are likelier to have what it wants.
            Covenant* covenant = game.getCovenantRelations().getRandomCovenant(
                false, own, false, true, false, false, Position(), false, false, true, false);
            target = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
        }
        q.npc2 = target;
        holder = covenantOf(asPlanet(target));
        if (!holder)
            return false;
    }
    // A passed name wins over a random technology of the holder. A hidden quest has no holder, so
    // without a name it is refused. With a holder, the technology now being researched is refused
    // as well.
    DatabaseEntry* technology = name ? name : (holder ? holder->getRandomTechnology() : nullptr);
    if (!technology || !own->canResearch(technology) || (holder && technology == own->getCurrentResearch()))
        return false;
    q.giverCovenant = own->covenantIndex;
    q.itemEntry = technology;
    if (holder)
        q.targetCovenant = holder->covenantIndex;
    return true;
}

// Reads npc1 without setting it, so the giver planet must already be on the quest. The target is a
// random planet of the quest's level and must be unowned, while the giver needs a covenant.
bool QuestSubjectChooser::colonize()
{
    q.npc2 = game.getEntityTable().getRandomPlanetOnLevel(q.getLevelIndex(false));
    Actor* giverPlanet = asPlanet(q.npc1.get());
    Actor* target = asPlanet(q.npc2.get());
    Covenant* own = covenantOf(giverPlanet);
    if (!giverPlanet || !target || target->getCovenant() || !own)
        return false;
    if (d.crossRaceChance > 0.0f && !(target->getMaxPopulation(nullptr) > 0.0f))
        return false;
    // Written as a negated comparison, so a value of zero, a negative one and a NaN are all
    // refused. The population test above works the same way.
    if (!(own->getPlanetValue(target) > 0.0f))
        return false;
    q.giverCovenant = own->covenantIndex;
    takePlanetNameSeed(1, target);
    return true;
}

// Accepted only while no other surviving covenant has met the players' covenant. A single contact
// refuses it, and destroyed covenants do not count.
bool QuestSubjectChooser::locateAnyRace()
{
    const Covenant* players = playersCovenant();
    if (!players)
        return false;
    for (int i = 0; i < game.getCovenants().size(); ++i) {
        const Covenant* covenant = game.getCovenants().getCovenant(i);
        if (covenant != players && isSurviving(covenant) && covenant->hasMet(players))
            return false;
    }
    return true;
}

// Without a passed target, a random enemy world of npc1's covenant is taken. Both ends must be
// planets with a covenant, since the target's covenant index is stored on the quest.
bool QuestSubjectChooser::killCovenantMember()
{
    Entity* target = other;
    if (!target) {
        Covenant* own = covenantOf(q.npc1.get());
        target = own ? own->getRandomEnemyWorld() : nullptr;
    }
    q.npc2 = target;
    Actor* giverPlanet = asPlanet(q.npc1.get());
    Actor* targetPlanet = asPlanet(target);
    if (!giverPlanet || !giverPlanet->getCovenant() || !targetPlanet || !targetPlanet->getCovenant())
        return false;
    q.targetCovenant = targetPlanet->getCovenantIndex();
    return true;
}

bool QuestSubjectChooser::destroyPlanet()
{
    Entity* target = other;
    // Once the definition asks for the parent's target covenant and there is a parent, the enemy
    // world below is not tried. If that covenant is missing or has no planet to offer, the quest
    // is refused.
    if (!target && d.useDestCovenantFromPreviousQuest && parent) {
        Entity* parentTarget = parent->getNpc2();
        Covenant* covenant = covenantOf(parentTarget);
        target = covenant ? covenant->getRandomPlanet(parentTarget) : nullptr;
    } else if (!target) {
        Covenant* own = covenantOf(q.npc1.get());
        target = own ? own->getRandomEnemyWorld() : nullptr;
    }
    q.npc2 = target;
    Actor* giverPlanet = asPlanet(q.npc1.get());
    Actor* targetPlanet = asPlanet(target);
    if (!giverPlanet || !giverPlanet->getCovenant() || !targetPlanet || !targetPlanet->getCovenant() ||
        !reachable(targetPlanet))
        return false;
    takePlanetNameSeed(1, targetPlanet);
    q.targetCovenant = targetPlanet->getCovenantIndex();
    return true;
}

bool QuestSubjectChooser::guardPlanet()
{
    Actor* planet = asPlanet(q.npc1.get());
    // The cheap conditions come first and reachable() last, so the quest is synced to the planet's
    // level only when it is owned and has no starbase yet.
    return planet && planet->getCovenant() && !planet->getFirstStarbase() && reachable(planet);
}

bool QuestSubjectChooser::activateAllGates()
{
    const Player* player = game.getPlayerRoster().getPlayer(0);
    if (!player || !gWorld)
        return false;
    int gates = 0;
    int known = 0;
    for (int level = 0; level < gWorld->getNumLevels(); ++level) {
        if (!gWorld->hasJumpGate(level))
            continue;
        ++gates;
        if (player->isGateKnown(level))
            ++known;
    }
    // Accepted while fewer than half of the gates are known to player 0. Of 5 gates, 2 known give
    // 4 < 5 and pass, 3 give 6 and are refused. A world without gates gives 0 < 0 and is refused.
    return 2 * known < gates;
}

// The quest type selects an entry with a chooser function, which gets this object and usually
// calls back into one of its steps. A new kind therefore needs both a step and an entry that leads
// to it.
bool QuestSubjectChooser::choose()
{
    return questServerKind(q.questType).chooseSubjects(*this);
}

// Reports failure only through the refused flag. It does not undo anything itself, so world
// changes made by the step stay until undoSubjectChoice is called. Copies of a quest keep their
// subjects and are left alone.
void Quest::chooseSubjects(bool, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name)
{
    if (!gGame || !definition || isCopy)
        return;
    QuestSubjectChooser chooser(*this, parent, giverEntity, other, name);
    if (!chooser.choose()) {
        refused = true;
        return;
    }
    // A quest that sells an item creates one as a trial, keeps only its database entry and deletes
    // the object. This comes after the subject choice, so it can refuse a quest whose step has
    // already changed the world.
    if (definition->sellItem) {
        ItemBase* item = createRewardItem(nullptr, 0.0f);
        if (!item) {
            refused = true;
            return;
        }
        rewardItemEntry = item->getDatabaseEntry();
        delete item;
    }
    if (definition->goalMonsterQuestion || definition->questGiverQuestion)
        questionPending = true;
}

namespace questsubjects {

// Needs at least two surviving covenants before a rival is picked, and the picked one must itself
// still survive.
bool chooseDestroyCovenant(QuestSubjectChooser& c)
{
    if (c.game.getCovenantRelations().countSurvivingCovenants(false) < 2)
        return false;
    Covenant* target = c.game.getCovenantRelations().pickPersistentRival();
    if (!isSurviving(target))
        return false;
    c.q.targetCovenant = target->covenantIndex;
    return true;
}

// The covenant must be in need: either at war or down to its last planet. One at peace with two
// planets is refused.
bool chooseProtectCovenant(QuestSubjectChooser& c)
{
    Covenant* target = c.game.getCovenantRelations().pickPersistentCovenant();
    if (!isSurviving(target) || !(target->isAtWar() || target->getNumPlanets() <= 1))
        return false;
    c.q.targetCovenant = target->covenantIndex;
    return true;
}

// The target must allow an alliance and may not be allied with the players already. While the
// players have no covenant, the second condition is skipped and the quest can still be accepted.
bool chooseAllyCovenant(QuestSubjectChooser& c)
{
    Covenant* target = c.game.getCovenantRelations().pickPersistentCovenant();
    const Covenant* players = playersCovenant();
    if (!isSurviving(target) || !target->allowsTreaty(CovenantTreatyAlliance) ||
        (players && players->isAllied(target->covenantIndex)))
        return false;
    c.q.targetCovenant = target->covenantIndex;
    return true;
}

// Serves two kinds. For a war the pair may not be enemies yet; for an alliance they may not be
// allied yet. Either way the quest is refused if its aim has already been reached.
bool chooseCovenantPair(QuestSubjectChooser& c)
{
    Covenant* a = nullptr;
    Covenant* b = nullptr;
    const bool war = c.q.questType == QuestTypeStartWar;
    if (war)
        c.game.getCovenantRelations().pickPersistentPair(a, b);
    else
        c.game.getCovenantRelations().pickPersistentAllyPair(a, b);
    if (!a || !b)
        return false;
    if (war ? a->isEnemy(b->covenantIndex, true) : a->getTreaty(b) == CovenantTreatyAlliance)
        return false;
    c.q.giverCovenant = a->covenantIndex;
    c.q.targetCovenant = b->covenantIndex;
    return true;
}

bool chooseStopWar(QuestSubjectChooser& c)
{
    Covenant* a = c.game.getCovenantRelations().getRandomCovenant(false, nullptr, false, false, false, false,
                                                                  Position(), false, false, false, false);
    if (!a)
        return false;
    Array<Covenant*> enemies;
    // The loop index is passed to isEnemy as a covenant index, so this relies on covenants being
    // stored at the position of their covenantIndex.
    for (int i = 0; i < c.game.getCovenants().size(); ++i)
        if (Covenant* covenant = c.game.getCovenants().getCovenant(i); isSurviving(covenant) && a->isEnemy(i, true))
            enemies.push_back(covenant);
    if (enemies.empty())
        return false;
    Covenant* b = enemies[randomInt(static_cast<int>(enemies.size()), playStream)];
    c.q.giverCovenant = a->covenantIndex;
    c.q.targetCovenant = b->covenantIndex;
    return true;
}

// The target must not be the strongest covenant now, or the quest would be fulfilled from the
// start. The next function asks for the reverse.
bool chooseMostPowerfulCovenant(QuestSubjectChooser& c)
{
    Covenant* strongest = c.game.getCovenantRelations().getStrongestCovenant(false);
    Covenant* target = c.game.getCovenantRelations().pickPersistentCovenant();
    if (!target || target == strongest)
        return false;
    c.q.targetCovenant = target->covenantIndex;
    return true;
}

// Draws a rival and accepts it only if it happens to be the strongest covenant. Another draw is
// not made, so the quest is often refused when there are several rivals.
bool chooseNotMostPowerfulCovenant(QuestSubjectChooser& c)
{
    Covenant* strongest = c.game.getCovenantRelations().getStrongestCovenant(false);
    Covenant* target = c.game.getCovenantRelations().pickPersistentRival();
    if (!target || target != strongest)
        return false;
    c.q.targetCovenant = target->covenantIndex;
    return true;
}

// From here on, most functions only forward to the step of the same name, giving the members one
// plain function signature. The steps that cannot fail are wrapped to answer true.
bool chooseKillTarget(QuestSubjectChooser& c)
{
    return c.killMonsters();
}

bool chooseRescueNpc(QuestSubjectChooser& c)
{
    return c.rescueNpc();
}

bool chooseUprising(QuestSubjectChooser& c)
{
    return c.uprising();
}

bool chooseUniqueMonster(QuestSubjectChooser& c)
{
    return c.uniqueMonster();
}

bool chooseIncomingObject(QuestSubjectChooser& c)
{
    return c.incomingObject();
}

bool chooseScoutOrHunter(QuestSubjectChooser& c)
{
    return c.scoutOrHunter();
}

bool chooseRevenge(QuestSubjectChooser& c)
{
    return c.revenge();
}

bool chooseKillMonsterGroup(QuestSubjectChooser& c)
{
    return c.killMonsterGroup();
}

bool chooseMeeting(QuestSubjectChooser& c)
{
    return c.meeting();
}

bool chooseMonsterQuestItem(QuestSubjectChooser& c)
{
    return c.monsterQuestItem();
}

bool chooseLevelQuestItem(QuestSubjectChooser& c)
{
    return c.levelQuestItem();
}

bool chooseDeadlyPoison(QuestSubjectChooser& c)
{
    return c.deadlyPoison();
}

bool choosePetrify(QuestSubjectChooser& c)
{
    return c.petrify();
}

bool chooseIllness(QuestSubjectChooser& c)
{
    return c.illness();
}

bool choosePlague(QuestSubjectChooser& c)
{
    return c.plague();
}

bool chooseWar(QuestSubjectChooser& c)
{
    return c.war();
}

bool chooseTruce(QuestSubjectChooser& c)
{
    c.truce();
    return true;
}

bool chooseMonsterQuest(QuestSubjectChooser& c)
{
    return c.monsterQuest();
}

bool chooseTownAttack(QuestSubjectChooser& c)
{
    return c.townAttack();
}

// An escort needs somewhere to go, so the quest's two levels must differ.
bool chooseEscort(QuestSubjectChooser& c)
{
    return c.q.getLevelIndex(false) != c.q.getSecondLevelIndex(false);
}

// One usable vendor among the town's NPC slots is enough. The vendor found is not stored on the
// quest; this only confirms that there is one.
bool chooseThief(QuestSubjectChooser& c)
{
    for (int slot = 0; slot < c.game.getTown().getNumTownNpcSlots(); ++slot)
        if (c.q.isUsableVendor(slot))
            return true;
    return false;
}

bool chooseKidnapping(QuestSubjectChooser& c)
{
    return c.kidnapping();
}

bool chooseRenegadeAttack(QuestSubjectChooser& c)
{
    return c.renegadeAttack();
}

bool chooseSiege(QuestSubjectChooser& c)
{
    return c.siege();
}

bool chooseAmbush(QuestSubjectChooser& c)
{
    return c.ambush();
}

bool chooseShell(QuestSubjectChooser& c)
{
    c.shell();
    return true;
}

bool chooseDebt(QuestSubjectChooser& c)
{
    return c.debt();
}

bool chooseEvidence(QuestSubjectChooser& c)
{
    return c.evidence();
}

bool choosePlanetKnowledge(QuestSubjectChooser& c)
{
    return c.planetKnowledge();
}

bool chooseTechnologyKnowledge(QuestSubjectChooser& c)
{
    return c.technologyKnowledge();
}

bool chooseColonize(QuestSubjectChooser& c)
{
    return c.colonize();
}

bool chooseLocateAnyRace(QuestSubjectChooser& c)
{
    return c.locateAnyRace();
}

bool chooseKillCovenantMember(QuestSubjectChooser& c)
{
    return c.killCovenantMember();
}

bool chooseDestroyPlanet(QuestSubjectChooser& c)
{
    return c.destroyPlanet();
}

bool chooseGuardPlanet(QuestSubjectChooser& c)
{
    return c.guardPlanet();
}

bool chooseActivateAllGates(QuestSubjectChooser& c)
{
    return c.activateAllGates();
}

// For kinds without a subject to choose. Answering true leaves the quest to the reward and
// question steps of Quest::chooseSubjects.
bool chooseNothing(QuestSubjectChooser&)
{
    return true;
}

} // namespace questsubjects
