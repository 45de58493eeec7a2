// How a quest ends: failure, completion and solving, and the follow-on
// quests, dialogs and announcements the three share.
//
// Only the world quest changes the world; a copy in a player's slot or a
// covenant's takes the shared state change and nothing more.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/String.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/WorldModifier.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/World.h"

namespace {

// Passed both to the draw in rollChance and to the shuffle in startQuestsFromList.
const int playStream = 0;
const float soundVolume = 100.0f;
// A failed Leadership quest loses the game with this ending.
const int leadershipLossEnding = 43;
// The Evidence chest fades out over this time.
const float chestFadeSeconds = 1.0f;
// A spawned failure object is deleted this long after its trigger.
const float triggerDeleteDelay = 5.0f;

// A chance of 0 or less fails without drawing a number. Otherwise the draw must fall below the
// chance, so 0.25 succeeds on a draw of 0.2 and fails on 0.25.
bool rollChance(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

// Null when there is no event system or the name is unknown, so callers must test the result
// before queueing it.
Event* makeNamedEvent(const char* name)
{
    if (!gEventSystem)
        return nullptr;
    Event* type = gEventSystem->findEvent(name);
    return type ? gEventSystem->createEvent(type) : nullptr;
}

// A null entity, one that is no Sentient and a null effect are all passed over, so callers can
// hand in npc1 or a victim unchecked.
void removeEffectFrom(Entity* entity, const DatabaseEntry* effect)
{
    if (auto* sentient = dynamic_cast<Sentient*>(entity); sentient && effect)
        sentient->removeStatusEffect(effect, true);
}

void removeEffectByNameFrom(Entity* entity, const String& name)
{
    if (auto* sentient = dynamic_cast<Sentient*>(entity); sentient && !name.empty())
        sentient->removeStatusEffectByName(name, true);
}

// The title line of the failure (variant 0) or the solved (variant 1)
// announcement.
String titleOf(Quest& quest, bool solvedVariant)
{
    Position noViewer;
    noViewer.level = -1;
    return quest.getTitleText(false, noViewer, false, solvedVariant);
}

// A failed Trigger quest: each of its trigger objects may leave a failure
// object that fires in turn and is deleted after; then the objects go.
void spawnFailureObjects(Quest& quest)
{
    // The definition and gGame are used without a test here: fail has checked both before it calls
    // the type's clean-up.
    const QuestDefinition& d = *quest.definition;
    Array<SafePtr<Entity>>& entities = quest.entities;
    if (d.triggerSpawnFail) {
        int handled = 0;
        // Spawning may add to entities; walk what was there.
        const Array<SafePtr<Entity>> listed = entities;
        for (const SafePtr<Entity>& slot : listed) {
            Entity* object = slot.get();
            // The list can hold other things the quest spawned, so only objects made from the
            // trigger's own database entry leave a failure object.
            if (!object || !d.triggerObject || object->getDatabaseEntry() != d.triggerObject)
                continue;
            Entity* spawned =
                gGame->spawnObjectByName(d.triggerSpawnFail->getName(), object->getPosition(), false);
            // The objects fire one after another. With a start time of 2 and a step of 0.5, the
            // third has handled at 2 and fires after 3 seconds, then is deleted after 8.
            const float t =
                static_cast<float>(handled) * d.triggerSpawnedNextTime + d.triggerSpawnedStartTime;
            // Counted before the spawn is tested, so an object that could not be spawned still
            // uses up its place in the sequence.
            ++handled;
            if (!spawned)
                continue;
            spawned->setTriggerName("TriggeredByEvent");
            if (Event* fire = makeNamedEvent("trigger"))
                spawned->queueEvent(fire, t);
            if (Event* removal = makeNamedEvent("delete"))
                spawned->queueEvent(removal, t + triggerDeleteDelay);
        }
    }
    if (!d.triggerObject)
        return;
    // Must follow the loop above, which reads the positions of the very objects that go here.
    quest.removeEntities();
    if (Entity* object = quest.triggerObject.get())
        entityTable()->removeEntity(object, false);
    quest.triggerObject = nullptr;
}

// Used by solve for a quest without a definition, so that the field reads there need no null test.
const QuestDefinition emptyDefinition{};

} // namespace

// ---- The bound on nested quest starts ----

int QuestStartGuard::depth = 0;

// Counts quest starts that are nested in one another, since a started quest may start more. At the
// limit the guard logs a warning, leaves the depth alone and stays not entered; callers ask
// allowed() before they go on.
QuestStartGuard::QuestStartGuard(const String& what)
{
    if (depth >= kMaxQuestStartDepth) {
        logWarning(
            formatString("Quest start of \"%s\" cut: quest starts nested %d deep", what.c_str(), depth));
        return;
    }
    ++depth;
    entered = true;
}

QuestStartGuard::~QuestStartGuard()
{
    // A guard that was cut never raised the depth, so lowering it here would let later starts nest
    // deeper than the limit.
    if (entered)
        --depth;
}

// ---- Failure ----

void Quest::fail(bool obsolete, bool skipFailQuests)
{
    // A second failure ends here, so the reputation change, the dialog and the follow-on quests
    // are not applied twice.
    if (failed)
        return;
    QuestBase::fail(obsolete);
    if (isCopy || !definition || !gGame)
        return;
    const QuestDefinition& d = *definition;
    startNextQuest();
    speakDialog(d.onFailDialog);
    // The flag holds back this list alone. The next quest, the dialog and the stopping of other
    // quests go ahead regardless.
    if (!skipFailQuests)
        startQuestsFromList(d.onFailQuestName, d.onFailQuestChance, d.onFailQuestOnlyOne,
                            d.onFailQuestAlwaysOne);
    stopQuests(d.onFinishStopQuestName);

    float change = static_cast<float>(d.reputationChangeFail);
    // An obsolete quest counts for a fraction of the change. At a fraction of 0.25 a change of -10
    // becomes -2.5, which ceil turns into -2, so rounding softens a loss. Without game rules the
    // change is 0.
    if (obsolete)
        change = std::ceil(change * (gGameRules ? gGameRules->obsoleteReputationPercent : 0.0f));
    // Rounded again because a world modifier can bring back a fraction, and the cast to int below
    // would drop it.
    change = std::ceil(gGame->getWorldRules().getModifiedValue(ModifiedNumberQuestFailedReputationChange, -1, change));
    if (!d.optional)
        gGame->getNews().changeReputationOfPlayers(static_cast<int>(change), questLevel);

    // Goes by the definition's value, not the modified one, so the news still appears when
    // modifiers have brought the change down to 0.
    if (!obsolete && d.reputationChangeFail != 0) {
        const String title = titleOf(*this, false);
        if (!title.empty())
            gGame->getNews().sendCovenantMessage(LocalizationSystem::makeKey("QuestXFailed", "%s", title.c_str()),
                                       WorldNews::MessageCovenantNews, getNpcCovenant(0), 0);
    }

    (this->*questServerKind(questType).failedCleanUp)(d);

    // Comes after the type's clean-up, so the quest's own effects are dealt with before the game
    // is declared lost.
    if (d.leadership)
        gGame->getGameOutcome().loseGame(leadershipLossEnding);
}

// ---- Completion ----

void Quest::complete()
{
    QuestBase::complete();
    // Cleared ahead of the test for copies, so it holds for them as well. A quest left hidden
    // could not be handed in, because isReturnNpcType refuses hidden ones.
    hidden = false;
    if (isCopy || !definition || !gGame)
        return;
    const QuestDefinition& d = *definition;
    // What is left of the spawned items goes once the goal is met, unless the definition lets
    // players gather more than they need.
    if ((questType == QuestTypeLevelQuestItem || questType == QuestTypePoisonedSupply) && !d.canPickupExtra)
        removeEntities();
    if (questType == QuestTypeNeededItem)
        removeEffectFrom(npc1.get(), d.statusEffect);

    // The board is asked again instead of taking the gate as open, since another quest may still
    // block it. The news is sent only if passage is now allowed.
    if (d.blocksGate && gGame->getQuestBoard().isGatePassageAllowed(getLevelIndex(false), Position(0, Vector2()), nullptr)) {
        const String levelName = getLevelText(false, false, false);
        gGame->getNews().sendCovenantMessage(LocalizationSystem::makeKey("GateUnblocked", "%s", levelName.c_str()),
                                   WorldNews::MessageCovenantNews, getNpcCovenant(0), 0);
    }
    removeEffectByNameFrom(npc1.get(), d.planetStatusEffect);
    // The effect lies on each planet of the quest's level, so the whole entity table is searched.
    // Testing the name first spares quests without such an effect the walk.
    if (!d.systemStatusEffect.empty()) {
        const int level = getLevelIndex(false);
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            Entity* entity = gGame->getEntityTable().getEntity(slot);
            if (entity && entity->isPlanet() && entity->getPosition().level == level)
                removeEffectByNameFrom(entity, d.systemStatusEffect);
        }
    }
    startQuestsFromList(d.onCompleteQuestName, d.onCompleteQuestChance, d.onCompleteQuestOnlyOne,
                        d.onCompleteQuestAlwaysOne);
    // For this type the stop list already runs at completion; fail runs the same list for its
    // quests whatever their type.
    if (questType == QuestTypeNeededItem)
        stopQuests(d.onFinishStopQuestName);
    if (!refused && !d.worldModifier.empty())
        gGame->getWorldModifiers().removeWorldModifier(d.worldModifier);
}

