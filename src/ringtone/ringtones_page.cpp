#include "ringtone/ringtones_page.h"
