#include "npk.h"
#include "npk_settings.h"

// The key the game's package was built with; a setting of the build.
int32_t g_npkKeyAry[4] = {NPK_SETTINGS_KEY_WORDS};
