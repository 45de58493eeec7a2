#pragma once
// The model editor's steps: made with the other systems, set up in the
// editors' start-up step, looked up again after every menu load.
void bindModelEditorSteps();
