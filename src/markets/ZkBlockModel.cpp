#include "markets/ZkBlockModel.h"
