// A status effect's description: duration, its own text, then (when it has
// none or the details are switched on) one line per thing it does, as
// localization tokens the text renderer translates.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/Time.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "shared/items/ItemBase.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

using Loc = LocalizationSystem;

// One place for the formatting arguments, so that all times in a description look alike.
String timeText(float seconds)
{
    return formatSeconds(seconds, false, 0.05f, 0.0f);
}

// A signed bonus as the change of a multiplier: +0.25 stays, -0.2 is the
// loss of dividing by 1.2.
float bonusOf(float x)
{
    // For negative x the divisor is above 1, so there is no division by zero and the loss never
    // reaches 100%: -0.2 gives 1 / 1.2 - 1, about -0.167, and -1 gives -0.5.
    return x >= 0.0f ? x : 1.0f / (1.0f - x) - 1.0f;
}

float inflate(float value, float rate)
{
    // The factor is always positive, so the sign of the value survives and damage stays damage. A
    // value of 10 becomes 15 at a rate of 0.5 and about 6.7 at -0.5.
    return rate >= 0.0f ? value * (1.0f + rate) : value / (1.0f - rate);
}

String localizedWord(const String& key)
{
    // Wraps a bare word as a token, so Rage becomes $$Rage$$. Text that already contains the marks
    // is left alone, since wrapping it again would break the token.
    return key.findFirst("$$") >= 0 ? key : String("$$" + key + "$$");
}

// Values of the effect at the viewer's level: its own, plus (level - 1) x
// the per-level effect's when one is given and the level is above 1.
class LevelledValues {
  public:
    // The per-level effect is dropped at level 1 and below, so the accessors need to test only the
    // pointer. Inside the parentheses the names mean the parameters, not the members. The object
    // keeps a reference and a pointer, so both effects must outlive it.
    LevelledValues(const StatusEffectBase& own, const StatusEffectBase* perLevel, int level)
        : own(own), perLevel(level > 1 ? perLevel : nullptr), steps(static_cast<float>(level - 1))
    {
    }

    float at(float StatusEffectBase::*member) const
    {
        // The member operators bind tighter than the multiplication, so the member is fetched
        // first. A total time of 10 with 2 per level at level 4 gives 10 + 3 * 2 = 16.
        return perLevel ? own.*member + steps * perLevel->*member : own.*member;
    }
    int at(int StatusEffectBase::*member) const
    {
        return perLevel ? own.*member + static_cast<int>(steps) * perLevel->*member : own.*member;
    }
    // Serves the int and the float arrays alike: the steps are cast to the element type, so whole
    // numbers are never routed through a float sum. The index is not checked.
    template <class T, size_t N> T at(T (StatusEffectBase::*member)[N], int index) const
    {
        const T value = (own.*member)[index];
        return perLevel ? value + static_cast<T>(steps) * (perLevel->*member)[index] : value;
    }
    // Gives only the growth, without the effect's own value, for callers that have to convert the
    // stored number first, as the statistic multipliers do.
    float atSteps(float perLevelValue) const { return perLevel ? steps * perLevelValue : 0.0f; }
    // Needs its own accessor because the statistics sit in a container read through get(), which a
    // pointer to an array member cannot reach.
    int statChange(int stat) const
    {
        const int value = own.statChange.get(stat);
        return perLevel ? value + static_cast<int>(steps) * perLevel->statChange.get(stat) : value;
    }
    // Null at level 1 and below even if the caller supplied a per-level effect.
    const StatusEffectBase* perLevelEffect() const { return perLevel; }

  private:
    const StatusEffectBase& own;
    const StatusEffectBase* perLevel;
    float steps;
};

// Regeneration and draining lines of the per-tick percentages.
void appendPercentPerSecond(String& out, float percent, float tick, const char* gainKey, const char* drainKey)
{
    // Dividing by the tick requires it to be above zero; without a tick there is no rate to show.
    // The percentage is a fraction per tick, so 0.02 every 2 seconds reads 1.0% per second.
    if (percent == 0.0f || tick <= 0.0f)
        return;
    // The sign picks the wording, so a drain is printed as a positive amount under the drain key.
    if (percent > 0.0f)
        out += Loc::makeKey(gainKey, "%.1f%%", static_cast<double>(percent * 100.0f / tick));
    else
        out += Loc::makeKey(drainKey, "%.1f%%", static_cast<double>(-percent * 100.0f / tick));
    out += "\n";
}

} // namespace

