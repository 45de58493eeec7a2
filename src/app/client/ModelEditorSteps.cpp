#include "app/client/ModelEditorSteps.h"

#include "platform/Engine.h"
#include "tools/editors/ModelEditor.h"

// The editors' interface hooks (EditorSteps.cpp) look its menu up again
// after a menu reload.
void bindModelEditorSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "modelEditor", [] { ModelEditor::create(); });
    bindEngineStep(P::DataInit, "modelEditorCommands", [] {
        if (gModelEditor)
            gModelEditor->init();
    });
    bindEngineStep(P::Shutdown, "modelEditor", [] { ModelEditor::destroy(); });
}
