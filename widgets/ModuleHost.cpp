#include "widgets/ModuleHost.h"

Foil *ModuleHost::curFoil = nullptr;
