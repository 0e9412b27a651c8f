#include "app/uSettings.h"
