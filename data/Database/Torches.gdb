// Torches: lights standing in the world (ObjectType Torch). LightColor and
// LightFalloff give the light; every FlickerTime seconds it varies by
// FlickerIntensity, moves up to FlickerMaxDistance and goes out with
// FlickerOutChance. Every WeatherTime seconds rain of MaxRain (halved in a
// freezing season) or wind of MaxWind puts it out. Fire damage lights an
// EffectedByFire torch, cold puts out an EffectedByIce one; StartOffChance
// places it unlit. A Breakable torch dies from one point of damage, and
// with BreakLikeChest turns into that chest, broken, with its loot.

// A street lamp that rain puts out.
TorchLamp
{
    Type                        Object
    ObjectType                  Torch
    ModelName                   Torch/lamp.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    LightColor                  "1 0.8 0.5"
    LightFalloff                300
    FlickerTime                 0.2
    FlickerIntensity            0.05
    FlickerMaxDistance          2
    WeatherTime                 2
    MaxRain                     0.6
    MaxWind                     1.5
    EffectedByFire              1
    EffectedByIce               1
    StartOffChance              0.1
}

// A brazier: knocked over, it breaks like a crate and spills what it held.
TorchBrazier
{
    Base                        TorchLamp
    ModelName                   Torch/brazier.mdl
    LightColor                  "1 0.5 0.2"
    MaxRain                     1
    MaxWind                     2.5
    StartOffChance              0
    Breakable                   1
    BreakLikeChest              ChestCrate
}

// A red beacon light: steady, sealed against the weather.
TorchBeacon
{
    Type                        Object
    ObjectType                  Torch
    ModelName                   Torch/beacon.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    LightColor                  "1 0.1 0.1"
    LightFalloff                400
    Lensflare                   Effects/beacon.flr
}
