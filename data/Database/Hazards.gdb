// Hazards: what makes a prop dangerous or reactive. An object names its
// hazards with repeated "Hazard" keys. The three DamageResponse keys pair up
// in order: the i-th type, destroy flag and spawned object make one
// response, so each response gives all three.
// SourceType and SourceStrength make the prop count as a source of that
// damage; the Spread keys let a prop copy itself onto a free spot nearby.

// Burning fuel: it creeps on to the next free cell now and then.
HazardBurningPatch
{
    Type                        Info
    SourceType                  Fire
    SourceStrength              3
    SpreadChance                0.35
    SpreadTime                  3
    SpreadFadeIn                0.5
    SpreadScaleIn               0.5
}

// A fuel barrel: fire sets it off, and when it is destroyed it bursts into
// a burning patch with a blast that shakes the screens nearby.
HazardFuelBarrel
{
    Type                        Info
    OnDeathSpawn                ObjectBurningPatch
    OnDeathSpawnEffect          Blast/blast.mdl
    OnDeathEarthquake           20
    SpawnFadeIn                 0.3
    SpawnScaleIn                0.3
    DamageResponseType          Fire
    DamageResponseDestroy       1
    DamageResponseSpawn         ObjectBurningPatch
    FadeTime                    0.5
}

// An ice crystal: cold shatters it into shards; it chills what stands near.
HazardIceCrystal
{
    Type                        Info
    SourceType                  Cold
    SourceStrength              2
    SpawnScaleIn                0.2
    DamageResponseType          Cold
    DamageResponseDestroy       1
    DamageResponseSpawn         ObjectIceShards
    FadeTime                    0.2
}
