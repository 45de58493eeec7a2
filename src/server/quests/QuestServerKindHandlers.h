/*
 * Declares the free functions that a quest kind row can point at, so that quest types differ by
 * table entries instead of by branches. Each namespace serves one or two fields of
 * QuestServerKind, and its functions share those fields' exact signatures. Control comes in
 * through the row found for a quest's type, and the handler works on the quest or context object
 * it is given by reference. The row's default member initialisers name some of these functions, so
 * they must be declared before that struct, and a field left unset still points at a real
 * function.
 */
#pragma once
// The handlers the quest kind rows point at, one namespace per aspect.
#include "core/String.h"
#include "rules/GameEnums.h"
#include "server/quests/Quest.h"

// Forward declarations are enough here because these types appear only behind pointers and
// references. A source file that defines a handler needs the full definition of each type whose
// members it uses.
class Quest;
class Sentient;
class Entity;
class Covenant;
class QuestAnnouncePieces;
// Keep the struct keyword in step with the type's definition: some compilers warn about a
// mismatch, and one that encodes the keyword in symbol names can fail to link.
struct QuestAnnounceArguments;
class QuestStarter;
class QuestSubjectChooser;
class QuestDefinition;

namespace questdeaths {
// Candidates for protectedNpcDied. The last four arguments are all const String&, so swapping two
// of them, say npc1Name and npc1WithCovenant, compiles without complaint and only shows in the
// text. Keep the order the same in the row, the declarations and the callers.
void diedRecruit(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                 const String& npc1WithCovenant, const String& name0, const String& name1);
void diedRescueNpc(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                   const String& npc1WithCovenant, const String& name0, const String& name1);
void diedEscort(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                const String& npc1WithCovenant, const String& name0, const String& name1);
void diedDeadlyPoison(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                      const String& npc1WithCovenant, const String& name0, const String& name1);
void diedPetrify(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                 const String& npc1WithCovenant, const String& name0, const String& name1);
void diedKidnapping(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                    const String& npc1WithCovenant, const String& name0, const String& name1);
void diedIllness(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                 const String& npc1WithCovenant, const String& name0, const String& name1);
// The default for protectedNpcDied, so it is what a type without a row gets. Renaming or removing
// it breaks QuestServerKind itself, not just one family.
void diedUntold(Quest& q, Sentient* dead, Entity* killer, Covenant* about, const String& npc1Name,
                const String& npc1WithCovenant, const String& name0, const String& name1);
} // namespace questdeaths

namespace questevents {
// Candidates for runInstantEvent. The result decides whether the start effects follow, so a
// handler that returns false suppresses them even if it has already changed something. Note that
// parent is a Quest and giverEntity an Entity, in that order.
bool instantCovenantStatChange(Quest& q, Quest* parent, Entity* giverEntity);
bool instantPlanetStatChange(Quest& q, Quest* parent, Entity* giverEntity);
bool instantCovenantRelationChange(Quest& q, Quest* parent, Entity* giverEntity);
bool instantPopulationChange(Quest& q, Quest* parent, Entity* giverEntity);
bool instantTechnologyBreakthrough(Quest& q, Quest* parent, Entity* giverEntity);
bool instantInfluence(Quest& q, Quest* parent, Entity* giverEntity);
bool instantTechStolenSold(Quest& q, Quest* parent, Entity* giverEntity);
bool instantNewNpc(Quest& q, Quest* parent, Entity* giverEntity);
bool instantGuardBreaksFree(Quest& q, Quest* parent, Entity* giverEntity);
bool instantPlanetEnhancementChange(Quest& q, Quest* parent, Entity* giverEntity);
bool instantPlanetTypeChange(Quest& q, Quest* parent, Entity* giverEntity);
bool instantShips(Quest& q, Quest* parent, Entity* giverEntity);
bool instantGangUpOnLeader(Quest& q, Quest* parent, Entity* giverEntity);
// The default for runInstantEvent. A row that sets isInstantEvent without choosing a handler ends
// up here, so the two fields belong together.
bool instantNothing(Quest& q, Quest* parent, Entity* giverEntity);
// Candidates for endByChance, not for runInstantEvent, although they share the namespace. The
// parameter lists differ, so assigning one to the wrong field fails to compile. Here false cancels
// the end and the quest goes on.
bool endWar(Quest& q, const QuestDefinition& d, const String& giverName);
bool endTownAttack(Quest& q, const QuestDefinition& d, const String& giverName);
bool endWanderingVendor(Quest& q, const QuestDefinition& d, const String& giverName);
// The default for endByChance: a type that names no handler of its own still goes through this one
// when an end is drawn.
bool endTold(Quest& q, const QuestDefinition& d, const String& giverName);
} // namespace questevents

