/*
 * Keeps one table of resource handles, indexed by the Handle enum, and fills it from the lists
 * below. Loading turns each handle into a name, through the game rules' font list or a database
 * key built from the handle's own name, and requests the resource into its slot. The lookups then
 * translate interface numbers, colour numbers and item qualities into slots of that same table.
 * They return pointers into it rather than copies, so a caller sees a later load or release
 * through a pointer it already holds.
 */
#include "render/StandardResources.h"

#include "assets/ResourceManager.h"
#include "render/ShaderLoading.h"
#include "render/TextureUsage.h"
#include "rules/GameRules.h"

namespace {

// Indexed by Handle, so the order must match the enum exactly: a name inserted in the wrong place
// shifts the database keys of the ones after it. The array is sized by Count, so a missing name
// still compiles and leaves a null pointer at the end.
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

// The fonts by their entry in the game rules' font list, in load order.
const struct {
    // The slot in the handle table that receives the font.
    StandardResources::Handle handle;
    // The number passed to getFontName. It is unrelated to the enum order: Default is entry 1,
    // while SmallDefault, the first enum value, is entry 2.
    int fontEntry;
} standardFonts[] = {
    {StandardResources::SmallDefault, 2},      {StandardResources::Default, 1},
    {StandardResources::LargeDefault, 3},      {StandardResources::VeryLargeDefault, 4},
    {StandardResources::VeryLargeDefault2, 8}, {StandardResources::VeryLargeDefault3, 9},
    {StandardResources::VeryLargeDefault4, 10},
};

// The textures in load order, each with the usage it is loaded with.
const struct {
    // Names both the slot to fill and, through getName, the key to look up.
    StandardResources::Handle handle;
    // Handed to the shader loader as an int together with the name.
    TextureUsage usage;
} standardTextures[] = {
    {StandardResources::UIBlack, TextureUsage::Interface},
    {StandardResources::White, TextureUsage::Interface},
    {StandardResources::Circle, TextureUsage::Interface},
    {StandardResources::X, TextureUsage::Interface},
    {StandardResources::Plus, TextureUsage::Interface},
    {StandardResources::Minus, TextureUsage::Interface},
    {StandardResources::MissingTile, TextureUsage::Interface},
    {StandardResources::EmptyTile, TextureUsage::LitSurface},
    {StandardResources::GradiantWhite, TextureUsage::Interface},
    {StandardResources::QuestAvailable, TextureUsage::Interface},
    {StandardResources::QuestCompleted, TextureUsage::Interface},
    {StandardResources::BetterItem, TextureUsage::Interface},
    {StandardResources::BagOpen, TextureUsage::Interface},
    {StandardResources::DontMeetRequirements, TextureUsage::Interface},
    {StandardResources::OutlineHorizontalSplitter, TextureUsage::Interface},
    {StandardResources::ItemOverlayCommon, TextureUsage::Interface},
    {StandardResources::ItemOverlayRare, TextureUsage::Interface},
    {StandardResources::ItemOverlayUnique, TextureUsage::Interface},
    {StandardResources::ItemOverlayArtifact, TextureUsage::Interface},
    {StandardResources::ItemOverlayLegendary, TextureUsage::Interface},
    {StandardResources::Shadow, TextureUsage::TransparentEffect},
    {StandardResources::ProjectedShadow, TextureUsage::TransparentEffect},
    {StandardResources::ProjectedShadowTransparent, TextureUsage::TransparentEffect},
    {StandardResources::OutlineCyan, TextureUsage::TransparentEffect},
    {StandardResources::OutlineGreen, TextureUsage::TransparentEffect},
    {StandardResources::OutlineWhite, TextureUsage::TransparentEffect},
    {StandardResources::OutlineOrange, TextureUsage::TransparentEffect},
    {StandardResources::OutlineBlue, TextureUsage::TransparentEffect},
    {StandardResources::OutlineRed, TextureUsage::TransparentEffect},
    {StandardResources::PlanetOutlineCyan, TextureUsage::TransparentEffect},
    {StandardResources::PlanetOutlineGreen, TextureUsage::TransparentEffect},
    {StandardResources::PlanetOutlineWhite, TextureUsage::TransparentEffect},
    {StandardResources::PlanetOutlineOrange, TextureUsage::TransparentEffect},
    {StandardResources::PlanetOutlineBlue, TextureUsage::TransparentEffect},
    {StandardResources::PlanetOutlineRed, TextureUsage::TransparentEffect},
    {StandardResources::StarbaseOutlineOrange, TextureUsage::TransparentEffect},
    {StandardResources::StarbaseOutlineRed, TextureUsage::TransparentEffect},
    {StandardResources::EffectGlowSet, TextureUsage::TransparentEffect},
    {StandardResources::EffectGlowUnique, TextureUsage::TransparentEffect},
    {StandardResources::EffectGlowArtifact, TextureUsage::TransparentEffect},
    {StandardResources::EffectGlowLegendary, TextureUsage::TransparentEffect},
    {StandardResources::LoadingScreen, TextureUsage::Interface},
};

} // namespace

