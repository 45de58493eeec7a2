#pragma once
// GameRulesFormulas: the small formulas that turn the tuning constants into
// game values (experience, prices, chances, combat ratings, ship movement,
// day and night, coloured texts), so that server and client compute every
// number the same way. The game rules derive from this class: callers reach
// each formula as gGameRules->getChanceToHit(...) and so on.
//
// Every formula is const, keeps no state and works in single precision; a
// ceiling or floor is taken on a float and then truncated to an int. Random
// draws come from stream 0. Enumeration arguments index fixed arrays: a value
// outside its enumeration is a caller's bug, reported once per call, and
// answers 0 (or the empty text). Where the data can make a formula divide by
// zero, it answers the formula's limit instead (each case is noted below).
//
// Main thread only.
#include "core/Color.h"
#include "core/Position.h"
#include "core/String.h"
#include "rules/GameSystemTuning.h"

class DatabaseEntry;
class Stats;
class Time;

// What the formulas need of the loaded world. The world provides it; the
// composition root installs it (RulesHooks.h) while a world exists.
class RulesWorldView {
  public:
    virtual ~RulesWorldView() = default;
    // The start position of the level's area ("StartPosition" + suffix, else
    // the area's default); (0, 0) for a level outside the world.
    virtual Vector2 getLevelStartPosition(int level, const String& suffix) const = 0;
    // False for a level outside the world.
    virtual bool isSecretLevel(int level) const = 0;
};

class GameRulesFormulas : public GameSystemTuning {
  public:
    GameRulesFormulas() = default;

    // Not owned. Null while no world is loaded: then no level is secret and
    // the level start position is not available.
    void setWorldView(const RulesWorldView* view) { worldView = view; }
    const RulesWorldView* getWorldView() const { return worldView; }

    // ---- Progression ----
    // "Max" + attribute for the six base attributes (0 .. 5); 0 otherwise.
    int getMaxBaseAttribute(int attribute) const;
    // Ceiling of "BaseXpNeededEachLevel" times the level multipliers 2 ..
    // min(level, "MaxLevel").
    int getXpNeededForLevel(int level) const;
    // As above with the reputation curve; the product starts at level 1.
    int getReputationNeededForLevel(int level) const;
    int getMaxReputationLevel() const { return maxReputationLevel; }
    // "HardGoalEachLevel" per level the other stands above (at most
    // "MaxXpLevelDiff" levels when capped), "EasyGoalEachLevel" per level
    // below; 1 at equal levels.
    float getLevelDifferenceXpMult(int ownLevel, int otherLevel, bool capped) const;
    float getLevelDifferenceXpPercent(int ownLevel, int otherLevel, bool capped) const;
    int getSkillPointsForLevel(int level) const;
    // The sum of getSkillPointsForLevel over levels 2 .. level.
    int getTotalSkillPoints(int level) const;
    float getFearPointsNeeded(float factor) const;
    float getLegendPointsNeeded(float factor) const;
    float getEconomicPointsNeeded(float factor, int level) const;
    // The threshold of the economic lose condition for a monster level.
    float getEconomicLossThreshold(int level) const;
    float getFearChangeMonsterKilled(int rarity) const;
    float getLegendChangeMonsterKilled(int rarity) const;
    // 1 outside the "DeathScoreMult" list.
    float getDeathScoreMult(int index) const;

    // Experience for a monster whose archetype has experience multiplier
    // xpMult: floor(level-difference multiplier x 100 x xpMult).
    int getMonsterXpForMult(int playerLevel, int monsterLevel, int extraLevel, float xpMult, bool cap) const;

    // ---- Items and money ----
    float getItemStatValue(int stat, float amount) const;
    float getItemStatValue(int stat, int amount) const;
    // 1 + (value / I + 1) x P x (P / I) with I "IntervalForPriceIncrease" and
    // P "PriceIncreaseEachInterval"; 1 when I or value is not positive.
    float getPriceIncreaseMult(float value) const;
    // The cloth, leather, mail or plate multiplier; 1 for other requirements.
    float getArmorValueMult(int requirement) const;
    float getItemTimeOnGroundMult(int rarity) const;
    int getItemRandomMagicModifiers(int rarity) const;
    float getItemDamageMult(int rarity) const;
    float getItemArmorMult(int rarity) const;
    float getBalanceBase(int requirement) const;
    float getBalancePerLevel(int requirement) const;
    float getBalanceArmorPiecePercent(int itemType) const;
    float getAverageMoneyDrop(int level) const;
    float getNpcStartingMoney(int level) const;
    int getDonationAmount(int level) const;
    // A random money drop: one draw for level 1 and below, two above.
    int getRandomMoney(int level) const;
    // The sell and repair percents fall linearly from their maximum at price
    // 0 to their minimum at "MinSellPercentPrice". With that price 0 every
    // price gets the minimum.
    float getSellPercent(float price) const;
    float getRepairCostPercent(float price) const;
    // Identification price of an item of this value (stack included).
    int getIdentifyCostOfValue(int value) const;
    // Item is the item layer's ItemBase (needsIdentification, getValue).
    // 0 for a null item or one that needs no identification.
    template <class Item> int getIdentifyCost(const Item* item) const
    {
        if (!item || !item->needsIdentification())
            return 0;
        return getIdentifyCostOfValue(item->getValue(true));
    }
    int getRandomInitDurability(int maxDurability) const;
    int getStructureRepairCost(int maxStructure, int currentStructure) const;
    float getCloneCost(int level) const;
    int getOrderNewItemCost(int level) const;
    int getOrderNewGoodsItemCost(int level) const;
    int getOrderNewCrewCost(int level) const;
    // Relation 0 (enemy) .. 50 (neutral) .. 100 (ally).
    int getOrderBombCost(int level, float relation) const;
    int getCustomOrderCost(int itemLevel, int vendorLevel) const;
    int getEnhanceItemCost(float value, int rarity) const;
    // rarity + 1, at most Legendary.
    int getNextItemRarity(int rarity) const;
    float getRandomReducePowerLoadMult() const;
    float getRandomDurabilityIncreaseMult() const;
    float getRandomDurabilityDamageMult() const;
    // Copies element index of the four planet-chest lists; an index outside
    // them empties the outputs.
    void getPlanetChest(int index, String& name, String& requiredStatusEffect, String& text,
                        float& chance) const;
    int getSearchForItemPrice(int level) const;
    int getSearchForEnemyPrice(int level) const;