namespace questrivals {
// Candidates for rivalSolvedLine. The line is returned by value, so it does not depend on anything
// local to the handler. The covenant is const while the quest is not, so only the quest can be
// changed through the arguments.
String rivalLineRenegade(Quest& q, const Covenant& covenant);
String rivalLineThief(Quest& q, const Covenant& covenant);
String rivalLineMonsterScout(Quest& q, const Covenant& covenant);
String rivalLineMonsterHunter(Quest& q, const Covenant& covenant);
String rivalLineNeededItem(Quest& q, const Covenant& covenant);
// The default for rivalSolvedLine, so a kind that is not about killing should choose another line
// explicitly or it will be given this one.
String rivalLineKill(Quest& q, const Covenant& covenant);
} // namespace questrivals

namespace questannounce {
// Candidates for announcePieces. They return nothing, so they cannot refuse or stop a start; their
// result is what they leave in the objects passed by reference. Both are non-const, so changes to
// the arguments are seen by the caller too.
void piecesRecruit(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesUniqueMonsterSpotted(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesIncomingObject(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesAssassin(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesMonsterScout(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesMonsterHunter(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesRenegade(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesRenegadeAttack(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesKillMonsterGroup(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesMeeting(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesErrand(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesEscort(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesRescueNpc(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesWar(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesTreasureMap(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesPoisonedSupply(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesAfflicted(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesMonsterQuestItem(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesLevelQuestItem(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesTraps(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesKidnapping(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesSiege(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesUprising(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesWarAgainstBarbarians(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesPlague(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesThief(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesNpc1(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesBoss(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesTownAttack(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesClearLevel(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesNeededItem(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesPlanet(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesTechnologyKnowledge(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesTwoCovenants(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesDestroyPlanet(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesNameAndLevel(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesOtherCovenant(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
void piecesNone(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
// The default for announcePieces. A type that should announce differently has to name another
// handler, piecesNone included, because leaving the field unset selects this one.
void piecesSubjectAndGiver(QuestAnnouncePieces& p, QuestAnnounceArguments& a);
} // namespace questannounce

namespace queststart {
// Candidates for start. The single context object carries all input and output, so a handler that
// needs one more value gets it through QuestStarter without changing every signature here.
bool startBoss(QuestStarter& s);
bool startUniqueMonsterSpotted(QuestStarter& s);
bool startIncomingObject(QuestStarter& s);
bool startAssassin(QuestStarter& s);
bool startMonsterScout(QuestStarter& s);
bool startMonsterHunter(QuestStarter& s);
bool startLevelQuestItem(QuestStarter& s);
bool startTraps(QuestStarter& s);
bool startRecruit(QuestStarter& s);
bool startGroup(QuestStarter& s);
bool startRescueNpc(QuestStarter& s);
bool startKidnapping(QuestStarter& s);
bool startEscort(QuestStarter& s);
bool startDelivery(QuestStarter& s);
bool startSabotage(QuestStarter& s);
bool startUprising(QuestStarter& s);
bool startRenegade(QuestStarter& s);
bool startRenegadeAttack(QuestStarter& s);
bool startGhostRevenge(QuestStarter& s);
bool startRevenge(QuestStarter& s);
bool startDeadlyPoison(QuestStarter& s);
bool startAfflicted(QuestStarter& s);
bool startThief(QuestStarter& s);
bool startTownAttack(QuestStarter& s);
bool startSiege(QuestStarter& s);
bool startWanderingVendor(QuestStarter& s);
bool startAmbush(QuestStarter& s);
bool startTrigger(QuestStarter& s);
bool startTreasureMap(QuestStarter& s);
bool startEvidence(QuestStarter& s);
bool startMonsterQuest(QuestStarter& s);
bool startPoisonedSupply(QuestStarter& s);
bool startNeededItem(QuestStarter& s);
bool startDestroyPlanet(QuestStarter& s);
bool startUseSkill(QuestStarter& s);
bool startSpawnSomething(QuestStarter& s);
// The default for start, and unlike the other groups no handler here is named as doing nothing. A
// new row that leaves start unset therefore runs this one.
bool startMarkChest(QuestStarter& s);
} // namespace queststart

namespace questsubjects {
// Candidates for chooseSubjects. A false result turns the whole quest down, so return it only when
// no usable subject exists, not when an optional one is absent.
bool chooseAllyCovenant(QuestSubjectChooser& c);
bool chooseCovenantPair(QuestSubjectChooser& c);
bool chooseDestroyCovenant(QuestSubjectChooser& c);
bool chooseMostPowerfulCovenant(QuestSubjectChooser& c);
bool chooseNotMostPowerfulCovenant(QuestSubjectChooser& c);
bool chooseProtectCovenant(QuestSubjectChooser& c);
bool chooseStopWar(QuestSubjectChooser& c);
bool chooseKillTarget(QuestSubjectChooser& c);
bool chooseRescueNpc(QuestSubjectChooser& c);
bool chooseUprising(QuestSubjectChooser& c);
bool chooseUniqueMonster(QuestSubjectChooser& c);
bool chooseIncomingObject(QuestSubjectChooser& c);
bool chooseScoutOrHunter(QuestSubjectChooser& c);
bool chooseRevenge(QuestSubjectChooser& c);
bool chooseKillMonsterGroup(QuestSubjectChooser& c);
bool chooseMeeting(QuestSubjectChooser& c);
bool chooseMonsterQuestItem(QuestSubjectChooser& c);
bool chooseLevelQuestItem(QuestSubjectChooser& c);
bool chooseDeadlyPoison(QuestSubjectChooser& c);
bool choosePetrify(QuestSubjectChooser& c);
bool chooseIllness(QuestSubjectChooser& c);
bool choosePlague(QuestSubjectChooser& c);
bool chooseWar(QuestSubjectChooser& c);
bool chooseTruce(QuestSubjectChooser& c);
bool chooseMonsterQuest(QuestSubjectChooser& c);
bool chooseTownAttack(QuestSubjectChooser& c);
bool chooseEscort(QuestSubjectChooser& c);
bool chooseThief(QuestSubjectChooser& c);
bool chooseKidnapping(QuestSubjectChooser& c);
bool chooseRenegadeAttack(QuestSubjectChooser& c);
bool chooseSiege(QuestSubjectChooser& c);
bool chooseAmbush(QuestSubjectChooser& c);
bool chooseShell(QuestSubjectChooser& c);
bool chooseDebt(QuestSubjectChooser& c);
bool chooseEvidence(QuestSubjectChooser& c);
bool choosePlanetKnowledge(QuestSubjectChooser& c);
bool chooseTechnologyKnowledge(QuestSubjectChooser& c);
bool chooseColonize(QuestSubjectChooser& c);
bool chooseLocateAnyRace(QuestSubjectChooser& c);
bool chooseKillCovenantMember(QuestSubjectChooser& c);
bool chooseDestroyPlanet(QuestSubjectChooser& c);
bool chooseGuardPlanet(QuestSubjectChooser& c);
bool chooseActivateAllGates(QuestSubjectChooser& c);
// The default for chooseSubjects, used by types that set no chooser in their row.
bool chooseNothing(QuestSubjectChooser& c);
} // namespace questsubjects

namespace questupdate {
// Candidates for lateGiverTold. With no return value they cannot prevent the failure; its reason
// and the removal of NPCs come from lateFailReason and lateRemovesNpcs, which a row sets
// separately.
void lateRecruit(Quest& q);
void lateDeadlyPoison(Quest& q);
void lateUntold(Quest& q);
// Candidates for updateKind. After a false result the caller must not touch the quest again, so a
// handler that ends or deletes its quest has to return false and must itself stop using q from
// that point.
bool updateIncomingObject(Quest& q, float dt, Player* player);
bool updateThreatFocus(Quest& q, float dt, Player* player);
bool updateScoutLocation(Quest& q, float dt, Player* player);
bool updateWar(Quest& q, float dt, Player* player);
bool updateEscort(Quest& q, float dt, Player* player);
bool updateAttackWaves(Quest& q, float dt, Player* player);
bool updateMonsterHunter(Quest& q, float dt, Player* player);
bool updateMeeting(Quest& q, float dt, Player* player);
bool updateTrigger(Quest& q, float dt, Player* player);
bool updateDebt(Quest& q, float dt, Player* player);
bool updateLocateAnySystem(Quest& q, float dt, Player* player);
bool updatePlanetKnowledge(Quest& q, float dt, Player* player);
bool updateKillCovenantMember(Quest& q, float dt, Player* player);
bool updateGuardPlanet(Quest& q, float dt, Player* player);
bool updateStrongest(Quest& q, float dt, Player* player);
// The default for updateKind, so types without a frame step need no entry and the caller needs no
// null test for them.
bool updateNothing(Quest& q, float dt, Player* player);
} // namespace questupdate
