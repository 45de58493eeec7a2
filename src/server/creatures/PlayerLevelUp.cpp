// The player's progress and feats: level-up with its points and reward,
// the bonus score for feats in a fight (first blood, overkill, big pain,
// sprees, near death, close call), the record statistics of hits and kills,
// and the score when a world is won.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/items/Item.h"
#include "shared/World.h"

namespace {

// The level no character passes, whatever the database says.
const int levelCap = 100;
// The rarity a level reward is rolled upward from.
const int levelRewardRarity = 2;

// These values index the player's sprees array, so each kind keeps its own tracker and one kill
// can count toward several sprees at once without them disturbing each other.
enum SpreeKind { SpreeKilling = 0, SpreeSpecific = 1, SpreeObject = 2, SpreeMassacre = 3 };

// What a kill counts as for the sprees: the monster type's base type when it
// names one, else its own type.
const DatabaseEntry* spreeKindOf(const Actor& actor)
{
    const MonsterType* type = actor.getMonsterType();
    if (!type)
        return nullptr;
    // Monster types that name the same base share its entry and so count as one kind. A base name
    // the database does not hold falls through to the type's own entry. An actor without a monster
    // type has already returned null, which recordSpreeEvent refuses, so its death counts toward
    // no spree.
    if (!type->baseTypeName.empty() && gDatabase)
        if (DatabaseEntry* base = gDatabase->findEntry(type->baseTypeName))
            return base;
    return type->getDatabaseEntry();
}

} // namespace

// ---- Levels ----

bool Player::levelUp(bool skipRecalculation)
{
    // Refused before anything is granted, so a character at level 100 gets no points, reward or
    // message.
    if (getStat(StatLevel) >= levelCap)
        return false;
    grantBonusSkillFor(StatLevel, StatLevel, getStat(StatLevel));
    if (!Sentient::levelUp(skipRecalculation))
        return false;
    // Read only after the base class has leveled, so the points, the reward and the message all
    // use the level just reached.
    const int level = getStat(StatLevel);
    const int attributePoints = gGameRules ? gGameRules->attributePointsPerLevel : 0;
    int skillPoints = gGameRules ? gGameRules->baseSkillPointsPerLevel : 0;
    // The division is in whole numbers and comes first, so the raise grows in steps. With 10
    // levels between raises and a raise of 2, level 9 adds 0, level 10 adds 2 and level 25 adds 4.
    // The test for a positive setting also keeps a zero from dividing.
    if (gGameRules && gGameRules->levelsBetweenSkillPointRaises > 0)
        skillPoints += level / gGameRules->levelsBetweenSkillPointRaises * gGameRules->skillPointRaise;
    stats.add(StatAttributePointsLeft, attributePoints);
    stats.add(StatSkillPointsLeft, skillPoints);

    GivenRandomItem reward;
    if (DatabaseEntry* classEntry = characterClass ? characterClass->getDatabaseEntry() : nullptr) {
        Array<String> names;
        classEntry->getStringList("RewardItem", names);
        // Blank entries are dropped before the draw, so they neither use up a roll nor lower the
        // chance of a reward. A class with no filled entry gives none, and reward keeps its
        // default state for the message below.
        Array<String> filled;
        for (const String& name : names)
            if (!name.empty())
                filled.push_back(name);
        if (!filled.empty() && gDatabase) {
            const String& chosen = filled[randomInt(static_cast<int>(filled.size()), 0)];
            if (DatabaseEntry* entry = gDatabase->findEntry(chosen))
                reward = giveRandomItem(entry, 0, level, levelRewardRarity);
        }
    }

    playSound("Sounds/levelUp.ogg", 100.0f, 0);
    if (gGameRules && !gGameRules->modelNameLevelUp.empty())
        addTemporaryAttachment(gGameRules->modelNameLevelUp, "origin", 2.0f);
    if (reward.given)
        showMessage(LocalizationSystem::makeKey("NowLevelXReward", "%d %d %d %s", level, attributePoints, skillPoints,
                                                reward.displayName.c_str()),
                    2);
    else if (reward.dropped)
        showMessage(LocalizationSystem::makeKey("NowLevelXRewardGround", "%d %d %d %s", level, attributePoints,
                                                skillPoints, reward.displayName.c_str()),
                    2);
    else
        showMessage(LocalizationSystem::makeKey("NowLevelX", "%d %d %d", level, attributePoints, skillPoints), 2);
    // The town's people keep up with the players' levels.
    if (gEntityWorld)
        gEntityWorld->raiseTownNpcsToLevel(this);
    return true;
}

