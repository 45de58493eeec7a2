#pragma once
// The standard fonts, textures and shaders every part of the drawing uses
// (the white texture, the interface black, outlines, glows, the loading
// screen...), as 49 resource handles. They are loaded at start-up by their
// names; until then, and when one fails to load, a handle stays empty and
// what draws with it draws nothing.
#include "assets/Resource.h"

class Resource;

class StandardResources {
  public:
    enum Handle {
        // Fonts
        SmallDefault,
        Default,
        LargeDefault,
        VeryLargeDefault,
        VeryLargeDefault2,
        VeryLargeDefault3,
        VeryLargeDefault4,
        // Textures
        UIBlack,
        White,
        Circle,
        X,
        Plus,
        Minus,
        MissingTile,
        EmptyTile,
        GradiantWhite,
        QuestAvailable,
        QuestCompleted,
        BetterItem,
        BagOpen,
        ItemOverlayCommon,
        ItemOverlayRare,
        ItemOverlayUnique,
        ItemOverlayArtifact,
        ItemOverlayLegendary,
        DontMeetRequirements,
        OutlineHorizontalSplitter,
        Shadow,
        ProjectedShadow,
        // Shader
        ProjectedShadowTransparent,
        // Entity outlines
        OutlineCyan,
        OutlineGreen,
        OutlineWhite,
        OutlineOrange,
        OutlineBlue,
        OutlineRed,
        // Planet outlines
        PlanetOutlineCyan,
        PlanetOutlineGreen,
        PlanetOutlineWhite,
        PlanetOutlineOrange,
        PlanetOutlineBlue,
        PlanetOutlineRed,
        StarbaseOutlineOrange,
        StarbaseOutlineRed,
        // Glows
        EffectGlowSet,
        EffectGlowUnique,
        EffectGlowArtifact,
        EffectGlowLegendary,
        LoadingScreen,
        Count
    };

    // The resource's name: the font name, or what follows "TextureName" in
    // the database key of the others.
    static const char* getName(Handle handle);

    ResourceHandle& get(Handle handle) { return handles[handle]; }
    // By the interface's texture numbers (1 UIBlack, 2 SmallDefault,
    // 3 Default, 4 Circle ...); any other number gives White.
    ResourceHandle* getStandardTexture(int kind);
    // By colour number (0 White, 1 Red, 2 Green, 3 Blue, 6 Orange, 8 Cyan,
    // anything else White). A starbase that is no planet has its own two.
    ResourceHandle* getOutlineTexture(int color, bool planet, bool starbase);
    ResourceHandle* getPlanetOutlineTexture(int color);
    // By item quality: 5 set, 6 unique, 7 artifact, 8 legendary; anything
    // else the white outline.
    ResourceHandle* getGlowTexture(int quality);
    // The loaded resource of a shader handle; null for an empty one.
    static Resource* getShader(const ResourceHandle& shader);

    // Requests the seven standard fonts from the game rules' font list, then
    // every texture named by its "TextureName..." key of the game rules'
    // entry, in a fixed order; an absent or empty name leaves its handle
    // empty. Start-up and restart, once the game rules are read.
    void loadAll();

    // Every handle emptied (their references released).
    void releaseAll();

  private:
    ResourceHandle* outline(int color, Handle cyan, Handle green, Handle white, Handle orange, Handle blue,
                            Handle red);

    ResourceHandle handles[Count];
};
