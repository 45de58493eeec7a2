// Covert operations: rumours, propaganda, espionage and sabotage at a
// covenant's planet, and the influence rumour. Each call charges, rolls on
// stream 0, applies its outcome, tells the players and lets a victim that
// caught the culprit react.

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"

namespace {

// Relation filter 1: the players' covenant has met one of them.
const int metFilter = CovenantTreatyNone;
const int rumorCategory = 3;
// An outcome: a RumorFailureType, or success.
const int covertSuccess = -1;
// Relation change cause of a rumour.
const int rumorCause = 7;
// The escalation group of quests that propaganda stirs, and how far it
// brings their next event forward.
const int unrestQuestGroup = 1;
const float unrestEscalationSeconds = 1000.0f;

// Planning arrives as a plain int, so both charging paths check it here before a cost or chance
// formula sees it. Both ends are accepted, which relies on the planning enumerators being
// consecutive with Quick lowest and WellCrafted highest.
bool isPlanning(int planning)
{
    return planning >= RumorPlanningQuick && planning <= RumorPlanningWellCrafted;
}

// What differs between the four planet operations.
struct CovertKind {
    // The formulas are pointers to const members, called on gGameRules with ->*, so chargeAndRoll
    // can serve each operation without a switch. They cannot be called while gGameRules is null.
    int (GameRulesFormulas::*cost)(int planning, int level, bool atPlanet) const;
    float (GameRulesFormulas::*chance)(int planning, bool atPlanet) const;
    int (GameRulesFormulas::*pickFailure)() const;
    // The first three keys are broadcast through announcementKey. The fourth goes only to the
    // paying player, through tellPayerPrivately.
    const char* successKey;
    const char* partialKey;
    const char* completeKey;
    const char* notCaughtKey;
};

// The initialisers follow the field order of CovertKind. The three formula pointers differ in
// type, so a swap there fails to compile, but the four keys are all plain strings and a swap among
// them would go unnoticed.
const CovertKind propagandaKind = {&GameRulesFormulas::getPropagandaCost,
                                   &GameRulesFormulas::getPropagandaChance,
                                   &GameRulesFormulas::pickPropagandaFailure,
                                   "PropagandaSuccess",
                                   "PropagandaPartialFailure",
                                   "PropagandaCompleteFailure",
                                   "PropagandaFailureNotCaught"};
const CovertKind espionageKind = {&GameRulesFormulas::getEspionageCost,
                                  &GameRulesFormulas::getEspionageChance,
                                  &GameRulesFormulas::pickEspionageFailure,
                                  "EspionageSuccess",
                                  "EspionagePartialFailure",
                                  "EspionageCompleteFailure",
                                  "EspionageFailureNotCaught"};
const CovertKind sabotageKind = {&GameRulesFormulas::getSabotageCost,
                                 &GameRulesFormulas::getSabotageChance,
                                 &GameRulesFormulas::pickSabotageFailure,
                                 "SabotageSuccess",
                                 "SabotagePartialFailure",
                                 "SabotageCompleteFailure",
                                 "SabotageFailureNotCaught"};

// The payer (a player's purse, else the covenant's) covers the cost; false,
// with nothing taken, when it cannot.
bool pay(CovenantRelations& relations, Covenant& spreader, Player* payer, int cost)
{
    // A player who cannot pay is told so, while a covenant that cannot pay is refused silently. A
    // purse that matches the cost exactly is enough: 100 money against a cost of 100 leaves 0.
    if (payer) {
        const int money = payer->getStat(StatMoney);
        if (money < cost) {
            relations.parts().news.sendMessageToPlayer(payer, "$$NotEnoughMoney$$", WorldNews::MessageRefused,
                                                       true, 0, -1, -1);
            return false;
        }
        // With a payer present the covenant's own money is never touched, even though the
        // operation is carried out in the covenant's name.
        payer->setStat(StatMoney, money - cost);
        return true;
    }
    const int money = spreader.getStat(CovenantStatMoney);
    if (money < cost)
        return false;
    spreader.setStat(CovenantStatMoney, money - cost);
    return true;
}

// Success when the chance beats a draw; otherwise the failure roll.
int rollOutcome(float chance, int (GameRulesFormulas::*pickFailure)() const)
{
    // The comparison is strict: a chance of 0.6 succeeds on a draw of 0.45 and fails on a draw of
    // exactly 0.6. A chance of zero or less goes straight to the failure roll without taking this
    // draw from the stream.
    if (chance > 0.0f && chance > randomFloat(1.0f, 0))
        return covertSuccess;
    return (gGameRules->*pickFailure)();
}

// Charges and rolls one planet operation; false when it was not paid.
bool chargeAndRoll(CovenantRelations& relations, const CovertKind& kind, Covenant& spreader, Player* payer,
                   Covenant& target, int planning, bool atPlanet, int& outcome)
{
    // These checks come before the charge, so a call without rules or with a planning value out of
    // range costs nothing. Whenever false is returned, outcome keeps the value the caller gave it.
    if (!gGameRules || !isPlanning(planning))
        return false;
    // The price depends on the level of the covenant being acted against, not on that of the
    // spreader.
    const int cost = (gGameRules->*kind.cost)(planning, target.level, atPlanet);
    if (!pay(relations, spreader, payer, cost))
        return false;
    // Both multipliers scale the base chance, so a target's resistance value below 1 is what
    // protects it. A base of 0.5 with a spreader multiplier of 1.2 and a target multiplier of 0.5
    // gives 0.3. The product is not clamped here.
    const float chance = (gGameRules->*kind.chance)(planning, atPlanet) *
                         spreader.getCovenantMultiplier(CovenantMultiplierTypeSpySuccessChance) *
                         target.getCovenantMultiplier(CovenantMultiplierTypeSpyResistance);
    outcome = rollOutcome(chance, kind.pickFailure);
    return true;
}

// A partial failure passes both this test and isCaught: the operation works and the culprit is
// found out. Success passes only this one, a complete failure only isCaught, and an uncaught
// failure neither.
bool appliesEffect(int outcome)
{
    return outcome == covertSuccess || outcome == RumorFailureTypePartial;
}

bool isCaught(int outcome)
{
    return outcome == RumorFailureTypePartial || outcome == RumorFailureTypeComplete;
}

// The key the players hear for an outcome; null for none.
const char* announcementKey(const CovertKind& kind, int outcome)
{
    // An uncaught failure falls to the default, so nothing is broadcast for it. The performing
    // methods handle that outcome themselves before they reach the announcement.
    switch (outcome) {
    case covertSuccess:
        return kind.successKey;
    case RumorFailureTypePartial:
        return kind.partialKey;
    case RumorFailureTypeComplete:
        return kind.completeKey;
    default:
        return nullptr;
    }
}

// When the covenant paid from its own money there is no payer, and the text is dropped.
void tellPayerPrivately(CovenantRelations& relations, Player* payer, const String& text)
{
    if (payer)
        relations.parts().news.sendMessageToPlayer(payer, text, WorldNews::MessageOwnNews, true, 0, -1, -1);
}

// The spreader as the players hear of it: the paying player when a
// player's covenant acts, else the covenant.
String spreaderName(CovenantRelations& relations, Covenant& spreader, Player* payer)
{
    // Both conditions are needed. A payer acting for a covenant that is not the players' is still
    // announced under the covenant's name.
    if (payer && relations.isPlayerCovenant(&spreader))
        return relations.parts().news.getEntityDisplayName(payer, false);
    return relations.parts().news.getCovenantName(spreader.covenantIndex);
}

// The entry's type is checked again after the lookup, so the result is either a quest entry or
// null. A null database also gives null.
DatabaseEntry* findQuestEntry(const char* name)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// A quest of the named entry given by the planet; false when none was made.
bool startPlanetQuest(CovenantRelations& relations, const char* name, Entity* planet)
{
    // A missing entry and a quest that could not be created both come back as false, and the
    // callers treat the two alike.
    DatabaseEntry* entry = findQuestEntry(name);
    return entry && relations.parts().world.createQuest(entry, planet, nullptr, nullptr, false, nullptr);
}

// Picks the severity with up to two separate draws. With even draws between 0 and 1, unrest comes
// up 75% of the time, a riot 0.25 * 0.75 = 18.75%, and a rebellion the remaining 6.25%.
bool startDisorder(CovenantRelations& relations, Entity* planet)
{
    // One quest that already concerns the planet is enough to stop a new disorder, before any
    // severity draw is made. Empty slots in the list are skipped.
    for (Quest* quest : relations.parts().quests.quests)
        if (quest && quest->concernsEntity(planet, 1, 1000.0f))
            return false;
    if (randomFloat(1.0f, 0) < 0.75f)
        return startPlanetQuest(relations, "QuestNeededItemUnrestUnlimitedDistance", planet);
    if (randomFloat(1.0f, 0) < 0.75f)
        return startPlanetQuest(relations, "QuestNeededItemRiotUnlimitedDistance", planet);
    return startPlanetQuest(relations, "QuestNeededItemRebellionUnlimitedDistance", planet);
}

// The rising thresholds make the four disasters nearly even: 25% for the leak, 0.75 * 0.33 =
// 24.75% for the power grid, and half of the remaining 50.25% for each kind of poisoning. Unlike
// startDisorder, it does not look for quests already concerning the planet.
bool startDisaster(CovenantRelations& relations, Entity* planet)
{
    if (randomFloat(1.0f, 0) < 0.25f)
        return startPlanetQuest(relations, "QuestNeededItemRadiationLeakUnlimitedDistance", planet);
    if (randomFloat(1.0f, 0) < 0.33f)
        return startPlanetQuest(relations, "QuestNeededItemPowerGridFailureUnlimitedDistance", planet);
    if (randomFloat(1.0f, 0) < 0.5f)
        return startPlanetQuest(relations, "QuestNeededItemPoisonedWaterSupplyUnlimitedDistance", planet);
    return startPlanetQuest(relations, "QuestNeededItemPoisonedFoodSupplyUnlimitedDistance", planet);
}

// The last steps of a planet operation once its effect (when it had one)
// took place: the players' announcement, then the victim's reaction.
void announceAndReact(CovenantRelations& relations, const CovertKind& kind, int outcome, Covenant& spreader,
                      Covenant& target, const String& arguments, void (*react)(Covenant&, Covenant&))
{
    if (const char* key = announcementKey(kind, outcome))
        relations.parts().news.broadcastRelationMessage(&spreader, &target, nullptr,
                                                        LocalizationSystem::makeKeyWithArgs(key, arguments),
                                                        metFilter, rumorCategory);
    // The victim is the first argument and the culprit the second. The callback is a plain
    // function pointer, so the lambdas passed in cannot capture anything.
    if (isCaught(outcome))
        react(target, spreader);
}

} // namespace

