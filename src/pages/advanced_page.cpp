#include "pages/advanced_page.h"
