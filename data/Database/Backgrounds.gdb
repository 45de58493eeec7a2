// Definitions of space backgrounds that levels scatter behind the play area.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Size and distance are drawn from their ranges; a position is divided by the
// distance, so far elements crowd towards the middle and move less. MaxUses
// limits one level (0: no limit); Weight is the chance among the others.
// MaxOffset is "x y", the largest random shift of an element.

BackgroundStarfield
{
    Type            Background
    Texture         "Textures/Backgrounds/Starfield"
    MinSize         512
    MaxSize         768
    MaxUses         0
    Weight          10
    MinDist         4
    MaxDist         8
    RotationRandom  1
    MaxOffset       "64 64"
    ZoomFactor      1
}

BackgroundNebulaBlue
{
    Type            Background
    Texture         "Textures/Backgrounds/NebulaBlue"
    MinSize         900
    MaxSize         1400
    MaxUses         2
    Weight          3
    MinDist         3
    MaxDist         6
    RotationRandom  1
    MaxOffset       "128 128"
    ZoomFactor      0.8
}

BackgroundNebulaRed
{
    Type            Background
    Texture         "Textures/Backgrounds/NebulaRed"
    MinSize         900
    MaxSize         1400
    MaxUses         2
    Weight          2
    MinDist         3
    MaxDist         6
    RotationRandom  1
    MaxOffset       "128 128"
    ZoomFactor      0.8
}

BackgroundDistantGalaxy
{
    Type            Background
    Texture         "Textures/Backgrounds/Galaxy"
    MinSize         200
    MaxSize         400
    MaxUses         1
    Weight          1
    MinDist         8
    MaxDist         12
    Rotation        30
    MaxOffset       "32 32"
    ZoomFactor      0.5
}

BackgroundRingedPlanet
{
    Type            Background
    Texture         "Textures/Backgrounds/RingedPlanet"
    MinSize         300
    MaxSize         500
    MaxUses         1
    Weight          1
    MinDist         2
    MaxDist         3
    Rotation        -15
    MaxOffset       "48 24"
    ZoomFactor      1.2
}

BackgroundAsteroids
{
    Type            Background
    Texture         "Textures/Backgrounds/Asteroids"
    MinSize         256
    MaxSize         512
    MaxUses         3
    Weight          4
    MinDist         1.5
    MaxDist         2.5
    RotationRandom  1
    MaxOffset       "96 96"
    ZoomFactor      1
}