// True only when an item was actually placed on the ground; a null technology or an absent spawn
// system gives false.
bool CovenantRelations::dropTechnology(DatabaseEntry* technology, const Position& position)
{
    return technology && gSpawnSystem && gSpawnSystem->spawnItemOnGround(position, 1, technology) != nullptr;
}

// Changes what the covenant at the location thinks of a third covenant, the subject. It ends with
// its own announcement and reaction instead of announceAndReact, because the broadcast also
// carries the subject and the victim's reaction depends on whether the rumour was positive.
void CovenantRelations::performSpyRumor(Covenant* spreader, Player* payer, Entity* location, int planning,
                                        bool positive, int subjectIndex, bool atPlanet)
{
    Covenant* target = location ? location->getCovenant() : nullptr;
    Covenant* subject = covenantAt(subjectIndex);
    // All of this is tested before the charge, so an impossible rumour costs nothing. The target
    // must have met the subject, and it cannot be the subject itself.
    if (!spreader || !target || target->destroyed || !subject || subject->destroyed || subject == target ||
        !target->hasMet(subject))
        return;
    // Built on each call because the success and partial keys depend on the tone of the rumour.
    // The other two keys are shared by both tones.
    const CovertKind kind = {&GameRulesFormulas::getRumorCost,
                             &GameRulesFormulas::getRumorChance,
                             &GameRulesFormulas::pickRumorFailure,
                             positive ? "PositiveRumorSuccess" : "NegativeRumorSuccess",
                             positive ? "PositiveRumorPartialFailure" : "NegativeRumorPartialFailure",
                             "RumorCompleteFailure",
                             "RumorFailureNotCaught"};
    int outcome = covertSuccess;
    if (!chargeAndRoll(*this, kind, *spreader, payer, *target, planning, atPlanet, outcome))
        return;
    const String targetName = nameOf(target->covenantIndex);
    const String subjectName = nameOf(subject->covenantIndex);
    if (outcome == RumorFailureTypeNotCaught) {
        tellPayerPrivately(
            *this, payer,
            LocalizationSystem::makeKey(kind.notCaughtKey, "%s %s", targetName.c_str(), subjectName.c_str()));
        return;
    }
    // A target without a definition has no ranges to draw from, so its relation stays as it was,
    // yet the announcement and reaction below still follow.
    if (appliesEffect(outcome) && target->definition) {
        const CovenantDefinition& d = *target->definition;
        // The range belongs to the target's definition, so the same rumour can weigh differently
        // on different covenants. Nothing here flips the sign; it comes from the range itself.
        const float amount =
            positive ? randomRange(d.relationChangeMinPositiveRumor, d.relationChangeMaxPositiveRumor, 0)
                     : randomRange(d.relationChangeMinNegativeRumor, d.relationChangeMaxNegativeRumor, 0);
        target->changeRelationWithCause(subject->covenantIndex, amount, positive, nullptr, rumorCause);
    }
    // The order is target, subject, spreader. The spreader appears under its covenant name here,
    // even when a player paid.
    const String arguments = LocalizationSystem::makeArgs("%s %s %s", targetName.c_str(), subjectName.c_str(),
                                                          nameOf(spreader->covenantIndex).c_str());
    if (const char* key = announcementKey(kind, outcome))
        p.news.broadcastRelationMessage(spreader, target, subject,
                                        LocalizationSystem::makeKeyWithArgs(key, arguments), metFilter,
                                        rumorCategory);
    if (isCaught(outcome))
        target->onRumorCaught(spreader, positive);
}

