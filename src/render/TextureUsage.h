#pragma once
// The usage sent with every shader and texture request as the request kind:
// it shapes an implicit shader, picks the texture file's extension, and the
// three interface usages are never reduced by textureQuality.
enum class TextureUsage : int {
    Default = 0,
    LitSurface = 1,
    BlendedTile = 2,
    SphereLit = 3,
    AdditiveEffect = 4,
    TransparentEffect = 5,
    Interface = 6,
    InterfaceTiled = 7,
    InterfaceUncompressed = 8,
};
