#pragma once

#include "profile/ICurrency.h"
#include "shop/TamroShop.h"
