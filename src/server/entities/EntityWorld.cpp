#include "server/entities/EntityWorld.h"

EntityWorld* gEntityWorld = nullptr;

void setEntityWorld(EntityWorld* world) { gEntityWorld = world; }
