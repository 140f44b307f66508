#include "app/SessionHost.h"