String StatusEffectBase::getDescription(const CharacterClass* characterClass) const
{
    // Level 1 without a per-level effect takes the members as they stand. They already include the
    // growth for the level given to setup, so passing a per-level effect as well would count it
    // twice.
    return buildDescription(nullptr, 1, 0, characterClass, nullptr);
}

// Appends one line per property that is set, taking the levelled numbers from v. The effects are
// left untouched; class, item and per-level effect may each be null. An aura calls this again for
// the effect it hands out.
String StatusEffectBase::buildDescription(const StatusEffectBase* perLevel, int atLevel, int enemyLevel,
                                          const CharacterClass* characterClass, const ItemBase* item) const
{
    const LevelledValues v(*this, perLevel, atLevel);
    // The class's own word for power replaces the general one in the lines below; without a class,
    // or with an empty name, the general token is used.
    const String power = characterClass && !characterClass->powerName.empty()
                             ? localizedWord(characterClass->powerName)
                             : "$$Power$$";
    String out;

    // Duration.
    float duration = v.at(&StatusEffectBase::totalTime);
    if (duration > 0.0f && !forever) {
        const float strengthAtLevel = v.at(&StatusEffectBase::strengthTime);
        // This changes duration itself and not just the text, so the tick count and totals further
        // down follow it. At a multiplier of 0.5, 12 seconds become 6, and healing is summed over
        // those 6.
        if (strengthAtLevel > 0.0f)
            duration *= getStrengthMultiplier(strengthAtLevel, enemyLevel);
        out += formatString("$$Duration$$: %s", timeText(duration).c_str());
        if (strengthAtLevel > 0.0f)
            out += " (" + Loc::makeKey("LevelXEnemy", "%d", enemyLevel) + ")";
        out += "\n";
        // Only a running effect with time on its timer gets this line, and only within the
        // duration part, so an unending effect shows neither.
        const float left = getTimeLeft();
        if (left > 0.0f)
            out += formatString("$$TimeLeft$$: %s\n", timeText(left).c_str());
    }
    if (!description.empty())
        out += description + "\n";
    // An effect without text of its own always lists its details, since it would otherwise say
    // little more than its duration. The rules pointer is tested first because it may be null.
    const bool details = description.empty() || (gGameRules && gGameRules->showStatusEffectDetails);
    if (!details)
        return out;

    if (itemDamageChance > 0.0f)
        out += "$$DamagesItems$$\n";
    if (itemHealChance > 0.0f)
        out += "$$HealsItems$$\n";

    // Statistics.
    for (int s = 0; s < StatNum; ++s) {
        const String statName = characterStatNumToName(s, true);
        const int k = v.statChange(s);
        if (k != 0) {
            // The start and end calls enclose exactly one statistic's line and depend on the same
            // item test, so a change to one has to be made to the other.
            if (item)
                item->appendHighlightStart(s, out, ItemBase::HighlightStat);
            // The stored number means different things by statistic. The three chance and money
            // statistics are percentages, so 25 reads +25%; the three regenerations are in
            // hundredths, so 150 reads +1.5; the others are printed as they are.
            if (s == StatExtraMoney || s == StatItemsChance || s == StatMagicChance)
                out += formatString("%+d%% %s\n", k, statName.c_str());
            else if (s == StatHealthRegen || s == StatShieldsRegen || s == StatArmorRegen)
                out += formatString("%+.1f %s\n", static_cast<double>(k) / 100.0, statName.c_str());
            else
                out += formatString("%+d %s\n", k, statName.c_str());
            if (item)
                item->appendHighlightEnd(s, out, ItemBase::HighlightStat);
        }
        const int mult = statMult.get(s);
        if (mult != 0) {
            // Multipliers are stored in thousandths, so both parts are divided before they are
            // added. With 100 here, 50 per level and level 3, m is 0.1 + 2 * 0.05 = 0.2, shown as
            // +20%, while a total of -0.2 shows as -17%.
            float m = static_cast<float>(mult) / 1000.0f;
            if (const StatusEffectBase* per = v.perLevelEffect())
                if (per->statMult.get(s) != 0)
                    m += v.atSteps(static_cast<float>(per->statMult.get(s)) / 1000.0f);
            out += formatString("%+.0f%% %s\n", static_cast<double>(bonusOf(m) * 100.0f), statName.c_str());
        }
    }

    // Dynamic statistics.
    for (int d = 0; d < DynamicCharacterStatCount; ++d) {
        const String statName = dynamicCharacterStatNumToName(d, true);
        // The effect's own value decides whether the line appears; the level only changes the
        // number in it.
        if (dynamicStatChange[d] != 0.0f) {
            const float value = v.at(&StatusEffectBase::dynamicStatChange, d);
            // Population growth is already a percentage, while skill damage is a fraction and is
            // multiplied by 100, so 0.15 reads +15.00%. The rest are worded as a chance through a
            // token.
            if (d == DynamicCharacterStatPopulationGrowth)
                out += formatString("%+.2f%% %s", static_cast<double>(value), statName.c_str());
            else if (d == DynamicCharacterStatSkillDamage)
                out += formatString("%+.2f%% %s", static_cast<double>(value * 100.0f), statName.c_str());
            else
                out += Loc::makeKey("XChanceOfDynamicStat", "%.1f%% %s", static_cast<double>(value),
                                    statName.c_str());
            out += "\n";
        }
        if (dynamicStatMult[d] != 0.0f) {
            // With a class at hand, the power gain line uses that class's word for power in place
            // of the general statistic name.
            const String multName = d == DynamicCharacterStatPowerGainMult && characterClass
                                        ? String(power + " $$Gain$$")
                                        : statName;
            float bonus = bonusOf(v.at(&StatusEffectBase::dynamicStatMult, d)) * 100.0f;
            // The sign is turned for this statistic after the conversion, so a stored 0.25 is
            // shown as -25%. Turning it before bonusOf would give -20% instead.
            if (d == DynamicCharacterStatEscapeNotice)
                bonus = -bonus;
            out += formatString("%+.0f%% %s\n", static_cast<double>(bonus), multName.c_str());
        }
        if (defendingDynamicStatChange[d] > 0.0f)
            out += Loc::makeKey("XChanceOfDynamicStat", "%.1f%% %s",
                                static_cast<double>(v.at(&StatusEffectBase::defendingDynamicStatChange, d)),
                                statName.c_str()) +
                   "\n";
        if (defendingDynamicStatMult[d] != 0.0f)
            out += formatString(
                "%+.0f%% %s\n",
                static_cast<double>(bonusOf(v.at(&StatusEffectBase::defendingDynamicStatMult, d)) * 100.0f),
                statName.c_str());
    }

    // Health over time.
    const float tick = v.at(&StatusEffectBase::tickTime);
    // Only whole ticks count: 10 seconds with a tick every 3 give 3 ticks. Without a tick the
    // count is 0, which also avoids the division. The duration used already includes the strength
    // multiplier.
    const float ticks = tick > 0.0f ? std::floor(duration / tick) : 0.0f;
    // Both parts are brought to the level before they are combined. At level 3, a change of -10
    // with -5 per level is -20, a rate of 0.1 with 0.05 per level is 0.2, and the result is -24
    // per tick.
    const float health =
        inflate(v.at(&StatusEffectBase::healthChange), v.at(&StatusEffectBase::healthChangeInflation));
    // Damage is given per tick with its minus sign removed, as the wording already says damage.
    // The type is named only when it is not physical.
    if (health < 0.0f) {
        if (damageType != DamageTypePhysical)
            out += Loc::makeKey("XDamageEveryYTypeZ", "%.1f %s $$%s$$", static_cast<double>(-health),
                                timeText(tick).c_str(), damageTypeNumToName(damageType).c_str());
        else
            out += Loc::makeKey("XDamageEveryY", "%.1f %s", static_cast<double>(-health),
                                timeText(tick).c_str());
        out += "\n";
    } else if (health > 0.0f) {
        // An unending effect has no total, so the plain amount is shown. Otherwise the ticks are
        // summed: 5 health in 3 ticks over 10 seconds reads +15.0.
        if (forever)
            out += Loc::makeKey("XHealthEachSecond", "+%.1f", static_cast<double>(health));
        else
            out += Loc::makeKey("XHealthOverY", "+%.1f %s", static_cast<double>(ticks * health),
                                timeText(duration).c_str());
        out += "\n";
    }
    const float healthPercent = v.at(&StatusEffectBase::healthChangePercent);
    // A fraction of health per tick, turned into a percentage per second: 0.01 every 2 seconds
    // gives 0.5%. The tick has to be above zero for the division.
    if (healthPercent != 0.0f && tick > 0.0f) {
        const float perSecond = healthPercent * 100.0f / tick;
        if (healthPercent > 0.0f)
            out +=
                Loc::makeKey("RegeneratesXHealthPerSecond", "%.1f%%", static_cast<double>(perSecond)) + "\n";
        else
            out += formatString("%.1f%% $$DamagePerSecond$$\n", static_cast<double>(perSecond));
    }
    const float armorPercent = v.at(&StatusEffectBase::armorPlatingChangePercent);
    if (armorPercent > 0.0f && tick > 0.0f)
        out += Loc::makeKey("RegeneratesArmorPlatingPerSecond", "%.1f%%",
                            static_cast<double>(armorPercent * 100.0f / tick)) +
               "\n";
    const float steal = v.at(&StatusEffectBase::lifeSteal);
    // The member is a fraction, because the reader divided the entry's percentage by 100; this
    // turns 0.05 back into 5%.
    if (steal > 0.0f)
        out += formatString("%.0f%% $$LifeStolenPerHit$$\n", static_cast<double>(steal * 100.0f));

    // Power, shields and stamina.
    const float powerAtLevel = v.at(&StatusEffectBase::powerChange);
    // As with health, a limited effect shows the sum over its whole ticks, so 4 power in 3 ticks
    // reads 12.0, and an unending one shows the amount of a single tick. Negative amounts keep
    // their sign.
    if (powerAtLevel != 0.0f) {
        if (forever)
            out += Loc::makeKey("XPowerEveryY", "%.1f %s %s", static_cast<double>(powerAtLevel),
                                power.c_str(), timeText(tickTime).c_str());
        else
            out += Loc::makeKey("XPowerOverY", "%.1f %s %s", static_cast<double>(powerAtLevel * ticks),
                                power.c_str(), timeText(duration).c_str());
        out += "\n";
    }
    appendPercentPerSecond(out, v.at(&StatusEffectBase::powerChangePercent), tick,
                           "RegeneratesPowerPerSecond", "DrainsPowerPerSecond");
    appendPercentPerSecond(out, v.at(&StatusEffectBase::shieldsChangePercent), tick,
                           "RegeneratesShieldsPerSecond", "DrainsShieldsPerSecond");
    const float stamina = v.at(&StatusEffectBase::staminaChange);
    if (stamina != 0.0f)
        out += Loc::makeKey("XStaminaOverY", "%.1f %s", static_cast<double>(stamina * ticks),
                            timeText(duration).c_str()) +
               "\n";

    // Hits.
    const int leech = v.at(&StatusEffectBase::powerLeechPerHit);
    if (leech != 0)
        out += Loc::makeKey("LeachesXPowerPerHit", "%d %s", leech, power.c_str()) + "\n";
    const int onHit = v.at(&StatusEffectBase::damageOnHit);
    if (onHit != 0)
        out += Loc::makeKey("CausesXDamageEachTimeHit", "%d", onHit) + "\n";
    const float onHitPercent = v.at(&StatusEffectBase::damageOnHitPercent);
    if (onHitPercent > 0.0f)
        out += Loc::makeKey("CausesXPercentDamageEachTimeHit", "%.0f%%",
                            static_cast<double>(onHitPercent * 100.0f)) +
               "\n";
    if (powerBurnPerHitPercent > 0.0f)
        out += Loc::makeKey("BurnsXPowerEachSuccessfulHit", "%.0f%%",
                            static_cast<double>(powerBurnPerHitPercent * 100.0f)) +
               "\n";
    if (staminaBurnPerHitPercent > 0.0f)
        out += Loc::makeKey("BurnsXStaminaEachSuccessfulHit", "%.0f%%",
                            static_cast<double>(staminaBurnPerHitPercent * 100.0f)) +
               "\n";

    // Damage.
    for (int t = 0; t < DamageTypeCount; ++t) {
        // A damage type is skipped only when neither end of its range is positive, so a range from
        // 0 to 10 is still listed. Both ends go into one token as separate values.
        if (extraMinDamagePercent[t] <= 0 && extraMaxDamagePercent[t] <= 0)
            continue;
        out +=
            Loc::makeKey("SkillXToYDamageType", "+%d %d%% $$%s$$",
                         v.at(&StatusEffectBase::extraMinDamagePercent, t),
                         v.at(&StatusEffectBase::extraMaxDamagePercent, t), damageTypeNumToName(t).c_str()) +
            "\n";
    }
    if (extraMinDamagePercentElemental > 0 || extraMaxDamagePercentElemental > 0)
        out += Loc::makeKey("XToYRandomElementalDamage", "+%d %d%%",
                            v.at(&StatusEffectBase::extraMinDamagePercentElemental),
                            v.at(&StatusEffectBase::extraMaxDamagePercentElemental)) +
               "\n";
    // The multipliers pass through bonusOf like those of the statistics: 0.5 reads +50%, and -0.5
    // reads -33%, the loss of dividing by 1.5.
    for (int t = 0; t < DamageTypeCount; ++t)
        if (damageMult[t] != 0.0f)
            out += formatString("%+.0f%% $$%s$$ $$damage$$\n",
                                static_cast<double>(bonusOf(v.at(&StatusEffectBase::damageMult, t)) * 100.0f),
                                damageTypeNumToName(t).c_str());
    const int absorb = v.at(&StatusEffectBase::absorbDamage);
    if (absorb != 0)
        out += Loc::makeKey("AbsorbsUpToXDamage", "%d", absorb) + "\n";
    if (absorbAllDamage)
        out += "$$AbsorbsAllDamage$$\n";

    // Restrictions and conditions.
    if (isStun()) {
        out += "$$FreezesTarget$$\n";
    } else {
        if (cantUseSpells)
            out += "$$PreventsUsingSpells$$\n";
        if (cantUseSkills)
            out += "$$PreventsUsingSkills$$\n";
        if (cantMove)
            out += "$$PreventsMovement$$\n";
    }
    if (cantFightNpcs)
        out += "$$PreventsNpcFights$$\n";
    if (damageBreaks)
        out += "$$AnyDamageBreaksEffect$$\n";
    if (mustFocus)
        out += "$$MustFocusToKeepEffect$$\n";
    if (mustPartiallyFocus)
        out += "$$AttackingOrSkillDisruptsEffect$$\n";
    // Unpacks the mask built by readEntityStates, where bit n stands for state n. The shift is
    // defined only for states below 32. All names found share one line.
    if (entityStates != 0) {
        out += "$$Causes$$:";
        for (int state = 0; state < EntityStateCount; ++state)
            if (entityStates & (1u << state))
                out += " " + entityStateNumToName(state, true);
        out += "\n";
    }
    if (onlyWhenRaiding)
        out += "$$OnlyActiveWhenRaiding$$\n";

    // The effect an aura hands out, described in full.
    if (auraEffect) {
        // The distance is stored in units of a sixteenth of a foot, so 160 reads 10. A distance of
        // zero leaves the range line out.
        if (auraDistance > 0.0f)
            out +=
                Loc::makeKey("AuraRangeInFeet", "%.0f", static_cast<double>(auraDistance * 0.0625f)) + "\n";
        // The inner effect holds level 1 values, so the level is applied here through its own
        // per-level effect. No item is passed, so its lines get no highlights. The recursion ends
        // because readAura stops building inner effects at its nesting limit.
        out += auraEffect->buildDescription(auraEffectPerLevel.get(), atLevel, enemyLevel, characterClass,
                                            nullptr);
    }
    return out;
}
