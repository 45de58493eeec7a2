// Shots in flight. ProjectileType picks the motion: Normal flies to its
// target, Ring grows where it stands, Beam joins two entities, Lob arcs to
// where it lands, Straight flies along its facing, StraightLob arcs to a
// point ahead, MovingRing flies and hits around itself on the way.
// Speed is in world units a second; Life in seconds.
//
// The monsters' ranged attacks take the damage of the attack that fires
// them; the trap versions below roll their own (DamageFromSelf), because a
// trap has no weapon.

// A homing missile: it turns after its target and can be shot down.
ProjMissile
{
    Type                        Projectile
    ProjectileType              Normal
    ModelName                   Projectiles/missile.mdl
    Speed                       40
    Life                        4
    TurnSpeed                   240
    RemoveIfNoEnemy             1
    UseDirectionToTarget        1
    HealthBase                  2
    HealthPerLevel              0.5
    Explosion                   Effects/hit.mdl
    LightIntensity              0.4
    LightColor                  Orange
}

// A shock ring: it spreads from where it is set off and weakens with range.
ProjShockRing
{
    Type                        Projectile
    ProjectileType              Ring
    ModelName                   Projectiles/shockRing.mdl
    Speed                       20
    Life                        1
    StartDistance               1
    FullDamageRange             6
    MaxRangeDamageMult          0.5
    Earthquake                  8
}

// A chaining beam: it strikes at once and jumps twice to victims nearby.
ProjChainBeam
{
    Type                        Projectile
    ProjectileType              Beam
    ModelName                   Projectiles/beam.mdl
    Life                        0.6
    MaxChains                   3
    ChainTime                   0.2
    ChainDistance               16
    SourceTag                   muzzle
    DestTag                     origin
    LightIntensity              0.6
    LightColor                  White
}

// A lobbed shell: it arcs over what stands between and bursts where it lands.
ProjShell
{
    Type                        Projectile
    ProjectileType              Lob
    ModelName                   Projectiles/shell.mdl
    Speed                       25
    LobSpeed                    8
    Explosion                   Blast/blast.mdl
    Earthquake                  5
}

// A siege shell: besiegers lob it into the town from afar; it bursts over a
// wide area where it lands.
ProjSiege
{
    Type                        Projectile
    ProjectileType              Lob
    ModelName                   Projectiles/shell.mdl
    Speed                       30
    LobSpeed                    10
    Explosion                   Blast/blast.mdl
    Earthquake                  8
}

// A straight bolt: fast, and it stops at the first thing it touches.
ProjBolt
{
    Type                        Projectile
    ProjectileType              Straight
    ModelName                   Projectiles/bolt.mdl
    Speed                       50
    Life                        1.5
    TouchDistance               1.5
    Explosion                   Effects/hit.mdl
}

// A moving ring of plasma: it drifts ahead, burning what it passes over.
ProjPlasmaRing
{
    Type                        Projectile
    ProjectileType              MovingRing
    ModelName                   Projectiles/shockRing.mdl
    Scale                       0.6
    Speed                       8
    Life                        3
    StartDistance               3
    ConstantDamage              1
    DamageTime                  0.5
    DirectionChangeChance       0.02
    ConstantDamageExplosion     Effects/element_fire.mdl
}

// ---- Fired by traps ----

ProjTrapMissile
{
    Base                        ProjMissile
    DamageFromSelf              1
    MinDamageBase               4
    MaxDamageBase               7
    MinDamagePerLevel           1
    MaxDamagePerLevel           1.5
    DamageType                  Fire
}

ProjTrapShockRing
{
    Base                        ProjShockRing
    DamageFromSelf              1
    MinDamageBase               3
    MaxDamageBase               6
    MinDamagePerLevel           0.8
    MaxDamagePerLevel           1.2
    DamageType                  Lightning
}

ProjTrapChainBeam
{
    Base                        ProjChainBeam
    SourceTag                   top
    DamageFromSelf              1
    MinDamageBase               3
    MaxDamageBase               5
    MinDamagePerLevel           0.6
    MaxDamagePerLevel           1
    DamageType                  Lightning
}

ProjTrapShell
{
    Base                        ProjShell
    DamageFromSelf              1
    MinDamageBase               5
    MaxDamageBase               9
    MinDamagePerLevel           1
    MaxDamagePerLevel           2
}

ProjTrapBolt
{
    Base                        ProjBolt
    DamageFromSelf              1
    MinDamageBase               3
    MaxDamageBase               6
    MinDamagePerLevel           0.7
    MaxDamagePerLevel           1.2
}

ProjTrapGasRing
{
    Base                        ProjPlasmaRing
    DamageFromSelf              1
    MinDamageBase               4
    MaxDamageBase               6
    MinDamagePerLevel           0.8
    MaxDamagePerLevel           1
    DamageType                  Poison
    ConstantDamageExplosion     Effects/element_poison.mdl
}

// ---- The weather's ----

// The bolt of a lightning strike, drawn from the cloud to the strike point;
// the strike's own damage comes with it, not through the bolt.
ProjWeatherLightningBolt
{
    Type                        Projectile
    ProjectileType              Beam
    ModelName                   Projectiles/lightningBolt.mdl
    Life                        0.5
    SourceTag                   origin
    DestTag                     origin
    LightIntensity              1
    LightColor                  White
}

// A tornado's whirl: it wanders and hurts everything it sweeps over; the
// weather sets its life.
ProjTornadoNatural
{
    Type                        Projectile
    ProjectileType              MovingRing
    ModelName                   Projectiles/tornado.mdl
    Scale                       3
    Speed                       6
    Life                        20
    StartDistance               6
    ConstantDamage              1
    DamageTime                  0.5
    HitsEverything              1
    DirectionChangeChance       0.1
}
