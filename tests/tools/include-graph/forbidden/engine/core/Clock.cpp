#include "engine/core/Clock.h"

#include <vector>

#include "levels/Stage.h"