// Charges, rolls, then tries to start a disorder quest at the planet. Only a started quest leads
// on to the quest board updates and the public announcement, while a complete failure skips the
// effect and goes straight to the announcement.
void CovenantRelations::performPropaganda(Covenant* spreader, Player* payer, Entity* location, int planning,
                                          bool atPlanet)
{
    Covenant* target = location ? location->getCovenant() : nullptr;
    if (!spreader || !target)
        return;
    int outcome = covertSuccess;
    if (!chargeAndRoll(*this, propagandaKind, *spreader, payer, *target, planning, atPlanet, outcome))
        return;
    const String planet = p.news.getEntityDisplayName(location, true);
    // Prepared early because two paths use it: an uncaught failure, and an effect that could not
    // take place.
    const String notCaught = LocalizationSystem::makeKey(propagandaKind.notCaughtKey, "%s", planet.c_str());
    if (outcome == RumorFailureTypeNotCaught)
        return tellPayerPrivately(*this, payer, notCaught);
    if (appliesEffect(outcome)) {
        // When no disorder starts, the operation ends like an uncaught failure, even after a
        // success or a partial failure: the victim does not react, and the cost stays spent.
        if (!startDisorder(*this, location))
            return tellPayerPrivately(*this, payer, notCaught);
        // A player's own propaganda may be what a quest asked of it.
        p.quests.onPropagandaDone(TimedActionPropaganda, payer, location);
        // Unrest brings the next event of the planet's unrest quests due now.
        p.quests.escalateQuests(location, unrestQuestGroup, unrestEscalationSeconds);
    }
    announceAndReact(
        *this, propagandaKind, outcome, *spreader, *target,
        LocalizationSystem::makeArgs("%s %s", planet.c_str(), spreaderName(*this, *spreader, payer).c_str()),
        [](Covenant& victim, Covenant& culprit) { victim.onPropagandaCaught(&culprit); });
}