// ---- Bonuses ----

void Player::awardBonus(const String& key, int score, const String& extraText)
{
    // A score of zero or less turns a bonus off altogether: no text, no sound and no count in the
    // statistics. Callers can therefore pass a rule's score without testing it first.
    if (score <= 0)
        return;
    const String text = LocalizationSystem::makeKey(key, "%s %s", LocalizationSystem::formatNumber(score).c_str(),
                                                    extraText.c_str());
    sendTextToPlayer(formatString("dmg %d %s", getEntityNumber(), text.c_str()));
    stats.add(StatScore, score);
    if (gEntityWorld)
        gEntityWorld->shareScore(this, score);
    funStats.add(CharacterFunStatBonusScores, 1);
    playSound("Sounds/Items/uniqueSpawn.ogg", 100.0f, 0);
}

void Player::handleSuccessfulHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                                 bool noPowerGain)
{
    if (!dynamic_cast<Sentient*>(target))
        return;
    if (gGameRules) {
        // Both records still at zero mean that no damage dealt or taken has been recorded yet.
        // This must run before the largest hit is stored further down; after that the test would
        // fail for the very hit that should earn the bonus.
        if (damage > 0 && funStats.get(CharacterFunStatMaxDamageDealt) == 0 &&
            funStats.get(CharacterFunStatMaxDamageTaken) == 0)
            awardBonus("BonusFirstBlood", gGameRules->bonusFirstBloodScore, String());
        // The threshold is rounded up and must be exceeded. With a maximum health of 51 and a
        // multiplier of 1.5, 76.5 becomes 77, so 78 damage is the least that counts.
        if (dynamic_cast<Actor*>(target) &&
            damage > std::ceil(static_cast<float>(target->getMaxHealth()) * gGameRules->bonusOverkillDamageMult))
            awardBonus("BonusOverkill", gGameRules->bonusOverkillScore, String());
    }
    // Hits made while the huge damage flag is set stay out of the record, so they don't raise the
    // mark that later hits are measured against.
    if (!isFlagSet(EntityFlagBitHugeDamage) && damage > funStats.get(CharacterFunStatMaxDamageDealt))
        funStats.set(CharacterFunStatMaxDamageDealt, damage);
    Sentient::handleSuccessfulHit(damage, target, hit, critical, crushing, deepWounds, noPowerGain);
    musicEvent(target, MusicEventHit);
}

void Player::handleDamageTaken(int amount, Entity* attacker, bool damageOverTime, bool noHitEvent)
{
    // Damage arriving by this route carries no hit qualities, so all four flags are false. The
    // shared work is in takeHit, which calls the base version by its qualified name; an
    // unqualified call there would come straight back here and never end.
    takeHit(amount, attacker, damageOverTime, noHitEvent, false, false, false, false);
}

