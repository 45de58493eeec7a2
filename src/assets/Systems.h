#pragma once
// Every process-wide pointer of the assets library, in one place: each system
// is made by the system factory and null before it is made and after it goes.
class ResourceHandle;
class Database;
class String;
class LocalizationSystem;
class ModelTypes;
class NameGeneratorSystem;
class ResourceSystem;

// All of them live in one object, gAssetsSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct AssetsSystems {
    LocalizationSystem* localizationSystem = nullptr;
    NameGeneratorSystem* nameGeneratorSystem = nullptr;
    ResourceSystem* resourceSystem = nullptr;
    // The model file kinds (Model.h).
    ModelTypes* modelTypes = nullptr;
    Database* database = nullptr;

    // ---- Hook slots ----
    // Loads a skin's shader through the graphics layer (Skin.h).
    void (*modelShaderLoader)(const String& name, ResourceHandle& handle, int userValue) = nullptr;
};
extern AssetsSystems gAssetsSystems;

inline LocalizationSystem*& gLocalizationSystem = gAssetsSystems.localizationSystem;
inline NameGeneratorSystem*& gNameGeneratorSystem = gAssetsSystems.nameGeneratorSystem;
inline ResourceSystem*& gResourceSystem = gAssetsSystems.resourceSystem;
inline ModelTypes*& gModelTypes = gAssetsSystems.modelTypes;
inline Database*& gDatabase = gAssetsSystems.database;
