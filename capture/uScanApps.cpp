#include "capture/uScanApps.h"
