#include "capture/uWorker.h"
