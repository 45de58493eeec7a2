/*
 * Turns the shader scripts into definitions and answers requests for shaders by name through the
 * resource system. A request goes from loadShader, which gives the name the "sdr" extension, to
 * the resource system, which calls back createShader; the new shader then fills itself from its
 * name. A composite is named after the resource slots of its layers, so getDependency can tell
 * which layer has to be loaded first. Parsing, building and the id counter share one lock. init
 * has to run before requests, since it registers the callbacks and reads the scripts.
 */
#include "render/shader/ShaderManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/Tokenizer.h"
#include "platform/GraphicsSystem.h"
#include "render/TextureUsage.h"
#include "render/shader/Shader.h"

namespace {

// Enters the lock for the length of a scope, so an early return or continue still leaves it.
// Copying is barred because a second copy would leave the lock twice.
class Hold {
  public:
    explicit Hold(CriticalSection& lock) : lock(lock) { lock.enter(); }
    ~Hold() { lock.leave(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    CriticalSection& lock;
};

// Backslashes count as slashes.
String withSlashes(String path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The folder part of a definition name: before its last slash.
String folderOf(const String& name)
{
    const String path = withSlashes(name);
    const size_t slash = path.rfind('/');
    return slash == String::npos ? String() : String(path.substr(0, slash));
}

// Cuts at the last slash of either kind: "tiles\\stone" and "tiles/stone" both give "stone", and a
// name without a slash comes back whole.
String fileOf(const String& name)
{
    const size_t slash = name.find_last_of("/\\");
    return slash == String::npos ? name : String(name.substr(slash + 1));
}

} // namespace

void createShaderManager()
{
    if (!gShaderManager)
        gShaderManager = new ShaderManager;
}

void destroyShaderManager()
{
    delete gShaderManager;
    gShaderManager = nullptr;
}

ShaderManager::ShaderManager()
{
    // Made here rather than at init, so no caller ever finds it missing.
    lock = CriticalSection::create();
}

ShaderManager::~ShaderManager()
{
    definitions.clear();
    delete lock;
}

void ShaderManager::init()
{
    // The variables are set up before the scripts are read, because loadDefinitions asks
    // useBetterLighting for the colour modes it stores.
    betterLighting.setup("r_betterLighting", "0");
    compressedTextures.setup("compressedTextures", "1");
    if (gResourceSystem) {
        // The callbacks keep this pointer, so they can be used only while the manager lives. The
        // file contents they are handed are ignored.
        gResourceSystem->registerFileProcessor(
            "sdr",
            [this](const String& name, unsigned char*, int, int usage) -> Resource* {
                return createShader(name, usage);
            },
            nullptr, MemoryGraphics, false, String(), false,
            [this](const String& name, int usage) { return getDependency(name, usage); });
    }
    if (gCommandSystem)
        gCommandSystem->registerCommand(
            "reloadShaders", [this](const CommandArgs&) { reloadShaders(); }, "", "", "Reloads the shader files");
    loadDefinitions();
}

// Appends to the list without clearing it, so a reload has to empty it first. The lighting setting
// is read once here and goes into the stored colour modes; a later change reaches them only when
// the scripts are read again.
void ShaderManager::loadDefinitions()
{
    std::vector<String> files;
    if (gFileSystem)
        gFileSystem->findFiles("Shaders", "sdr", files, DirAsset);
    Hold hold(*lock);
    // Definitions take the first ids, and shaders without a definition carry on from there through
    // takeNextId.
    nextId = 0;
    const bool better = useBetterLighting();
    for (const String& file : files) {
        unsigned char* buffer = nullptr;
        int length = 0;
        if (!gFileSystem->readWholeFile("Shaders/" + file, buffer, length) || !buffer)
            continue;
        Tokenizer tokenizer;
        tokenizer.setBuffer(buffer, length, false);
        readShaderScript(tokenizer, definitions, nextId, better);
        delete[] buffer;
    }
}

void ShaderManager::reloadShaders()
{
    {
        // Clearing and reading share one hold, so the loader never finds the list half filled.
        // loadDefinitions enters the lock again, which needs a lock its owner may re-enter.
        Hold hold(*lock);
        definitions.clear();
        loadDefinitions();
    }
    if (!gResourceSystem)
        return;
    // Under the lock, so no composite is being built from a shader this deletes.
    {
        Hold hold(*lock);
        reloading = true;
        // The last argument picks the subtype given by Shader::getSubType: 0 for plain shaders, 1
        // for composites. The hold ends before the wait below, since createShader needs the lock
        // on the loader thread and the queue could not empty otherwise.
        gResourceSystem->reloadExtension("sdr", true, 0);
    }
    // The composites are built from the rebuilt shaders.
    gResourceSystem->waitForEmptyLoadQueue();
    Hold hold(*lock);
    gResourceSystem->reloadExtension("sdr", true, 1);
    reloading = false;
}

const ShaderDefinition* ShaderManager::findDefinition(const String& name) const
{
    for (const std::unique_ptr<ShaderDefinition>& definition : definitions)
        if (definition->name.size() == name.size() && definition->name.compareNoCase(name) == 0)
            return definition.get();
    return nullptr;
}

void ShaderManager::loadShader(const String& name, ResourceHandle& handle, int usage) const
{
    if (name.empty()) {
        handle.clear();
        return;
    }
    if (!gResourceSystem)
        return;
    // Any extension is replaced: "stone.tga" and "stone" both ask for "stone.sdr", so they name
    // the same resource.
    const String file = FileSystem::ensureExtension("sdr", FileSystem::removeExtension(name));
    gResourceSystem->requestResource(file, handle, usage);
}

void ShaderManager::requestBlendedShader(const Array<int>& shaderIndices, ResourceHandle& handle) const
{
    String name = "BT";
    for (int index : shaderIndices)
        name += formatString(" %d", index);
    loadShader(name + ".sdr", handle, static_cast<int>(TextureUsage::BlendedTile));
}

void ShaderManager::getShaderNamesInFolder(const String& folder, Array<String>& list) const
{
    const String wanted = withSlashes(folder);
    for (const std::unique_ptr<ShaderDefinition>& definition : definitions) {
        // Only the exact folder matches: "tiles/old/stone" is not listed for "tiles", and a wanted
        // folder ending in a slash matches nothing.
        const String own = folderOf(definition->name);
        if (own.size() == wanted.size() && own.compareNoCase(wanted) == 0)
            list.push_back(fileOf(definition->name) + ".tga");
    }
}

String ShaderManager::getTextureExtension(int usage) const
{
    if (usage == static_cast<int>(TextureUsage::InterfaceUncompressed))
        return "tga";
    const bool compressed = compressedTextures.isValid(false) && compressedTextures.getInt() != 0 &&
                            gGraphicsSystem && gGraphicsSystem->glCompressedTexImage2D != nullptr;
    return compressed ? "ctx" : "rtx";
}

bool ShaderManager::useBetterLighting() const
{
    return betterLighting.isValid(false) && betterLighting.getBool();
}

Shader* ShaderManager::createShader(const String& name, int usage)
{
    Shader* shader = new Shader;
    Hold hold(*lock);
    // The id is taken under the same hold that covers the filling, as takeNextId requires.
    if (shader->fillFromName(name, usage, *this))
        shader->id = takeNextId();
    return shader;
}

Array<int> ShaderManager::getBlendedLayers(const String& name, bool report) const
{
    Array<int> layers;
    if (!gResourceSystem)
        return layers;
    const String own = FileSystem::removeExtension(name);
    Tokenizer tokenizer;
    tokenizer.setBuffer(own.data(), static_cast<int>(own.size()), false);
    String token;
    // Reads past the leading "BT"; the tokens after it are slot indices.
    tokenizer.readToken(token, true);
    const int slotCount = gResourceSystem->getSlotCount();
    while (tokenizer.readToken(token, true)) {
        const int index = std::atoi(token.c_str());
        const char* fault = nullptr;
        if (index < 0 || index >= slotCount) {
            fault = "no such slot";
        } else {
            const String slotName = gResourceSystem->getSlotName(index);
            // A slot that is referenced but not yet loaded counts as held, so getDependency can
            // find it and report it as still to come.
            const bool held = gResourceSystem->getReferenceCount(index) > 0 ||
                              gResourceSystem->getSlotResource(index) != nullptr;
            if (slotName.empty() || !held)
                fault = "a released slot";
            else if (!FileSystem::hasExtension(slotName, "sdr"))
                fault = "not a shader";
            else if (FileSystem::removeExtension(slotName).compareNoCase(own) == 0)
                fault = "its own slot";
        }
        if (!fault) {
            layers.push_back(index);
        } else if (report) {
            logError(formatString("Blended shader %s leaves out layer %s: %s\n", own.c_str(), token.c_str(),
                                  fault));
        }
    }
    return layers;
}

int ShaderManager::getDependency(const String& name, int usage) const
{
    if (usage != static_cast<int>(TextureUsage::BlendedTile) || !gResourceSystem)
        return -1;
    // A shader slot has a resource once loaded: shaders are never refused.
    for (int index : getBlendedLayers(name, false))
        if (!gResourceSystem->getSlotResource(index))
            return index;
    return -1;
}