void Player::takeHit(int amount, Entity* attacker, bool damageOverTime, bool noHitEvent, bool critical,
                     bool crushing, bool stunning, bool deepWound)
{
    if (amount > funStats.get(CharacterFunStatMaxDamageTaken))
        funStats.set(CharacterFunStatMaxDamageTaken, amount);
    funStats.add(CharacterFunStatTotalDamageTaken, amount);
    Sentient::handleDamageTaken(amount, attacker, damageOverTime, noHitEvent);
    if (gGameRules && amount > gGameRules->bonusBigPainDamage)
        awardBonus("BonusBigPain", gGameRules->bonusBigPainScore, String());
    if (!damageOverTime && !noHitEvent)
        musicEvent(attacker, MusicEventPain);
    // One equipment slot is drawn for each call, damage over time included. If the draw finds no
    // Item there, the cast gives null and nothing is checked for damage.
    const int slot = randomInt(InventoryBase::NoEquipSlot + 1, 0);
    if (auto* item = dynamic_cast<Item*>(inventory->getItem(InventoryGroupIndexEquipment, slot)))
        item->checkDamageWhenHit(this, critical, crushing, deepWound, stunning);
    if (!damageOverTime) {
        const bool special = critical || crushing || stunning || deepWound;
        const int maxHealth = getMaxHealth();
        // The whole-number quotient: only a hit of the whole hull or more
        // counts where the setting is 1.
        const int quotient = maxHealth > 0 ? amount / maxHealth : 0;
        // A critical, crushing, stunning or deep wound hit shakes the screen at any positive
        // amount; a plain hit has to reach the setting through the quotient.
        if (gGameRules && amount > 0 &&
            (special || static_cast<float>(quotient) >= gGameRules->specialHitDamagePercent))
            sendTextToPlayer(formatString("shake %.1f %.1f", gGameRules->specialHitScreenShakeStrength,
                                          gGameRules->specialHitScreenShakeTime));
        // Tested after the base class has handled the damage, so a hit that leaves the player dead
        // makes no pain sound.
        if (!isDead() && characterClass && !characterClass->painSound.empty())
            playSound(characterClass->painSound, 500.0f, 0);
    }
    // The target hears of the hit only while a use event is still waiting in the player's queue;
    // merely having a target is not enough.
    Entity* target = currentTarget.get();
    Event* useEntity = Sentient::eventType("UseEntity");
    if (target && useEntity && hasQueuedEvent(useEntity))
        target->userHit();
}

// ---- Kills ----

void Player::onSuccessfulKill(Event* event)
{
    if (!event)
        return;
    // The first object in the event is read only to step past it, since the victim is the second.
    // Removing this line would make the wrong object the victim.
    event->readObject();
    auto* victim = dynamic_cast<Entity*>(event->readObject());
    if (!victim)
        return;
    if (gGameRules) {
        // Each record is replaced only by a strictly greater strength, so a tie keeps the earlier
        // victim. The last argument must agree between the victim's strength and the stored one,
        // or two different measures would be compared.
        if (getMonsterStrength(victim, false) >
            gGameRules->getStoredMonsterXp(funStats, CharacterFunStatStrongestMonsterDefeated, false))
            recordMonsterStat(victim, CharacterFunStatStrongestMonsterDefeated);
        if (getMonsterStrength(victim, true) >
            gGameRules->getStoredMonsterXp(funStats, CharacterFunStatToughestBattleWon, true))
            recordMonsterStat(victim, CharacterFunStatToughestBattleWon);
    }
    checkKillSprees(victim);
    // A victim with a covenant is reported by its covenant definition, even if it has a database
    // entry as well. With neither, the id stays -1 and no kill message is sent.
    int id = -1;
    if (victim->getCovenant())
        id = victim->getCovenantDefinitionId();
    else if (victim->getDatabaseEntry())
        id = victim->getDatabaseId();
    if (id != -1)
        sendTextToPlayer(formatString("kill %d", id));
    musicEvent(victim, MusicEventKill);
    if (gEntityWorld)
        gEntityWorld->onKilledForQuests(this, victim);
}

