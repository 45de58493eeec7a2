/*
 * Ties the area editor's life to the engine's phases and passes menu reloads on to whichever
 * editors exist at that moment.
 */
#include "app/client/EditorSteps.h"

#include "platform/Engine.h"
#include "tools/editors/Editor.h"
#include "tools/editors/ModelEditor.h"
#include "ui/UIHooks.h"

namespace {

// After a menu reload the editors find their menus and lists again.
class EditorUIHooks : public UIHooks {
  public:
    void menusReloaded() override
    {
        // The base class handles the reload before either editor is told.
        UIHooks::menusReloaded();
        if (gEditor)
            gEditor->onMenusLoaded();
        if (gModelEditor)
            gModelEditor->onMenusLoaded();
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
        // The hooks are taken out before the editor is deleted, the reverse of the order in
        // Create.
        setUIHooks(nullptr);
        Editor::destroy();
    });
}
