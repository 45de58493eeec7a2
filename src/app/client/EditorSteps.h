#pragma once
// The area editor bound to the engine's steps: made with the other systems,
// set up once the menus are loaded, deleted at shutdown.
void bindEditorSteps();
