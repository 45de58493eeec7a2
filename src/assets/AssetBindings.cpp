/*
 * Binds the creation, start and shutdown of the asset systems, and of the input and key systems
 * that lean on the language, to named engine steps. Binding runs none of them; the engine calls
 * the lambdas later, phase by phase. The systems are shared through globals that the Create steps
 * set and the later steps use, mostly without a null check, so each system's Create step must have
 * run first.
 */
#include "assets/AssetBindings.h"

#include <memory>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/LocalizationSystem.h"
#include "assets/Model.h"
#include "assets/NameGeneratorSystem.h"
#include "assets/ResourceManager.h"
#include "core/VirtualKeys.h"
#include "platform/Engine.h"
#include "platform/EventLoop.h"
#include "platform/sdl/SdlInputSystem.h"

void bindAssetEngineSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "localization", [] { createLocalizationSystem(); });
    // Key texts read from files are in the language's code page.
    bindEngineStep(P::Create, "virtualKeys", [] {
        createVirtualKeys();
        // The language is looked up at each conversion, so this callback may outlive it; without
        // one, the text is narrowed by String itself.
        gVirtualKeys->setCodePageProc([](const UCString& text) {
            if (gLocalizationSystem)
                return gLocalizationSystem->toCodePageString(text);
            String narrow;
            narrow.setFromUCString(text);
            return narrow;
        });
    });
    bindEngineStep(P::Create, "inputSystem", [] {
        setInputSystem(new SdlInputSystem);
        // The global's value is taken now, not at each use, so the localization system must
        // already exist when this step runs.
        gInputSystem->setKeyboardLanguage(
            std::make_unique<KeyboardLanguageOf<LocalizationSystem>>(gLocalizationSystem));
        setEventHandler([](const SDL_Event& event) {
            // Events are dropped while the current input system is null or not an SDL one.
            if (auto* input = dynamic_cast<SdlInputSystem*>(gInputSystem))
                input->handleEvent(event);
        });
    });
    bindEngineStep(P::SafeInit, "localization", [] { gLocalizationSystem->init(); });
    bindEngineStep(P::Create, "nameGenerator", [] { createNameGeneratorSystem(); });
    bindEngineStep(P::SafeInit, "nameGenerator", [] { gNameGeneratorSystem->init(); });
    bindEngineStep(P::Shutdown, "nameGenerator", [] { destroyNameGeneratorSystem(); });
    // The loader stops, and its resources go, before the systems they use.
    bindEngineStep(P::Create, "resourceManager", [] { createResourceSystem(); });
    bindEngineStep(P::SafeInit, "resourceManager", [] { gResourceSystem->init(); });
    bindEngineStep(P::Shutdown, "stopLoader", [] { gResourceSystem->stop(); });
    bindEngineStep(P::Shutdown, "resourceManager", [] { destroyResourceSystem(); });
    bindEngineStep(P::Create, "modelRegistry", [] { createModelTypes(); });
    bindEngineStep(P::SafeInit, "modelExtensions", [] { registerModelTypes(); });
    bindEngineStep(P::Shutdown, "modelRegistry", [] { destroyModelTypes(); });
    // Definition records in the core library read their entries through the access.
    bindEngineStep(P::Create, "database", [] {
        createDatabase();
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
    });
    bindEngineStep(P::DataInit, "database", [] { gDatabase->load(); });
    bindEngineStep(P::Shutdown, "database", [] {
        // The reverse of the Create step: the entry access goes while the database still exists.
        destroyDatabaseEntryAccess();
        destroyDatabase();
    });
    bindEngineStep(P::Shutdown, "localization", [] { destroyLocalizationSystem(); });
}
