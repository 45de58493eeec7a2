#include "app/client/EditorSteps.h"

#include "platform/Engine.h"
#include "tools/editors/Editor.h"
#include "ui/UIHooks.h"

namespace {

// After a menu reload the editor finds its menu and lists again.
class EditorUIHooks : public UIHooks {
  public:
    void menusReloaded() override
    {
        UIHooks::menusReloaded();
        if (gEditor)
            gEditor->onMenusLoaded();
    }
};

EditorUIHooks editorUIHooks;

} // namespace

void bindEditorSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "editor", [] {
        Editor::create();
        setUIHooks(&editorUIHooks);
    });
    bindEngineStep(P::DataInit, "editorCommands", [] {
        if (gEditor)
            gEditor->init();
    });
    bindEngineStep(P::Shutdown, "editor", [] {
        setUIHooks(nullptr);
        Editor::destroy();
    });
}
