#include "client/ClientEffectHooks.h"