void Player::checkKillSprees(Entity* victim)
{
    if (!gEntityWorld || !gGameRules || !victim)
        return;
    const GameRules& rules = *gGameRules;
    const Time now = gEntityWorld->getWorldTime();
    if (const auto* actor = dynamic_cast<const Actor*>(victim)) {
        const DatabaseEntry* kind = spreeKindOf(*actor);
        // The score is tested first because recordSpreeEvent changes the tracker: a spree that is
        // switched off collects no kills. The same order holds for the other sprees below.
        if (rules.bonusKillingSpreeScore > 0 &&
            recordSpreeEvent(kind, now, rules.bonusKillingSpreeTime, rules.bonusKillingSpreeCount, false, false,
                             sprees[SpreeKilling])) {
            // One completed spree gives one of the two, never both.
            if (rules.bonusCourageSpreeScore > 0 && getHealth() < rules.bonusCourageSpreeHealth)
                awardBonus("BonusCourageSpree", rules.bonusCourageSpreeScore, String());
            else
                awardBonus("BonusKillingSpree", rules.bonusKillingSpreeScore, String());
        }
        if (rules.bonusSpecificKillingSpreeScore > 0 &&
            recordSpreeEvent(kind, now, rules.bonusSpecificKillingSpreeTime, rules.bonusSpecificKillingSpreeCount,
                             false, true, sprees[SpreeSpecific]))
            awardBonus("BonusSpecificKillingSpree", rules.bonusSpecificKillingSpreeScore,
                       kind ? kind->getString("Name") : String());
        if (rules.bonusMassacreScore > 0 &&
            recordSpreeEvent(kind, now, rules.bonusMassacreTime, rules.bonusMassacreCount, false, false,
                             sprees[SpreeMassacre]))
            awardBonus("BonusMassacre", rules.bonusMassacreScore, String());
        return;
    }
    if (dynamic_cast<const Chest*>(victim) && rules.bonusObjectKillingSpreeScore > 0 &&
        recordSpreeEvent(victim->getDatabaseEntry(), now, rules.bonusObjectKillingSpreeTime,
                         rules.bonusObjectKillingSpreeCount, false, false, sprees[SpreeObject]))
        awardBonus("BonusObjectKillingSpree", rules.bonusObjectKillingSpreeScore, String());
}

// Adds one event to the tracker, drops what has left the window and reports whether the spree is
// complete. With a window of 10 seconds and a count of 3, kills at 0, 4 and 12 leave two, as the
// first is 12 seconds old; a kill at 13 makes three and completes it. An event exactly 10 seconds
// old still counts. The two lists run in parallel, so every push and erase must be done on both.
bool Player::recordSpreeEvent(const DatabaseEntry* kind, const Time& now, float window, int count,
                              bool sameMomentOnce, bool sameKindOnly, SpreeTracker& tracker)
{
    if (!kind)
        return false;
    if (sameMomentOnce && !tracker.times.empty() && tracker.times.back() == now)
        return false;
    tracker.kinds.push_back(kind);
    tracker.times.push_back(now);
    // The event just added has an age of zero, so a window of zero or more always keeps it. The
    // size() - 1 below relies on the list not being empty.
    while (!tracker.times.empty() && (now - tracker.times.front()).totalSeconds() > window) {
        tracker.kinds.erase(tracker.kinds.begin());
        tracker.times.erase(tracker.times.begin());
    }
    // A specific spree runs from the oldest kill of the kind still in the
    // window: kills of other kinds before it go, those after it stay. With
    // no older kill of the kind nothing goes, so A, B, A counts three.
    if (sameKindOnly) {
        const size_t newest = tracker.kinds.size() - 1;
        size_t first = 0;
        // The search stops short of the newest entry, which is this kill and would always match.
        // Reaching it means there is no older kill of the kind. For B, A, C, A it stops at 1, so B
        // goes and three remain.
        while (first < newest && tracker.kinds[first] != kind)
            ++first;
        if (first < newest) {
            tracker.kinds.erase(tracker.kinds.begin(), tracker.kinds.begin() + static_cast<long>(first));
            tracker.times.erase(tracker.times.begin(), tracker.times.begin() + static_cast<long>(first));
        }
    }
    if (static_cast<int>(tracker.kinds.size()) < count)
        return false;
    // A completed spree uses up its events, so the next one starts from nothing and no kill is
    // paid for twice.
    tracker.clear();
    return true;
}

