#pragma once
// The texture builds: the ".tga" images of the asset folders turned into
// the files the game loads, ".ctx" (block-compressed) or ".rtx" (raw mip
// chains), each rebuilt only when it is missing or older than its source;
// ".tga" images made back from ".ctx" files; and the four textures computed
// by formula (generateTextures).
//
// Built files go into the texture cache (the file system's writable asset
// folder, <user folder>/TextureCache), never into the shipped folders. Asset
// reads search the cache before the asset folder, so the next load of a
// texture takes its built file. Without a cache folder nothing is built.
//
// Main thread only; no GL. The resource manager's loaded textures stay as
// they are, except after reloadTextures.
#include "core/String.h"
#include "core/UserVarSystem.h"

class TextureBuilder {
  public:
    // compressionQualityLevel, the block compressor's effort.
    void bindUserVars();

    // Every ".rtx", then every ".tga", of the directory kind into a ".ctx".
    void buildCtxs(int directoryKind);
    // Every ".ctx", then every ".tga", of the directory kind into an ".rtx".
    void buildRtxs(int directoryKind);
    // A ".tga" for every ".ctx" of the assets that has none.
    void buildTgas();
    // buildCtxs for the assets and the expansion's, then every loaded ".ctx"
    // texture loaded again.
    void reloadTextures();
    // The four formula textures into the writable user folder.
    void generateTextures();
    // Start-up: buildCtxs (compressed) or buildRtxs for the assets and the
    // expansion's.
    void buildTextures(bool compressed);

    // True when the source is there and its target is missing or older, to
    // the second. The source is looked up in sourceKind (kind 0 searches the
    // cache first, as every asset read does), the target in targetKind.
    static bool isSourceNewer(const String& source, int sourceKind, const String& target, int targetKind);

  private:
    // Where files built from the directory kind go; -1 without a cache.
    static int outputKind(int directoryKind);
    // The folder a listed source of the kind really lies in: a file of the
    // expansion shows up in the assets' listing.
    static int sourceKindOf(const String& source, int directoryKind);
    int qualityLevel() const;

    UserVarRef compressionQualityLevel;
};