// ---- Solving ----

void Quest::learnsPlanet(ActorCovenant& giver)
{
    // A computer-run giver covenant gets to know npc2 as its share of the solved quest. solve
    // calls this through the type's giverLearns entry.
    if (npc2.get())
        giver.onEntitySeen(npc2.get());
}

void Quest::learnsTechnology(ActorCovenant& giver)
{
    if (itemEntry)
        giver.learnTechnology(itemEntry);
}

void Quest::learnsNothing(ActorCovenant&) {}

// Runs in a fixed order: other covenants react, the news goes out, the type's effects apply, and
// then the quest counts as solved and its follow-ons start. The player may be null, in which case
// the steps here that need one are left out.
void Quest::solve(Player* player)
{
    // A copy takes the flag and nothing else, since the world quest brings about the effects for
    // everyone.
    if (isCopy || !gGame) {
        solved = true;
        return;
    }
    const QuestDefinition& d = definition ? *definition : emptyDefinition;
    Entity* giverNow = npc1.get();
    // Giver and covenant are read before the type's effects run, because those may remove the
    // npcs, as solvedRevenge does. The covenant is needed again afterwards.
    Covenant* giverCovenant = getNpcCovenant(0);

    if (player && giverCovenant)
        for (int i = 0; i < covenantRegistry()->size(); ++i) {
            auto* covenant = dynamic_cast<ActorCovenant*>(gGame->getCovenant(i));
            if (covenant && !covenant->destroyed && covenant->isComputerRun())
                covenant->reactToQuestSolved(player, giverCovenant);
        }

    if (questServerKind(questType).announcesSolved) {
        const String title = titleOf(*this, true);
        gGame->getNews().broadcastMessage(LocalizationSystem::makeKey("QuestSolved", "%s", title.c_str()),
                                WorldNews::MessageForeignNews, true, 0, -1, -1);
    }

    (this->*questServerKind(questType).solvedEffects)(player, d, giverNow);

    // Set before the dialog and the follow-on quests, so whatever they start already finds this
    // quest solved.
    solved = true;

    // Null when the giver has no covenant or one that is no ActorCovenant; such givers learn
    // nothing.
    auto* giverActorCovenant = dynamic_cast<ActorCovenant*>(giverCovenant);
    if (giverActorCovenant && giverActorCovenant->isComputerRun())
        (this->*questServerKind(questType).giverLearns)(*giverActorCovenant);
    if (d.tutorialEnd && player)
        player->finishTutorial(false);
    speakDialog(d.onSolveDialog);
    startNextQuest();
    startQuestsFromList(d.onSolveQuestName, d.onSolveQuestChance, d.onSolveQuestOnlyOne,
                        d.onSolveQuestAlwaysOne);
    setSolvedBit(player);
    announceSolved();
}

