// Status effects the combat rules hand out by name. What each one does is
// given by the status-effect definitions; here they only exist, so that a
// fight never names an effect the pack lacks.

// Damage over time: the part of a hit that keeps burning, freezing or
// poisoning, one per damage type.
StatusEffectBasicPhysical
{
    Type    StatusEffect
}

StatusEffectBasicFire
{
    Type    StatusEffect
}

StatusEffectBasicCold
{
    Type    StatusEffect
}

StatusEffectBasicPoison
{
    Type    StatusEffect
}

StatusEffectBasicLightning
{
    Type    StatusEffect
}

StatusEffectBasicMagic
{
    Type    StatusEffect
}

// Special hits.
StatusEffectDeepWound
{
    Type    StatusEffect
}

StatusEffectStunningBlow
{
    Type    StatusEffect
}

StatusEffectHamstring
{
    Type    StatusEffect
}

// Given to whoever breaks open a chest or a door.
StatusEffectSurprisePenalty
{
    Type    StatusEffect
}

// Every town NPC carries it for life from the moment it takes its place in
// town; it marks the NPC as one of the townsfolk.
EnhancementTownNpc
{
    Type    StatusEffect
}

// A ship below a quarter of its hull: the warning lights. One at a time,
// renewed while the ship stays low.
StatusEffectLowHealth
{
    Type        StatusEffect
    EffectType  OnlyOneKeepOldResetTime
    GroupName   LowHealth
    TotalTime   5
}

// A town NPC whose happiness reached "LocalHeroMinHappiness"; it goes when
// the happiness falls below it again.
StatusEffectLocalHero
{
    Type    StatusEffect
}