    // ---- Covenants, espionage and planets ----
    bool isTradeRouteValid(int route) const;
    // 0, with a log line, for a route without "IncreasePerHour" or with no
    // "TaxPeriod": the cost has no finite value then.
    int getTradeRouteStartupCost(int route) const;
    // The route's value after elapsed game time, capped at its maximum share
    // of base.
    int getTradeRouteValue(int base, int route, const Time& elapsed) const;
    // Kind 0 combat, 1 secret, 2 quest, 3 exploration; 0 otherwise.
    float getInfluenceMult(int kind) const;
    float getDifficultyTimeMult(int difficulty) const;
    float getCovenantPowerMult(int power) const;
    float getRumorChance(int planning, bool atPlanet) const;
    float getPropagandaChance(int planning, bool atPlanet) const;
    float getEspionageChance(int planning, bool atPlanet) const;
    float getSabotageChance(int planning, bool atPlanet) const;
    float getRumorTime(int planning) const;
    float getPropagandaTime(int planning) const;
    float getEspionageTime(int planning) const;
    float getSabotageTime(int planning) const;
    // A RumorFailureType drawn with the kind's five weights; Partial when
    // they are all 0.
    int pickRumorFailure() const;
    int pickPropagandaFailure() const;
    int pickEspionageFailure() const;
    int pickSabotageFailure() const;
    // Prices of the four covenant actions against a covenant of this level.
    int getRumorCost(int planning, int level, bool atPlanet) const;
    int getPropagandaCost(int planning, int level, bool atPlanet) const;
    int getEspionageCost(int planning, int level, bool atPlanet) const;
    int getSabotageCost(int planning, int level, bool atPlanet) const;
    // Hiring a spy: the well-crafted action's at-planet price, scaled by the
    // kind's factor and the hiring covenant's relation (0 .. 100).
    int getHireSpyNegativeRumorCost(int level, float relation) const;
    int getHireSpyPositiveRumorCost(int level, float relation) const;
    int getHireSpyPropagandaCost(int level, float relation) const;
    int getHireSpyEspionageCost(int level, float relation) const;
    int getHireSpySabotageCost(int level, float relation) const;
    // One owner's share of a jump-gate price, unrounded; 0 with no owners.
    float getJumpGatePriceShare(float relation, int level, int numOwners) const;
    // The tax on a covenant's absolute influence.
    int getCovenantTax(int amount) const;
    int getCeasefireCost(int level, float relation) const;
    float getPlanetHealthMult(int level, int worldDifficulty) const;
    float getPlanetKnowledgeBaseValue(int level) const;
    float getPlanetKnowledgePopulationValue(float x) const;
    float getPlanetKnowledgeFoodValue(float x) const;
    float getPlanetKnowledgeMineralValue(float x) const;
    float getPlanetKnowledgeTechnologyValue(float x) const;
    float getPlanetKnowledgeMoneyValue(float x) const;
    float getPlanetKnowledgeDistanceValue(float distance) const;
    int getMaxShipGuards(int totalShips) const;
    int getMaxPlanetGuards(int totalShips) const;
    int getMineralsPerFreighter(int level) const;
    int getMoneyPerCruiseLiner(int level) const;
    float getRandomSpouseReputation() const;
    int getRandomStartHappiness() const;