// ---- Follow-on quests ----

void Quest::startQuestsFromList(const Array<String>& names, const Array<float>& chances, bool onlyOne,
                                bool alwaysOne)
{
    // The lists run in parallel, names[i] with chances[i]. Lists of different length start
    // nothing, since a name could not be matched to its chance.
    if (names.size() != chances.size() || names.empty() || !gDatabase)
        return;
    const int count = static_cast<int>(names.size());
    // Indexes are shuffled instead of the names, which keeps each name with its own chance.
    Array<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    if (definition && definition->randomizeOnXQuestsOrder)
        randomSelection(count, count, order, playStream);

    const String sound = definition ? definition->startQuestSound : String();
    bool soundPlayed = false;
    bool started = false;
    // However many quests one list starts, the players hear the sound once.
    auto playOnce = [&]() {
        if (!soundPlayed && !sound.empty())
            worldNews()->playSoundToAllPlayers(sound, 0.0f, static_cast<int>(soundVolume));
        soundPlayed = true;
    };
    // Without onlyOne each entry gets its own roll and several may start. With onlyOne the first
    // success ends the walk: at chances of 0.5 and 0.5 the second entry is tried when the first
    // did not start, so it starts about a quarter of the time.
    for (int i : order) {
        if (tryStartFollowOnQuest(gDatabase->findEntry(names[i]), chances[i])) {
            started = true;
            playOnce();
            if (onlyOne)
                return;
        }
    }
    if (started || !onlyOne || !alwaysOne)
        return;
    // Nothing started although one quest must. The same order is walked from its end with a chance
    // of 1, until a quest can really be created. If none can, the list ends without one.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (tryStartFollowOnQuest(gDatabase->findEntry(names[*it]), 1.0f)) {
            playOnce();
            return;
        }
}

