#include "render/StandardResources.h"

#include "assets/ResourceManager.h"

namespace {

const char* const handleNames[StandardResources::Count] = {
    "SmallDefault", "Default", "LargeDefault", "VeryLargeDefault", "VeryLargeDefault2", "VeryLargeDefault3",
    "VeryLargeDefault4", "UIBlack", "White", "Circle", "X", "Plus", "Minus", "MissingTile", "EmptyTile",
    "GradiantWhite", "QuestAvailable", "QuestCompleted", "BetterItem", "BagOpen", "ItemOverlayCommon",
    "ItemOverlayRare", "ItemOverlayUnique", "ItemOverlayArtifact", "ItemOverlayLegendary",
    "DontMeetRequirements", "OutlineHorizontalSplitter", "Shadow", "ProjectedShadow",
    "ProjectedShadowTransparent", "OutlineCyan", "OutlineGreen", "OutlineWhite", "OutlineOrange", "OutlineBlue",
    "OutlineRed", "PlanetOutlineCyan", "PlanetOutlineGreen", "PlanetOutlineWhite", "PlanetOutlineOrange",
    "PlanetOutlineBlue", "PlanetOutlineRed", "StarbaseOutlineOrange", "StarbaseOutlineRed", "EffectGlowSet",
    "EffectGlowUnique", "EffectGlowArtifact", "EffectGlowLegendary", "LoadingScreen",
};

// The interface's texture numbers 1..22.
const StandardResources::Handle standardTextureKinds[] = {
    StandardResources::UIBlack,
    StandardResources::SmallDefault,
    StandardResources::Default,
    StandardResources::Circle,
    StandardResources::Shadow,
    StandardResources::X,
    StandardResources::Plus,
    StandardResources::Minus,
    StandardResources::MissingTile,
    StandardResources::EmptyTile,
    StandardResources::GradiantWhite,
    StandardResources::QuestAvailable,
    StandardResources::QuestCompleted,
    StandardResources::BetterItem,
    StandardResources::ItemOverlayCommon,
    StandardResources::ItemOverlayRare,
    StandardResources::ItemOverlayUnique,
    StandardResources::ItemOverlayArtifact,
    StandardResources::ItemOverlayLegendary,
    StandardResources::DontMeetRequirements,
    StandardResources::BagOpen,
    StandardResources::OutlineHorizontalSplitter,
};

} // namespace

const char* StandardResources::getName(Handle handle)
{
    const int index = static_cast<int>(handle);
    return index >= 0 && index < Count ? handleNames[index] : "";
}

ResourceHandle* StandardResources::getStandardTexture(int kind)
{
    const int count = static_cast<int>(sizeof(standardTextureKinds) / sizeof(standardTextureKinds[0]));
    if (kind < 1 || kind > count)
        return &handles[White];
    return &handles[standardTextureKinds[kind - 1]];
}

ResourceHandle* StandardResources::outline(int color, Handle cyan, Handle green, Handle white, Handle orange,
                                           Handle blue, Handle red)
{
    switch (color) {
    case 1:
        return &handles[red];
    case 2:
        return &handles[green];
    case 3:
        return &handles[blue];
    case 6:
        return &handles[orange];
    case 8:
        return &handles[cyan];
    default:
        return &handles[white];
    }
}

ResourceHandle* StandardResources::getOutlineTexture(int color, bool planet, bool starbase)
{
    if (starbase && !planet)
        return &handles[color == 1 ? StarbaseOutlineRed : StarbaseOutlineOrange];
    if (planet)
        return getPlanetOutlineTexture(color);
    return outline(color, OutlineCyan, OutlineGreen, OutlineWhite, OutlineOrange, OutlineBlue, OutlineRed);
}

ResourceHandle* StandardResources::getPlanetOutlineTexture(int color)
{
    return outline(color, PlanetOutlineCyan, PlanetOutlineGreen, PlanetOutlineWhite, PlanetOutlineOrange,
                   PlanetOutlineBlue, PlanetOutlineRed);
}

ResourceHandle* StandardResources::getGlowTexture(int quality)
{
    switch (quality) {
    case 5:
        return &handles[EffectGlowSet];
    case 6:
        return &handles[EffectGlowUnique];
    case 7:
        return &handles[EffectGlowArtifact];
    case 8:
        return &handles[EffectGlowLegendary];
    default:
        return &handles[OutlineWhite];
    }
}

Resource* StandardResources::getShader(const ResourceHandle& shader)
{
    if (shader.isEmpty() || !gResourceSystem)
        return nullptr;
    return gResourceSystem->getResource(shader);
}

void StandardResources::releaseAll()
{
    for (ResourceHandle& handle : handles)
        handle.clear();
}
