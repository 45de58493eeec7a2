// A death in the world, as each world quest sees it: a kill goal advances,
// the quest completes, fails or passes to the killer's covenant, the town
// hears of it and a revenge quest may follow.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/World.h"

namespace {

using L = LocalizationSystem;

const int playStream = 0;
// Rarity values above this are unique or rarer monsters.
const int uniqueRarityFloor = 4;
const float kidnapperFadeSeconds = 2.0f;

bool roll(float chance)
{
    // A chance of zero or less fails here without drawing a number, so such a roll leaves the
    // random stream where it was.
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

// A type-8 announcement about the covenant (the players see it only when
// they know that covenant).
void announce(const String& text, Covenant* about)
{
    if (WorldNews* news = worldNews())
        news->sendCovenantMessage(text, WorldNews::MessageCovenantNews, about, 0);
}

void npcReaction(const char* chatEvent, const String& arguments, Covenant* covenant)
{
    if (gEntityWorld)
        gEntityWorld->triggerNpcChat(NpcTypeNone, chatEvent, arguments, false, nullptr, covenant);
}

String goalMonsterName(Quest& q)
{
    return q.getMonsterTypeText(q.getTargetMonsterType(0), q.questType, true, false, false, 1);
}

// The attack counts as over when three things hold together: npc2 is gone, the quest's entity list
// is empty and wavesLeft is zero. If npc2 dies while two listed attackers live, the method returns
// at that check and a later death ends the quest. One attacker killed by a player-controlled
// entity sets playerDefended for good, so the last blow may be someone else's.
void townAttackerKilled(Quest& q, Sentient* dead, Entity* killer, Covenant* about)
{
    bool attacker = false;
    if (dead == q.npc2.get()) {
        // Cleared at once because the check further down reads npc2 to see whether an attacker is
        // still standing.
        q.npc2 = nullptr;
        attacker = true;
    } else {
        attacker = q.removeEntity(dead);
    }
    if (attacker && gEntityWorld->isPlayerControlled(killer))
        q.playerDefended = true;
    if (q.npc2.get() || q.entityCount != 0 || q.wavesLeft != 0)
        return;

    // Built while the quest surely exists, since the branch below may delete it before the text is
    // announced.
    const String success =
        L::makeKey("QuestSuccessTownAttack", "%s", q.getLevelText(false, false, false).c_str());
    // Without a player's part in the defence the quest isn't completed. Unless onKilledByActor
    // takes the kill, it fails for the players, yet the town still hears that the attack was
    // beaten.
    if (!q.playerDefended) {
        if (!q.onKilledByActor(killer)) {
            // The index is copied out because both board calls need it and q must not be read once
            // the quest may be deleted.
            const int at = q.index;
            questBoard()->failQuestForPlayers(at);
            // This quest may be gone from here on.
            questBoard()->deleteQuestIfUnused(at);
        }
        announce(success, about);
        return;
    }
    announce(success, about);
    npcReaction("TownAttackRepelled", L::makeArgs("%s", goalMonsterName(q).c_str()), about);
    q.completeByWorld();
}

// The death of the NPC a quest protects: the one to rescue, the receiver,
// the escorted giver, or npc1 of the kinds that live on it.
void questNpcDied(Quest& q, Sentient* dead, Entity* killer, Covenant* about)
{
    const Entity* deadEntity = dead;
    const bool isNpc1 = deadEntity == q.npc1.get();
    // Deaths reach this point for every entity, so the role test comes first and an unrelated
    // death leaves without rolling for revenge or changing the quest.
    bool applies = q.isRescueTarget(dead) || q.isDeliveryTarget(dead) || q.isEscortedBy(dead);
    applies = applies || (questServerKind(q.questType).failsWhenNpc1Dies && isNpc1);
    if (!applies)
        return;

    // Read before the revenge quests and the failure change the world.
    const auto* npc1Actor = dynamic_cast<const Actor*>(q.npc1.get());
    // Stays empty when npc1 is gone or isn't an Actor, so the kind functions must accept an empty
    // name.
    const String npc1Name = npc1Actor ? npc1Actor->getDisplayName(false) : String();
    const String npc1WithCovenant = gEntityWorld->getEntityDisplayName(q.npc1.get(), true);
    const String name0 = q.getNameText(0);
    const String name1 = q.getNameText(1);

    // The two revenge rolls are independent: one death can start both quests, one or neither. They
    // come before the check for failed, so a quest that has already failed can still cause
    // revenge.
    if (q.definition && roll(q.definition->ghostRevengeChance)) {
        // The guard lives just for this block, so it is gone before the second roll makes its own.
        // A refusal skips this revenge quest and nothing else.
        QuestStartGuard guard("GhostRevenge");
        if (guard.allowed())
            questBoard()->createRandomQuestOfType(QuestTypeGhostRevenge, &q, -1);
    }
    if (q.definition && roll(q.definition->revengeChance)) {
        QuestStartGuard guard("Revenge");
        if (guard.allowed())
            questBoard()->createRandomQuestOfType(QuestTypeRevenge, &q, -1);
    }

    // A quest that failed earlier in the same death keeps its first reason; going on would replace
    // QuestFailGiverDied, set in onEntityKilled, with one of the two below.
    if (q.failed)
        return;
    q.fail(false);
    q.failReason = isNpc1 ? QuestFailNpcDied : QuestFailRescuedNpcDied;

    // Called through the kind's entry before the board may delete the quest, because several of
    // these functions still read q. The names passed along are the ones saved above.
    questServerKind(q.questType)
        .protectedNpcDied(q, dead, killer, about, npc1Name, npc1WithCovenant, name0, name1);
    const int at = q.index;
    questBoard()->failQuestForPlayers(at);
    questBoard()->deleteQuestIfUnused(at);
}

} // namespace

void Quest::onActorKilled(Entity* actor, Entity* killer)
{
    // A null actor, or one that isn't a Sentient, becomes null in the cast, and onEntityKilled
    // ignores null.
    onEntityKilled(dynamic_cast<Sentient*>(actor), killer);
}

void Quest::onEntityKilled(Sentient* dead, Entity* killer)
{
    // Copies don't react to deaths, and a settled quest can't complete or fail a second time. The
    // kind handlers call questBoard() without testing it, so they rely on this check.
    if (!dead || isCopy || !questBoard() || completed || failed)
        return;
    // When the quest moves on this way the death is used up, and no kind rule gets to treat it as
    // a success or failure.
    if (transferToOtherPlanet(dead))
        return;
    Covenant* about = getNpcCovenant(0);

    // The NPC the quest goes back to is gone; the kind rules still run.
    if (hasDefinitionFlag("ThirdPartyQuestGiver") && dead == npc3.get()) {
        fail(false);
        failReason = QuestFailGiverDied;
        if (questType == QuestTypeRescueNpc)
            announce(L::makeKey("QuestKilledNpc", "%s", getNameText(1).c_str()), about);
    }

    const Entity* deadEntity = dead;
    const bool isNpc1 = deadEntity == npc1.get();
    const bool isNpc2 = deadEntity == npc2.get();
    const auto* deadActor = dynamic_cast<const Actor*>(dead);
    // Null for a dead Sentient that isn't an Actor; handlers that match by monster type must test
    // for it before comparing, or a null target type would match.
    const MonsterType* deadType = deadActor ? deadActor->getMonsterType() : nullptr;
    // Resolved before the handler runs, so handlers that clear npc2 or complete the quest still
    // have the text for their announcements.
    const String targetText = getTargetName(true, false, 0, false, 1);

    (this->*questServerKind(questType).entityKilled)(dead, killer, about, isNpc1, isNpc2, deadActor, deadType,
                                                     targetText);
}

namespace questdeaths {

// Takes the full argument list that questNpcDied passes to protectedNpcDied, as do the functions
// below. Each names just the parameters it uses, so a change to the list must be made in all of
// them.
void diedRecruit(Quest&, Sentient*, Entity*, Covenant* about, const String& npc1Name, const String&,
                 const String&, const String&)
{
    announce(L::makeKey("QuestKilledRecruit", "%s", npc1Name.c_str()), about);
}

void diedRescueNpc(Quest&, Sentient*, Entity*, Covenant* about, const String&, const String&, const String&,
                   const String& name1)
{
    announce(L::makeKey("QuestKilledRescueNpc", "%s", name1.c_str()), about);
    npcReaction("RescueNpcDied", L::makeArgs("%s", name1.c_str()), about);
}

void diedEscort(Quest& q, Sentient*, Entity*, Covenant* about, const String&, const String&,
                const String& name0, const String&)
{
    announce(L::makeKey("QuestKilledEscort", "%s", name0.c_str()), about);
    npcReaction("EscortNpcDied",
                L::makeArgs("%s %s", name0.c_str(), q.getLevelText(false, true, false).c_str()), nullptr);
}

void diedDeadlyPoison(Quest&, Sentient*, Entity*, Covenant* about, const String&, const String&,
                      const String& name0, const String&)
{
    announce(L::makeKey("QuestKilledDeadlyPoison", "%s", name0.c_str()), about);
}

void diedPetrify(Quest&, Sentient*, Entity*, Covenant* about, const String&, const String&,
                 const String& name0, const String&)
{
    announce(L::makeKey("QuestKilledPetrify", "%s", name0.c_str()), about);
}

void diedKidnapping(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String&,
                    const String& npc1WithCovenant, const String&, const String&)
{
    announce(L::makeKey("QuestKilledKidnapping", "%s", npc1WithCovenant.c_str()), about);
    gEntityWorld->announceDeath(dead, killer, false);
    // With this flag, one entity of the first goal's monster type is looked up and faded out over
    // two seconds instead of staying behind after the victim's death. If none is found, nothing
    // more happens.
    if (q.hasDefinitionFlag("GoalMonsterQuestion"))
        if (Entity* kidnapper =
                entityTable()->findEntityOfMonsterType(q.getTargetMonsterType(0), -1))
            kidnapper->fadeRemove(kidnapperFadeSeconds);
}

void diedIllness(Quest& q, Sentient*, Entity*, Covenant* about, const String&, const String&,
                 const String& name0, const String&)
{
    // The message key comes from the quest definition, so an illness without an event text ends
    // with no announcement.
    if (q.definition && !q.definition->eventText.empty())
        announce(L::makeKey(q.definition->eventText, "%s", name0.c_str()), about);
}

// Does nothing on purpose: questNpcDied calls protectedNpcDied without a null test, so a kind with
// no message still needs a function to call.
void diedUntold(Quest&, Sentient*, Entity*, Covenant*, const String&, const String&, const String&,
                const String&)
{
}

} // namespace questdeaths

// ---- entityKilled by quest type ----

void Quest::killedBoss(Sentient*, Entity* killer, Covenant* about, bool, bool isNpc2, const Actor*,
                       const MonsterType*, const String& targetText)
{
    // The order matters: onKilledByActor is asked just for the death of the target itself. When it
    // returns true, this handler neither completes the quest nor announces anything. The other
    // handlers with this test work the same way.
    if (!isNpc2 || onKilledByActor(killer))
        return;
    completeByWorld();
    announce(L::makeKey("QuestKilledMonster", "%s", targetText.c_str()), about);
    npcReaction("BossKilled", L::makeArgs("%s", targetText.c_str()), about);
}

void Quest::killedMarkedTarget(Sentient*, Entity* killer, Covenant* about, bool, bool isNpc2,
                               const Actor* deadActor, const MonsterType*, const String& targetText)
{
    if (!isNpc2 || onKilledByActor(killer))
        return;
    // The comparison is strict, so rarity 5 draws the reaction and rarity 4 does not.
    if (questType == QuestTypeUniqueMonsterSpotted && deadActor && deadActor->rarity > uniqueRarityFloor)
        npcReaction("UniqueMonster", L::makeArgs("%s", targetText.c_str()), about);
    if (questType == QuestTypeAssassin)
        npcReaction("AssassinKilled",
                    L::makeArgs("%s %s", targetText.c_str(), gWorld ? gWorld->getLevelName(0).c_str() : ""),
                    about);
    // One announcement goes out, by priority: the definition's own text, then the wording for a
    // destroyed object, then the general monster text.
    const String killedText = definition ? definition->killedText : String();
    if (!killedText.empty())
        announce(L::makeKey(killedText, "%s %s", targetText.c_str(), getNameText(0).c_str()), about);
    else if (definition && definition->object)
        announce(L::makeKey("QuestDestroyedObject", "%s", targetText.c_str()), about);
    else
        announce(L::makeKey("QuestKilledMonster", "%s", targetText.c_str()), about);
    npc2 = nullptr;
    completeByWorld();
}

// One death advances each goal of the dead monster's type that still stands at zero. With goals A,
// A and B, the first dead A sets both A goals to 1 and a second A changes nothing. The killer
// plays no part here.
void Quest::killedGoalTarget(Sentient*, Entity*, Covenant* about, bool, bool, const Actor*,
                             const MonsterType* deadType, const String&)
{
    bool changed = false;
    for (int i = 0; i < static_cast<int>(goals.size()); ++i) {
        if (!deadType || getTargetMonsterType(i) != deadType || goals[i].count != 0)
            continue;
        ++goals[i].count;
        changed = true;
        // Completion is worked out before the board update, so what players receive already
        // reflects this kill.
        updateCompleted();
        questBoard()->updateQuestForPlayers(index);
        announce(L::makeKey("QuestKilledMonster", "%s", getTargetName(true, false, i, false, 1).c_str()),
                 about);
        if (questType == QuestTypeMeeting)
            onMeetingDone();
    }
    // Left until the loop is over, so goals later in the list are counted before the quest is
    // closed, and completeByWorld runs once even if several goals advanced.
    if (changed && completed)
        completeByWorld();
}

void Quest::killedErrandNpc(Sentient*, Entity*, Covenant*, bool isNpc1, bool isNpc2, const Actor*,
                            const MonsterType*, const String&)
{
    // Either death fails the quest; the reason tells players which of the two was lost, with npc1
    // taking precedence.
    if (isNpc1 || isNpc2)
        failByWorld(isNpc1 ? QuestFailNpcDied : QuestFailRescuedNpcDied);
}

void Quest::killedRenegade(Sentient*, Entity* killer, Covenant* about, bool, bool isNpc2, const Actor*,
                           const MonsterType*, const String&)
{
    if (!isNpc2 || onKilledByActor(killer))
        return;
    const String name = getNameText(1);
    const String typeName = definitionEntry ? definitionEntry->getString("NpcTypeName") : String();
    announce(L::makeKey("QuestKilledRenegade", "%s %s", name.c_str(), typeName.c_str()), about);
    npcReaction("RenegadeKilled", L::makeArgs("%s %s", name.c_str(), typeName.c_str()), about);
    completeByWorld();
}

void Quest::killedRevengeTarget(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool,
                                const Actor*, const MonsterType* deadType, const String&)
{
    // The target is matched by monster type and not by pointer, so another monster of that type
    // also counts. This test comes before the one for npc1, so a dead npc1 of the target type
    // counts as a kill and not as a failure.
    if (deadType && deadType == getTargetMonsterType(0)) {
        if (!onKilledByActor(killer))
            completeByWorld();
    } else if (isNpc1) {
        announce(L::makeKey("QuestKilledRevenge", "%s", gEntityWorld->getEntityDisplayName(dead, true).c_str()),
                 about);
        failByWorld(QuestFailNpcDied);
    }
}

void Quest::killedTownAttack(Sentient* dead, Entity* killer, Covenant* about, bool, bool, const Actor*,
                             const MonsterType*, const String&)
{
    townAttackerKilled(*this, dead, killer, about);
}

void Quest::killedThief(Sentient*, Entity* killer, Covenant* about, bool isNpc1, bool, const Actor*,
                        const MonsterType*, const String&)
{
    // Here the target is npc1, unlike the handlers around it that wait for npc2.
    if (!isNpc1 || onKilledByActor(killer))
        return;
    announce(L::makeKey("QuestKilledThief"), about);
    npcReaction("ThiefKilled", String(), nullptr);
    completeByWorld();
}

void Quest::killedSiege(Sentient* dead, Entity*, Covenant*, bool, bool, const Actor*, const MonsterType*,
                        const String&)
{
    // A death counts once, when removeEntity confirms it belonged to this quest. The handler just
    // records one step of progress and leaves completion to other code.
    if (removeEntity(dead)) {
        addProgress(1);
        questBoard()->updateQuestForPlayers(index);
    }
}

void Quest::killedMonsterScout(Sentient*, Entity* killer, Covenant* about, bool, bool isNpc2, const Actor*,
                               const MonsterType*, const String& targetText)
{
    if (!isNpc2 || onKilledByActor(killer))
        return;
    npcReaction("ScoutKilled", L::makeArgs("%s", goalMonsterName(*this).c_str()), about);
    announce(L::makeKey("QuestKilledMonsterScout", "%s", targetText.c_str()), about);
    npc2 = nullptr;
    completeByWorld();
}

void Quest::killedMonsterHunter(Sentient*, Entity* killer, Covenant* about, bool, bool isNpc2, const Actor*,
                                const MonsterType*, const String& targetText)
{
    if (!isNpc2 || onKilledByActor(killer))
        return;
    const String killedText = definition ? definition->killedText : String();
    // As with marked targets, the definition's text comes first. A positive uniqueChance picks the
    // slayer wording, and the NPC reaction belongs to the plain hunter case alone.
    if (!killedText.empty()) {
        announce(L::makeKey(killedText, "%s %s", targetText.c_str(), getCovenantName(0).c_str()), about);
    } else if (definition && definition->uniqueChance > 0.0f) {
        announce(L::makeKey("QuestKilledMonsterSlayer", "%s", targetText.c_str()), about);
    } else {
        npcReaction("HunterKilled", L::makeArgs("%s", goalMonsterName(*this).c_str()), about);
        announce(L::makeKey("QuestKilledMonsterHunter", "%s", targetText.c_str()), about);
    }
    // Rewards go straight to the player controlling the killer, before the quest is closed. If no
    // player controls it, the quest completes without this reward.
    if (definition && definition->autoSolveQuest)
        if (Player* hunter = PlayerRoster::getControllingPlayer(killer))
            giveRewards(hunter);
    npc2 = nullptr;
    completeByWorld();
}

// The target's death doesn't finish the quest; it moves on to another member of the dead one's
// covenant. With no covenant or no member returned, the quest fails.
void Quest::killedKillCovenantMember(Sentient* dead, Entity*, Covenant*, bool isNpc1, bool isNpc2,
                                     const Actor*, const MonsterType*, const String&)
{
    if (isNpc1) {
        failByWorld(QuestFailNpcDied);
    } else if (isNpc2) {
        Covenant* covenant = dead->getCovenant();
        Entity* next = covenant ? covenant->getRandomPlanet(dead) : nullptr;
        if (!next) {
            failByWorld(QuestFailRescuedNpcDied);
            return;
        }
        // The new target is set first, then its name, and the player copies are refreshed last so
        // that they pick up both.
        npc2 = next;
        syncNpc2Name(next);
        updatePlayerCopies(1);
    }
}

void Quest::killedDestroyPlanet(Sentient* dead, Entity* killer, Covenant*, bool isNpc1, bool isNpc2,
                                const Actor*, const MonsterType*, const String&)
{
    if (isNpc1) {
        failByWorld(QuestFailNpcDied);
        return;
    }
    // The flag reverses the part of npc2. Without it, the death of npc2 is the goal; with it, the
    // goal is a starbase whose leader is npc2, and losing npc2 itself fails the quest.
    if (!hasDefinitionFlag("Starbase")) {
        if (isNpc2 && !onKilledByActor(killer))
            completeByWorld();
        return;
    }
    const Entity* leader = dead->getLeader();
    // The leader is tested for null first, otherwise a starbase without a leader would match an
    // npc2 that is already gone.
    if (dead->isStarbase() && leader && leader == npc2.get()) {
        if (!onKilledByActor(killer))
            completeByWorld();
    } else if (isNpc2) {
        failByWorld(QuestFailNpcDied);
    }
}

void Quest::killedProtectedNpc(Sentient* dead, Entity* killer, Covenant* about, bool, bool, const Actor*,
                               const MonsterType*, const String&)
{
    questNpcDied(*this, dead, killer, about);
}
