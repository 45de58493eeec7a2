// The weather's tuning: how often fronts start, how strong, how long and how
// far they reach, and what they bring near their centres. Times in seconds,
// radii as fractions of a level's width, chances per front update (every
// frame) or per tornado attempt, scaled by the front's intensity.

Weather
{
    Type                        Info
    MinFrontStartTime           60
    MaxFrontStartTime           240
    MaxFronts                   4
    FrontChance                 0.5
    MinFrontIntensity           0.3
    MaxFrontIntensity           1
    MaxTotalIntensity           1
    MaxFrontWindSpeed           1
    MaxTotalWindSpeed           1.5
    MinFrontFadeUpTime          20
    MaxFrontFadeUpTime          60
    MinFrontTime                180
    MaxFrontTime                480
    MinFrontFadeDownTime        20
    MaxFrontFadeDownTime        60
    MinIntensityChange          -0.1
    MaxIntensityChange          0.1
    MinWindVelocityChange       -0.2
    MaxWindVelocityChange       0.2
    RandomChangeTime            15
    MinFrontSpeed               4
    MaxFrontSpeed               16
    MinFrontMinDistance         0.3
    MaxFrontMinDistance         0.6
    MinFrontMaxDistance         0.8
    MaxFrontMaxDistance         1.4
    BaseRealLightningChance     0.002
    LightningDamageMinPerLevel  1
    LightningDamageMaxPerLevel  3
    BaseTornadoChance           0.05
    TornadoTryTime              30
    TornadoTime                 20
    BasePuddleChance            0.001

    // What the player perceives. The sunlight falls to LowestSunlightMult
    // at full intensity; above each threshold its rain sound plays (the
    // sounds come with the game's sounds), a tier change fading over
    // RainSoundFadeTime. Every LightningCheckTime (+/- 10 %) a flash comes
    // with BaseLightningChance x intensity: one of the patterns, a letter
    // every twentieth of a second, "a" dark and "z" 25/26 of
    // MaxLightningIntensity; its thunder follows after (1 - intensity) x
    // MaxThunderTime seconds.
    LowestSunlightMult          0.45
    SoundLightRain              ""
    SoundMediumRain             ""
    SoundHardRain               ""
    SoundThunder                ""
    LightRainMinIntensity       0.1
    MediumRainMinIntensity      0.4
    HardRainMinIntensity        0.75
    RainSoundFadeTime           2
    LightningCheckTime          6
    BaseLightningChance         0.35
    MaxLightningIntensity       1
    LightningString             az
    LightningString             amzma
    LightningString             zzmaazm
    LightningString             mmaaz
    MaxThunderTime              6
}