// Returns the technology taken, or null when the call was refused or unpaid, the roll gave no
// effect, or there was nothing to take.
DatabaseEntry* CovenantRelations::performEspionage(Covenant* spreader, Player* payer, Entity* location,
                                                   int planning, bool atPlanet)
{
    Covenant* target = location ? location->getCovenant() : nullptr;
    if (!spreader || !target)
        return nullptr;
    int outcome = covertSuccess;
    if (!chargeAndRoll(*this, espionageKind, *spreader, payer, *target, planning, atPlanet, outcome))
        return nullptr;
    const String planet = p.news.getEntityDisplayName(location, true);
    const String notCaught = LocalizationSystem::makeKey(espionageKind.notCaughtKey, "%s", planet.c_str());
    if (outcome == RumorFailureTypeNotCaught) {
        tellPayerPrivately(*this, payer, notCaught);
        return nullptr;
    }
    // Stays null on a complete failure, which still goes on to the announcement and the victim's
    // reaction.
    DatabaseEntry* stolen = nullptr;
    String technologyName;
    if (appliesEffect(outcome)) {
        stolen = target->getRandomTechnology();
        technologyName = stolen && gGameRules ? gGameRules->getItemQualityName(stolen) : String();
        // The announcement names the technology, so an entry without a name is handled as if
        // nothing had been found, before anything is dropped or learned.
        if (!stolen || technologyName.empty()) {
            tellPayerPrivately(*this, payer, notCaught);
            return nullptr;
        }
        // The players' covenant does not learn the technology here; it is dropped as an item at
        // the planet's position. Any other covenant learns it directly.
        if (isPlayerCovenant(spreader)) {
            dropTechnology(stolen, location->getPosition());
        } else {
            spreader->learnTechnology(stolen);
        }
    }
    announceAndReact(*this, espionageKind, outcome, *spreader, *target,
                     LocalizationSystem::makeArgs("%s %s %s", planet.c_str(),
                                                  spreaderName(*this, *spreader, payer).c_str(),
                                                  technologyName.c_str()),
                     [](Covenant& victim, Covenant& culprit) { victim.onEspionageCaught(&culprit); });
    // A non-null result does not mean the theft went unnoticed: a partial failure returns the
    // technology too.
    return stolen;
}