bool Quest::tryStartFollowOnQuest(DatabaseEntry* entry, float chance)
{
    if (!rollChance(chance) || !entry || !gGame)
        return false;
    // Lives until the function returns, so it also covers quests that start while
    // createRandomQuest is running.
    QuestStartGuard guard(entry->getName());
    if (!guard.allowed())
        return false;
    // Read before the new quest is created, so the report to the galaxy names the giver's covenant
    // as it stood beforehand.
    Covenant* giverCovenant = getNpcCovenant(0);
    if (!gGame->getQuestBoard().createRandomQuest(entry, this, -1, false, false))
        return false;
    if (PersistentGalaxy* galaxy = gGame->getPersistentGalaxy())
        galaxy->onQuestEscalated(*this, giverCovenant);
    return true;
}

// ---- Dialog, solve announcement, covenant-wide starts ----

void Quest::speakDialog(const String& chatName)
{
    if (chatName.empty() || !gGame)
        return;
    const String& firstName = getNameText(0);
    const String levelName = getLevelText(false, false, false);
    const String target = getTargetName(true, true, 0, false, 1);
    Entity* giverNow = npc1.get();
    // A giver that is gone gives an empty name, so the chat text still gets its four arguments in
    // order: name, level, target, giver.
    const String giverName = giverNow ? worldNews()->getEntityDisplayName(giverNow) : String();
    gGame->getTownChat().triggerNpcChat(NpcTypeNone, chatName,
                          LocalizationSystem::makeArgs("%s %s %s %s", firstName.c_str(), levelName.c_str(),
                                                       target.c_str(), giverName.c_str()),
                          false, nullptr, getNpcCovenant(0));
}

void Quest::announceSolved()
{
    if (!definition || !gGame)
        return;
    if (!definition->solveSound.empty())
        worldNews()->playSoundToAllPlayers(definition->solveSound, 0.0f, static_cast<int>(soundVolume));
    if (!definition->solveText.empty())
        gGame->getNews().broadcastMessage(LocalizationSystem::makeKey(definition->solveText), WorldNews::MessageOwnNews,
                                true, 0, -1, -1);
}

// Offers one quest on each planet of the giver's covenant and tells whether at least one planet
// counts as served.
bool Quest::startOnGiverCovenantPlanets(const String& entryName)
{
    DatabaseEntry* entry = entryName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(entryName);
    Covenant* covenant = getNpcCovenant(0);
    if (!entry || !covenant || !gGame)
        return false;
    const float chance = definition ? definition->startQuestOnAllPlanetsChance : 0.0f;
    Array<Entity*> planets;
    covenant->getPlanets(planets);
    bool started = false;
    for (Entity* planet : planets) {
        // A chance of 0 means every planet here, while in the follow-on lists it means never. Only
        // a chance above 0 is rolled, once for each planet.
        if (chance > 0.0f && !rollChance(chance))
            continue;
        QuestStartGuard guard(entryName);
        // The guard is released at the end of each pass, so planets do not add up as nesting. If
        // one is refused the depth is the same for the rest, and the loop stops with what it has.
        if (!guard.allowed())
            return started;
        bool refusedUnique = false;
        if (Quest* quest =
                gGame->getQuestBoard().createQuestWithTries(entry, planet, nullptr, nullptr, false, &refusedUnique, true)) {
            quest->hidden = false;
            started = true;
        } else if (refusedUnique) {
            // A quest turned down as a unique one counts as started, so the caller does not take
            // it for a failure.
            started = true;
        }
    }
    return started;
}