void Player::checkNearDeath()
{
    if (!gGameRules)
        return;
    const struct {
        int score;
        int minHealth;
        int maxHealth;
        const char* key;
    } checks[] = {
        {gGameRules->bonusNearDeathScore, gGameRules->bonusNearDeathMinHealth, gGameRules->bonusNearDeathMaxHealth,
         "BonusNearDeath"},
        {gGameRules->bonusCloseCallScore, gGameRules->bonusCloseCallMinHealth, gGameRules->bonusCloseCallMaxHealth,
         "BonusCloseCall"},
    };
    for (const auto& check : checks) {
        if (check.score <= 0)
            continue;
        // lowestHealth holds the lowest point since the last award, with zero or less meaning that
        // none is held. Death brings it to zero or below, which blocks the award, and the next
        // check starts again from the health of that moment.
        if (lowestHealth <= 0 || getHealth() < lowestHealth)
            lowestHealth = getHealth();
        // The bonus is paid on recovery, not on the fall. With a minimum of 10 and a maximum of
        // 50, dropping to 8 is remembered, healing to 30 pays nothing and reaching 51 pays. Both
        // checks share the one low point, and an award clears it, so the near death check, being
        // first, takes precedence.
        if (lowestHealth > 0 && lowestHealth <= check.minHealth && getHealth() > check.maxHealth) {
            awardBonus(check.key, check.score, String());
            lowestHealth = 0;
        }
    }
}

// ---- The end of a world ----

void Player::scoreWorldEnd(bool won)
{
    funStats.add(won ? CharacterFunStatGamesWon : CharacterFunStatGamesPartiallyWon, 1);
    if (!gEntityWorld || !gGameRules)
        return;
    EntityWorld& game = *gEntityWorld;
    const int winKind = game.getWinKind();
    // The win kind is itself a statistic index, so the kinds from diplomatic to legend must stay
    // contiguous in that enumeration. A value outside the range adds nothing.
    if (winKind >= CharacterFunStatGamesWonDiplomatic && winKind <= CharacterFunStatGamesWonLegend)
        funStats.add(winKind, 1);
    if (gGameRules->shouldSolveAllQuestsOnWin)
        for (int index : questSlots)
            game.solveQuestIfDone(this, index);
    // This world's unlocks are added before the list is sent, so the player's client receives them
    // along with the earlier ones.
    if (gWorld)
        for (int i = 0; i < gWorld->getNumUnlockOnWin(); ++i)
            game.addUnlock(gWorld->getUnlockOnWin(i));
    for (const String& name : game.getUnlocks())
        sendTextToPlayer(formatString("unlock %s", name.c_str()));

    // The score is rounded down after every multiplier, so the steps are not the same as one
    // combined product: 101 times 1.5 gives 151, and times 1.5 again gives 226, where 2.25 at once
    // would give 227. A multiplier of exactly 1 skips the trip through float, which can't hold
    // every large whole number.
    const auto scaleScore = [this](float mult) {
        if (mult != 1.0f)
            stats.set(StatScore, static_cast<int>(std::floor(static_cast<float>(getStat(StatScore)) * mult)));
    };
    if (gWorld)
        scaleScore(gWorld->getTimeScoreMult(game.getWorldTime()));
    const int deaths = funStats.get(CharacterFunStatDeaths);
    const Array<float>& deathMults = gGameRules->deathScoreMult;
    // The number of deaths picks the multiplier. With a list of 1.5 and 1.2, no deaths gives 1.5,
    // one gives 1.2, and two or more run past the end and leave the score as it is.
    scaleScore(deaths >= 0 && deaths < static_cast<int>(deathMults.size()) ? deathMults[deaths] : 1.0f);
    const bool cleared = game.isWorldClearOfMonsters();
    if (cleared)
        scaleScore(gGameRules->killAllMonstersScoreMult);
    // A world with no secrets meets this condition too, since zero found is enough.
    if (gWorld && getStat(StatSecretsFound) >= gWorld->numSecrets)
        scaleScore(gGameRules->foundAllSecretsScoreMult);
    funStats.set(CharacterFunStatDestroyedByMonsters, cleared ? 1 : 0);
}
