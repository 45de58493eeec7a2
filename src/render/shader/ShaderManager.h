#pragma once
// The shader manager: reads every shader script of the "Shaders" folder at
// start-up into definitions, and makes Shader resources by name through the
// resource manager's "sdr" processor (no file is read for them: the name is
// looked up among the definitions).
//
// Threads: the main thread reads the scripts (at start-up and on
// reloadShaders); the loader thread builds shaders. Both hold the manager's
// lock while they touch the definitions or the id counter, and reloadShaders
// holds it while it unloads the built shaders, so a shader is never deleted
// while the loader builds a composite from it.
#include <atomic>
#include <memory>

#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/UserVarSystem.h"
#include "render/shader/ShaderDefinition.h"
#include "render/Systems.h"

class CriticalSection;
class Shader;

class ShaderManager {
  public:
    // Fills the enumerations' name tables.
    ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;
    ~ShaderManager();

    // Start-up, after the resource manager: the lock, the "sdr" processor,
    // the reloadShaders command, then the scripts.
    void init();
    // Reads every script of "Shaders" (asset and expansion folders and the
    // archives) in listing order; ids start from 0.
    void loadDefinitions();
    // Reads the scripts again, then rebuilds the shaders made from them and,
    // once those are loaded, the composites.
    void reloadShaders();

    // The first definition of that name, ignoring case; null when none.
    // The caller holds the lock.
    const ShaderDefinition* findDefinition(const String& name) const;
    int getDefinitionCount() const { return static_cast<int>(definitions.size()); }
    // In reading order; null outside the list.
    const ShaderDefinition* getDefinition(int index) const
    {
        return index >= 0 && index < getDefinitionCount() ? definitions[index].get() : nullptr;
    }

    // Points handle at the shader of name ("sdr" in place of its extension),
    // requested with usage (a TextureUsage); an empty name empties it.
    void loadShader(const String& name, ResourceHandle& handle, int usage) const;
    // The composite of the shaders in those resource slots: "BT 12 40 7.sdr".
    void requestBlendedShader(const Array<int>& shaderIndices, ResourceHandle& handle) const;
    // The bare names, with ".tga", of the definitions whose folder is folder.
    void getShaderNamesInFolder(const String& folder, Array<String>& list) const;
    // "tga" for uncompressed interface images, else "ctx" when compressed
    // textures are on and the graphics can upload them, else "rtx".
    String getTextureExtension(int usage) const;

    // The "sdr" processor: never null.
    Shader* createShader(const String& name, int usage);
    // The slot a composite needs loaded before it, or -1.
    int getDependency(const String& name, int usage) const;

    // The composite layers of a "BT" name: the slots that hold, or are to
    // hold, a shader, in name order. Any other index is left out, with an
    // error line when report is set.
    Array<int> getBlendedLayers(const String& name, bool report) const;

    bool useBetterLighting() const;
    // Between unloading the shaders and rebuilding the composites: a
    // composite built meanwhile may miss layers, and is built again.
    bool isReloading() const { return reloading.load(); }
    CriticalSection& getLock() const { return *lock; }

  private:
    // Gives out ids; the caller holds the lock.
    int takeNextId() { return nextId++; }

    Array<std::unique_ptr<ShaderDefinition>> definitions;
    int nextId = 0;
    CriticalSection* lock = nullptr;
    std::atomic<bool> reloading{false};
    UserVarRef betterLighting;
    UserVarRef compressedTextures;
};

void createShaderManager();
void destroyShaderManager();
