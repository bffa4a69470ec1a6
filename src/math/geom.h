// All geometry value types at once.
#pragma once

#include "math/box.h"
#include "math/line.h"
#include "math/mmatrix.h"
#include "math/plane.h"
#include "math/quat.h"
#include "math/transform.h"
#include "math/vector.h"
