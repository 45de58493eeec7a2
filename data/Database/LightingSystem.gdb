// The client's lighting: how far lights reach, how models are lit from the
// six sides of their sphere, and how a star's light is spread out.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
LightingSystem
{
    Type                        Info

    // A light is at full colour within its radius × falloffMinMultiplier
    // and, with linearFalloff, fades to nothing at falloffMaxMultiplier
    // times that (without it, it dims with the distance and never ends).
    linearFalloff               1
    falloffMinMultiplier        12
    falloffMaxMultiplier        3

    // Models: each side takes Direct × how squarely it faces a light, and
    // every side Ambient of each light that reaches it. Without 3D lighting
    // the top is Top × the four sides' sum and the bottom Bottom × the top.
    TopSphereColorMult          0.3
    BottomSphereColorMult       0.5
    AmbientSphereColorMult      0.35
    DirectSphereColorMult       0.8

    // A star is three lights: 1 - 2 × Mult of its colour at its place and
    // Mult each at ± Distance on every axis, so its light falls off softly.
    StarLightSmoothingDistance  40
    StarLightSmoothingMult      0.25
}
