// All geometry value types at once.
#pragma once

#include "core/box.h"
#include "core/line.h"
#include "core/mmatrix.h"
#include "core/plane.h"
#include "core/quat.h"
#include "core/transform.h"
#include "core/vector.h"
