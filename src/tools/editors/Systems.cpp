/*
 * Defines the one object that the editor pointer names alias.
 */
#include "tools/editors/Systems.h"

EditorSystems gEditorSystems;
