#include "levels/LevelManager.h"

#include "ball/Ball.h"
#include "common/StageType.h"
#include "engine/core/Log.h"
#include "shop/TamroShop.h"
#include "stb_image.h"

#include <vector>
