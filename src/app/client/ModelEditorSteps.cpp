#include "app/client/ModelEditorSteps.h"

#include "platform/Engine.h"
#include "tools/editors/ModelEditor.h"
#include "ui/UIHooks.h"

namespace {

// After a menu load the editors find their menus and widgets again, after
// the interface's own parts.
class EditorUIHooks : public UIHooks {
  public:
    void menusReloaded() override
    {
        UIHooks::menusReloaded();
        if (gModelEditor)
            gModelEditor->onMenusLoaded();
    }
};

EditorUIHooks editorUIHooks;

} // namespace

void bindModelEditorSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "modelEditor", [] { ModelEditor::create(); });
    bindEngineStep(P::DataInit, "modelEditorCommands", [] {
        if (!gModelEditor)
            return;
        gModelEditor->init();
        setUIHooks(&editorUIHooks);
    });
    bindEngineStep(P::Shutdown, "modelEditor", [] {
        setUIHooks(nullptr);
        ModelEditor::destroy();
    });
}
