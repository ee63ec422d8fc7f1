#include "sms/sms_page.h"
