#include "viewer/uSnapshotBrowser.h"
