#include "pages/backup_page.h"
