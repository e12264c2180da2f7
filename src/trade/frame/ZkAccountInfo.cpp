#include "trade/frame/ZkAccountInfo.h"
