#include "platform/sdl/SdlWindow.h"

#include "app/App.h"
