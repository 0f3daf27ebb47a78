// The collection's programs with the learner's header in place of their own
// trace points (tests/learner_trace_test.cpp): found before common/trace.h of
// the source tree, it gives the same points from exercise/trace.h.
#pragma once
#include "exercise/trace.h"
