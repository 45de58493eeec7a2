#include "app/client/EditorSteps.h"

#include "platform/Engine.h"
#include "tools/editors/Editor.h"

void bindEditorSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "editor", [] { Editor::create(); });
    bindEngineStep(P::DataInit, "editorCommands", [] {
        if (gEditor)
            gEditor->init();
    });
    bindEngineStep(P::Shutdown, "editor", [] { Editor::destroy(); });
}
