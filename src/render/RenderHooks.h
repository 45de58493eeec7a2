#pragma once
// What the renderer asks of the layers above it: the interface's settings,
// the editors and the client's game state. src/app/client installs the
// program's answers; this base is the neutral one a renderer starts with
// (no busy frames, no editor, no paused game). Later subsystems add their
// questions here.
class RenderHooks {
  public:
    virtual ~RenderHooks() = default;

    // The interface's MinBusyFrames: counted cursor requests the busy cursor outlives.
    virtual int getMinBusyFrames() { return 0; }
    // The model editor is open (it draws without shadows).
    // Stand-in: "inactive" until the model editor exists.
    virtual bool isModelEditorActive() { return false; }
    // The client's game is paused: the shader clock stands still.
    virtual bool isGamePaused() { return false; }
};
