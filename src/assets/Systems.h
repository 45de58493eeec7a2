#pragma once
// Every process-wide pointer of the assets library, in one place: each system
// is made by the system factory and null before it is made and after it goes.
class Database;
class LocalizationSystem;
class ModelTypes;
class NameGeneratorSystem;
class ResourceSystem;

extern LocalizationSystem* gLocalizationSystem;
extern NameGeneratorSystem* gNameGeneratorSystem;
extern ResourceSystem* gResourceSystem;
// The model file kinds (Model.h).
extern ModelTypes* gModelTypes;
extern Database* gDatabase;
