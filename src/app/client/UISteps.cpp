#include "app/client/UISteps.h"

#include "app/client/InterfaceHooks.h"
#include "client/Client.h"
#include "platform/Engine.h"
#include "platform/ShellCommands.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace {

InterfaceClientHooks interfaceHooks;

// The shell's busy cursor and main menu are the UI system's.
class InterfaceShell : public ShellInterface {
  public:
    void setBusy(bool loadingScreen) override
    {
        if (gUISystem)
            gUISystem->setBusy(loadingScreen);
    }
    void returnToMainMenu() override
    {
        if (gUISystem)
            gUISystem->returnToMainMenu();
    }
};

InterfaceShell interfaceShell;

void installShell(bool on)
{
    ShellServices services = getShellServices();
    services.ui = on ? &interfaceShell : nullptr;
    setShellServices(services);
}

} // namespace

void installInterfaceHooks()
{
    if (!gClient || &gClient->getHooks() == &interfaceHooks)
        return;
    ClientHooks& old = gClient->getHooks();
    interfaceHooks.textMessages = old.textMessages;
    interfaceHooks.graphics = old.graphics;
    interfaceHooks.openingScreen = old.openingScreen;
    interfaceHooks.setClient(gClient);
    gClient->setHooks(&interfaceHooks);
}

void finishInterfaceFrame()
{
    if (gUISystem)
        gUISystem->deleteRetiredMenus();
}

void bindUISteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "uiSystem", [] { UISystem::create(); });
    bindEngineStep(P::DataInit, "uiSystem", [] {
        installShell(true);
        gUISystem->init();
    });
    bindEngineStep(P::Shutdown, "uiSystem", [] {
        installShell(false);
        UISystem::destroy();
    });
}