    // ---- Combat ----
    // In [0, 1]; equal ratings give 0.5, and so do two ratings of 0.
    float getChanceToHit(int attack, int defense) const;
    float getCriticalHitBonusFromAttack(int attack, int defense) const;
    float getCriticalHitBonusFromDefense(int attack, int defense) const;
    // armour / (reasonable + armour), at most "ArmorMaxPercent"; 0 for no
    // armour.
    float getArmorPercent(int armor, int level) const;
    float getResistancePercent(int resistance, int level) const;
    // A signed bonus as a multiplier: +1 doubles, -1 halves.
    float convertBonusToMult(float bonus, bool minusOne) const;
    float applyMultiplier(float value, float multiplier) const;
    // From the MinDamage, MaxDamage and AttackSpeed statistics; 0 for a null
    // array or a value that is not positive.
    float getDamagePerSecond(const Stats* stats) const;
    float getDynamicStatBase(int stat) const;
    float getComponentDamagePercent(int maxStructure, int componentTotal) const;
    float getLockPickChance(int lockLevel, int skill) const;
    float getPerceptionChance(int hideLevel, int perception) const;
    float getOpposedCheckChance(int difficulty, int rating) const;
    int randomizeByPerceptionSpread(int value) const;
    // missKind: 0 miss, 1 block, 2 parry, 3 deflection, 4 dodge. layer: 1
    // shields, 2 armour plating, 4 a component, anything else the hull.
    int getAttackSoundType(bool hit, bool critical, bool crushing, bool deepWounds, int missKind,
                           int layer) const;
    float getBoardingDamage(int level) const;
    float getRandomBoardingFailDamagePercent() const;
    // value / total, halved in mode 1, doubled in modes 3 and 4; 0 for a total
    // that is not positive.
    float getScaledRatio(int value, int total, int mode) const;
    // The experience pair kept in a statistics array: at index the monster
    // type's entry id (-1 for none), at index + 1 the three small values
    // packed as a | b << 8 | c << 16.
    void storeMonsterReference(int monsterEntryId, int a, int b, int c, Stats& stats, int index) const;

    // ---- Ships ----
    float getSpeedFromThrust(int thrust, int weight, float fallback) const;
    // A creature's speed from its "Thrust" and "Weight" statistics, scaled
    // from the reference speed to its base speed.
    float getShipSpeed(int thrust, int weight, float baseSpeed, float referenceSpeed,
                       bool capAtMaximum) const;
    float getAccelerationFromMaxSpeed(float maxSpeedValue) const;
    float getDecelerationFromMaxSpeed(float maxSpeedValue) const;
    float getTurnSpeedFromMaxSpeed(float maxSpeedValue, bool capped) const;
    float getShipRollAmount(float speed) const;
    float getShipRollSpeed(float speed) const;
    // The speed at which a ship turning at turnSpeed degrees per second
    // covers half the distance while it turns; 0 without a turn.
    float getTurnLimitedSpeed(float heading, float targetHeading, float turnSpeed, const Position& from,
                              const Position& to) const;
    float getRadarRange(int radar, int level) const;

    // ---- World ----
    Position getStartPosition() const;
    // Farther from its level's centre than "OutOfLevelDistance" (or
    // "OutOfSecretLevelDistance" in a secret level); never when
    // "OutOfLevelDistance" is not positive.
    bool isOutOfLevel(const Position& position) const;
    bool isNightTime(float timeOfDay) const;
    // Blends between the two colours through sunrise and sunset. A
    // transition of zero length is over at once: day at sunrise, night at
    // sunset.
    Color getDayNightColor(float timeOfDay, const Color& dayColor, const Color& nightColor) const;
    void getStartTile(int& x, int& y) const;
    int getDifficultyMonsterLevelStart(int worldDifficulty) const;
    int getDifficultyMonsterLevelEnd(int worldDifficulty) const;
    int getAlternativeWeight(int level) const;
    // -1 for the item types with a fixed slot; the default slot 34 for the
    // rest.
    int getDefaultEquipedLocation(int itemType) const;
    // -1 when offset is -1.
    int combineBitIndex(int base, int offset) const;

    // ---- Presentation ----
    void getCombatEffectName(int attackSoundType, String& out) const;
    void getAttackSoundName(int attackSoundType, String& out) const;
    String getCombatElementalEffect(int damageType) const;
    String getItemRarityColorCode(int rarity) const;
    int getItemRarityColorType(int rarity) const;
    String getMonsterRarityColorCode(int rarity) const;
    // The markup code that colours an item's name; entry (may be null) is the
    // item's database entry.
    String getItemColorCode(int rarity, int itemType, DatabaseEntry* entry) const;
    // The treaty's name in its colour, as a localization token.
    String getTreatyText(int treaty) const;
    // The treaty text, a blank line and the treaty's description (Peace,
    // NonAggressionPact, MutualProtectionPact and Alliance have one).
    String getTreatyDescription(int treaty) const;
    String getTradeRouteText(int route) const;
    // The route's coloured name, a blank line and its description with the
    // start value, maximum percent and increase per hour.
    String getTradeRouteDescription(int route) const;
    // "$$" quality "$$ " (when the variant has a quality), the item's "Name",
    // then " " and the Roman numeral of its "TechVersion" when positive.
    String getItemQualityName(DatabaseEntry* entry) const;

  private:
    const RulesWorldView* worldView = nullptr;
};