// Follows the same path as performPropaganda, with a disaster quest as the effect and no
// escalation of other quests.
void CovenantRelations::performSabotage(Covenant* spreader, Player* payer, Entity* location, int planning,
                                        bool atPlanet)
{
    Covenant* target = location ? location->getCovenant() : nullptr;
    if (!spreader || !target)
        return;
    int outcome = covertSuccess;
    if (!chargeAndRoll(*this, sabotageKind, *spreader, payer, *target, planning, atPlanet, outcome))
        return;
    const String planet = p.news.getEntityDisplayName(location, true);
    const String notCaught = LocalizationSystem::makeKey(sabotageKind.notCaughtKey, "%s", planet.c_str());
    if (outcome == RumorFailureTypeNotCaught)
        return tellPayerPrivately(*this, payer, notCaught);
    if (appliesEffect(outcome)) {
        // Fails only when the chosen quest entry is missing or no quest is made from it; the payer
        // then hears the same text as for an uncaught failure.
        if (!startDisaster(*this, location))
            return tellPayerPrivately(*this, payer, notCaught);
        // Reported only once the disaster quest exists. The payer is passed on as it came, so it
        // is null when the covenant paid.
        p.quests.onSabotageDone(TimedActionSabotage, payer, location);
    }
    announceAndReact(
        *this, sabotageKind, outcome, *spreader, *target,
        LocalizationSystem::makeArgs("%s %s", planet.c_str(), spreaderName(*this, *spreader, payer).c_str()),
        [](Covenant& victim, Covenant& culprit) { victim.onSabotageCaught(&culprit); });
}

