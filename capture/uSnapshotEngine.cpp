#include "capture/uSnapshotEngine.h"
