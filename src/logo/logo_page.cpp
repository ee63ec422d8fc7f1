#include "logo/logo_page.h"
