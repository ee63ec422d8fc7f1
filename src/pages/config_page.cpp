#include "pages/config_page.h"
