#pragma once

#include "profile/ICurrency.h"
#include "shop/TamroShop.h"
#include <shop/IShop.h>
#include <vector>
