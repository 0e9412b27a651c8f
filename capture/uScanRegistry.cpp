#include "capture/uScanRegistry.h"
