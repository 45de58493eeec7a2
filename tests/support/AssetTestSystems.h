/*
 * Registers the asset systems with the test engine's registry while static objects are
 * initialized, so including the header is enough to offer them. Each offer names a system and
 * those it builds on; each step ties a function to a phase and to the systems it serves. Objects
 * are made in Create, initialized in Init, and the database is loaded in Data. Stop takes them
 * down, with users removed before what they use.
 */
#pragma once
// The asset systems of the test engine: localization, name generator,
// resource manager, model kinds and the text database.
#include "app/engine/EngineHooks.h"
#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/LocalizationSystem.h"
#include "assets/Model.h"
#include "assets/NameGeneratorSystem.h"
#include "assets/ResourceManager.h"

#include "TestEngine.h"

// Being inline, the variable is one object however many sources of a program include the header,
// so the registration runs once. Its value carries no meaning.
inline const bool testEngineAssetSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Localization, S::FileSystem | S::Commands | S::UserVars);
    r.offer(S::NameGenerator, S::FileSystem | S::Random | S::Commands);
    r.offer(S::Resources, S::Platform | S::FileSystem | S::Commands | S::UserVars);
    r.offer(S::LoaderThread, S::Resources);
    r.offer(S::Models, S::Resources);
    r.offer(S::Database, S::FileSystem);

    r.step(P::Create, "localization", S::Localization, [] { createLocalizationSystem(); });
    r.step(P::Create, "nameGenerator", S::NameGenerator, [] { createNameGeneratorSystem(); });
    // The program's hooks come and go with their provider, as in the program.
    r.step(P::Create, "resourceManager", S::Resources, [] {
        createResourceSystem();
        installAssetHooks();
    });
    r.step(P::Create, "modelRegistry", S::Models, [] { createModelTypes(); });
    // Definition records read their entries through the access.
    r.step(P::Create, "database", S::Database, [] {
        createDatabase();
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
    });

    r.step(P::Init, "localization", S::Localization, [] { gLocalizationSystem->init(); });
    r.step(P::Init, "nameGenerator", S::NameGenerator, [] { gNameGeneratorSystem->init(); });
    // Takes the engine because init must be told whether the loader thread was asked for; the
    // steps without that need take no argument.
    r.step(P::Init, "resourceManager", S::Resources | S::LoaderThread, TestEngineStepFn([](TestEngine& engine) {
               gResourceSystem->init(engine.isRunning(S::LoaderThread));
               return true;
           }));
    r.step(P::Init, "modelExtensions", S::Models, [] { registerModelTypes(); });

    r.step(P::Data, "database", S::Database, [] { gDatabase->load(); });

    // Registered ahead of the step that destroys the resource system, so loading is stopped while
    // the system still exists. The pointer is checked because it may be null at this point.
    r.step(P::Stop, "stopLoader", S::Resources | S::LoaderThread, [] {
        if (gResourceSystem)
            gResourceSystem->stop();
    });
    r.step(P::Stop, "resourceManager", S::Resources | S::LoaderThread, [] {
        removeAssetHooks();
        destroyResourceSystem();
    });
    // Reverses the Create step: the access goes before the database it was set up after.
    r.step(P::Stop, "database", S::Database, [] {
        destroyDatabaseEntryAccess();
        destroyDatabase();
    });
    r.step(P::Stop, "modelRegistry", S::Models, [] { destroyModelTypes(); });
    r.step(P::Stop, "nameGenerator", S::NameGenerator, [] { destroyNameGeneratorSystem(); });
    r.step(P::Stop, "localization", S::Localization, [] { destroyLocalizationSystem(); });
    return true;
}();
