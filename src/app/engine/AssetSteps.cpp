// The asset-layer systems at their places in the engine's order.
#include <memory>

#include "app/engine/EngineHooks.h"
#include "app/engine/EngineSteps.h"
#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/LocalizationSystem.h"
#include "assets/Model.h"
#include "assets/NameGeneratorSystem.h"
#include "assets/ResourceManager.h"
#include "core/VirtualKeys.h"
#include "platform/Engine.h"
#include "platform/InputSystem.h"

// Each system's steps for its different phases are bound side by side, so reading downwards does
// not give the order in which they run.
void bindAssetSteps(const Backends& backends)
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "localization", [] { createLocalizationSystem(); });
    // Key texts read from files are in the language's code page.
    bindEngineStep(P::Create, "virtualKeys", [] {
        createVirtualKeys();
        // The localization system is looked up at each call, not captured, so key texts can still
        // be converted when it is absent, by the plain string conversion.
        gVirtualKeys->setCodePageProc([](const UCString& text) {
            if (gLocalizationSystem)
                return gLocalizationSystem->toCodePageString(text);
            String narrow;
            narrow.setFromUCString(text);
            return narrow;
        });
    });
    // The backends are captured by value because the step runs after this function has returned.
    bindEngineStep(P::Create, "inputSystem", [backends] {
        setInputSystem(backends.input());
        // Built from gLocalizationSystem, so the "localization" step must have run before this
        // one.
        gInputSystem->setKeyboardLanguage(
            std::make_unique<KeyboardLanguageOf<LocalizationSystem>>(gLocalizationSystem));
    });
    bindEngineStep(P::SafeInit, "localization", [] { gLocalizationSystem->init(); });
    bindEngineStep(P::Create, "nameGenerator", [] { createNameGeneratorSystem(); });
    bindEngineStep(P::SafeInit, "nameGenerator", [] { gNameGeneratorSystem->init(); });
    bindEngineStep(P::Shutdown, "nameGenerator", [] { destroyNameGeneratorSystem(); });
    // The loader stops, and its resources go, before the systems they use.
    bindEngineStep(P::Create, "resourceManager", [] {
        createResourceSystem();
        installAssetHooks();
    });
    bindEngineStep(P::SafeInit, "resourceManager", [] { gResourceSystem->init(); });
    bindEngineStep(P::Shutdown, "stopLoader", [] {
        // The pointer is null when start-up ended before the system was made.
        if (gResourceSystem)
            gResourceSystem->stop();
    });
    bindEngineStep(P::Shutdown, "resourceManager", [] {
        // The hooks are withdrawn first, so that nothing reaches the resource system through them
        // while it is being destroyed.
        removeAssetHooks();
        destroyResourceSystem();
    });
    bindEngineStep(P::Create, "modelRegistry", [] { createModelTypes(); });
    bindEngineStep(P::SafeInit, "modelExtensions", [] { registerModelTypes(); });
    bindEngineStep(P::Shutdown, "modelRegistry", [] { destroyModelTypes(); });
    // Definition records in the core library read their entries through the access.
    bindEngineStep(P::Create, "database", [] {
        createDatabase();
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
    });
    // Loading waits for this phase, long after the database object and its entry access were made.
    bindEngineStep(P::DataInit, "database", [] { gDatabase->load(); });
    bindEngineStep(P::Shutdown, "database", [] {
        // Undone in the reverse of their creation: the access goes first, while the database it
        // reads still exists.
        destroyDatabaseEntryAccess();
        destroyDatabase();
    });
    bindEngineStep(P::Shutdown, "localization", [] { destroyLocalizationSystem(); });
}