// ---- failedCleanUp by quest type ----

void Quest::failedRemoveNpcs(const QuestDefinition&)
{
    removeNpcs(false);
}

void Quest::failedRemoveItems(const QuestDefinition&)
{
    removeEntities();
}

void Quest::failedTrigger(const QuestDefinition&)
{
    spawnFailureObjects(*this);
}

void Quest::failedEvidence(const QuestDefinition&)
{
    if (Entity* box = chest.get()) {
        box->fadeRemove(chestFadeSeconds);
        chest = nullptr;
    }
}

void Quest::failedNeededItem(const QuestDefinition& d)
{
    removeEffectFrom(npc1.get(), d.statusEffect);
}

// Fills the table for types that leave their npcs and objects in place, so fail can call through
// it without a null test.
void Quest::failedKeepAll(const QuestDefinition&) {}

// ---- solvedEffects by quest type ----

void Quest::solvedRecruit(Player* player, const QuestDefinition&, Entity* giverNow)
{
    // The message needs a player, but the covenant copies below are cleared with or without one.
    if (player) {
        const int playerCovenant = player->getCovenantIndex();
        // A player without a covenant has a negative index, which must not reach the name look-up;
        // the message then gets an empty name.
        const String covenantName = playerCovenant >= 0 ? gGame->getCovenantName(playerCovenant) : String();
        const String recruitName = worldNews()->getEntityDisplayName(giverNow);
        gGame->getNews().sendMessageToPlayer(player,
                                   LocalizationSystem::makeKey("QuestSolvedRecruit", "%s %s",
                                                               covenantName.c_str(), recruitName.c_str()),
                                   WorldNews::MessageForeignNews, true, 0, -1, -1);
    }
    gGame->getCovenants().clearCovenantQuestCopies();
}

void Quest::solvedRevenge(Player*, const QuestDefinition&, Entity* giverNow)
{
    // With the giver already gone, no npc of this quest is removed here.
    if (giverNow)
        removeNpcs(false);
}

void Quest::solvedPoisonedSupply(Player*, const QuestDefinition&, Entity*)
{
    setSupplyMult(supplyMult, 1.0f);
    removeEntities();
}

void Quest::solvedCured(Player*, const QuestDefinition& d, Entity* giverNow)
{
    if (giverNow) {
        removeEffectFrom(giverNow, d.statusEffect);
        const String& name = getNameText(0);
        // The number of arguments must fit the chat text chosen below: poison takes the name
        // alone, the other text takes the name and the name of level 0. Without a world the second
        // is empty but still passed.
        const String arguments =
            questType == QuestTypeDeadlyPoison
                ? LocalizationSystem::makeArgs("%s", name.c_str())
                : LocalizationSystem::makeArgs("%s %s", name.c_str(),
                                               (gWorld ? gWorld->getLevelName(0) : String()).c_str());
        gGame->getTownChat().triggerNpcChat(giverNow->getNpcType(),
                              questType == QuestTypeDeadlyPoison ? "CuredMePoison" : "CuredMePetrify",
                              arguments);
    }
}

void Quest::solvedIllness(Player*, const QuestDefinition& d, Entity* giverNow)
{
    removeEffectFrom(giverNow, d.statusEffect);
}

void Quest::solvedPlague(Player*, const QuestDefinition& d, Entity*)
{
    // Undoes what resolveVictims puts on plague victims. A victim that has left the world reads as
    // null and is passed over by the helper.
    for (const QuestVictim& victim : victims)
        removeEffectFrom(victim.victim.get(), d.statusEffect);
}

void Quest::solvedLevelQuestItem(Player*, const QuestDefinition&, Entity*)
{
    removeEntities();
}

void Quest::solvedNothingMore(Player*, const QuestDefinition&, Entity*) {}