// Fills the slots in two passes, fonts first and then textures. It can run again on a filled
// table, since each pass writes to the same slots.
void StandardResources::loadAll()
{
    // Names come from the rules and resources from the resource system, so without either one
    // nothing is requested and the handles stay as they were.
    if (!gResourceSystem || !gGameRules)
        return;
    for (const auto& font : standardFonts)
        gResourceSystem->requestResource(gGameRules->getFontName(font.fontEntry), handles[font.handle], 0);
    // The key is "TextureName" plus the handle's name, so White is looked up as
    // "TextureNameWhite". ProjectedShadowTransparent skips the lookup and uses its own name
    // directly.
    for (const auto& texture : standardTextures) {
        // The one shader of the list with a fixed name.
        const String name = texture.handle == ProjectedShadowTransparent
                                ? String(getName(texture.handle))
                                : gGameRules->getEntryString(String("TextureName") + getName(texture.handle));
        if (name.empty()) {
            // On a repeated load the slot may still hold the resource of the previous run;
            // clearing it keeps a texture that no longer has a name from lingering.
            handles[texture.handle].clear();
            continue;
        }
        loadShaderResource(name, int(texture.usage), handles[texture.handle]);
    }
}

const char* StandardResources::getName(Handle handle)
{
    // Compared as an int so that values cast from outside the enum, negative ones included, are
    // caught. Count itself is also out of range and gives the empty string.
    const int index = static_cast<int>(handle);
    return index >= 0 && index < Count ? handleNames[index] : "";
}

// Never returns null. The numbers 2 and 3 lead to font handles, so the result is not necessarily a
// texture.
ResourceHandle* StandardResources::getStandardTexture(int kind)
{
    // Taken from the list itself, so an entry appended there becomes reachable without a change
    // here.
    const int count = static_cast<int>(sizeof(standardTextureKinds) / sizeof(standardTextureKinds[0]));
    if (kind < 1 || kind > count)
        return &handles[White];
    // Kinds start at 1 and the array at 0: kind 4 reads index 3, Circle, and kind 22 reads index
    // 21, OutlineHorizontalSplitter.
    return &handles[standardTextureKinds[kind - 1]];
}

// Shared colour mapping for the entity and planet sets; the caller supplies the six slots. All six
// parameters have the same type, so swapped arguments compile and simply show the wrong colour.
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
    // Covers 0 as well as the unassigned numbers such as 4, 5 and 7.
    default:
        return &handles[white];
    }
}

ResourceHandle* StandardResources::getOutlineTexture(int color, bool planet, bool starbase)
{
    // Starbases have only two outlines: colour 1 gives red and every other number orange, so
    // colour 2 is orange here but green for an ordinary entity.
    if (starbase && !planet)
        return &handles[color == 1 ? StarbaseOutlineRed : StarbaseOutlineOrange];
    // The planet flag wins when both flags are set, because the starbase test above excludes
    // planets.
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
    // Falls back to the plain entity outline, not a glow, so callers get a valid pointer for any
    // quality.
    default:
        return &handles[OutlineWhite];
    }
}

Resource* StandardResources::getShader(const ResourceHandle& shader)
{
    // Emptiness is tested before the lookup, so a slot whose load was skipped or that has been
    // released yields null without reaching the resource system.
    if (shader.isEmpty() || !gResourceSystem)
        return nullptr;
    return gResourceSystem->getResource(shader);
}

// Only the contents are cleared; the array stays, so pointers handed out earlier remain valid but
// refer to empty handles until loadAll fills them again.
void StandardResources::releaseAll()
{
    for (ResourceHandle& handle : handles)
        handle.clear();
}
