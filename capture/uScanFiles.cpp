#include "capture/uScanFiles.h"