// Moves the target's influence rather than its relations, and some failures backfire in the
// target's favour. There is no player payer and no planet, so the covenant pays and the formulas
// get a fixed true for atPlanet.
void CovenantRelations::spreadInfluenceRumor(Covenant* spreader, Covenant* target, int planning)
{
    if (!spreader || !target || !gGameRules || !isPlanning(planning))
        return;
    if (!pay(*this, *spreader, nullptr, gGameRules->getRumorCost(planning, target->level, true)))
        return;
    // The chance is used as the rules give it; the spy multipliers that chargeAndRoll applies play
    // no part here.
    const int outcome =
        rollOutcome(gGameRules->getRumorChance(planning, true), &GameRulesFormulas::pickRumorFailure);
    const float minShare = gGameRules->rumorMinPercentChange;
    const float maxShare = gGameRules->rumorMaxPercentChange;
    // Remains 0 when the influence does not move, and the message text is then built with that 0.
    int amount = 0;
    switch (outcome) {
    case covertSuccess:
    case RumorFailureTypePartial:
        amount = loseInfluence(target, minShare, maxShare);
        break;
    // Both backfires raise the target's influence, drawing on the same share range that a success
    // uses to lower it.
    case RumorFailureTypeUnknownBackfire:
    case RumorFailureTypeCompleteBackfire:
        amount = gainInfluence(target, minShare, maxShare);
        break;
    default:
        // The share is drawn either way, so every outcome uses the stream alike.
        randomRange(minShare, maxShare, 0);
        break;
    }
    // Every branch sets a key, so it is never null when the text is built. The default covers the
    // uncaught failure.
    const char* key = nullptr;
    switch (outcome) {
    case covertSuccess:
        key = "RumorSuccess";
        break;
    case RumorFailureTypePartial:
        key = "RumorPartialFailure";
        break;
    case RumorFailureTypeComplete:
        key = "RumorCompleteFailure";
        break;
    case RumorFailureTypeUnknownBackfire:
        key = "RumorUnknownBackfire";
        break;
    case RumorFailureTypeCompleteBackfire:
        key = "RumorCompleteBackfire";
        break;
    default:
        key = "InfluenceRumorNotCaught";
        break;
    }
    // All six texts get the same arguments in the same order: target, amount, spreader.
    const String text = LocalizationSystem::makeKey(key, "%s %s %s", nameOf(target->covenantIndex).c_str(),
                                                    LocalizationSystem::formatNumber(amount).c_str(),
                                                    nameOf(spreader->covenantIndex).c_str());
    // An uncaught failure stays between the spreader and its own players.
    if (outcome == RumorFailureTypeNotCaught) {
        // When any other covenant fails uncaught, no message is sent at all.
        if (isPlayerCovenant(spreader))
            p.news.sendCovenantMessage(text, 0, spreader, 0);
        return;
    }
    p.news.sendCovenantMessage(text, 0, spreader, 0);
    // A complete backfire counts as caught here, although isCaught leaves it out, while an unknown
    // backfire brings no reaction. The false marks the rumour as a negative one, in the place
    // where performSpyRumor passes its tone.
    if (outcome == RumorFailureTypePartial || outcome == RumorFailureTypeComplete ||
        outcome == RumorFailureTypeCompleteBackfire)
        target->onRumorCaught(spreader, false);
}
