#pragma once

// EQ-match analysis: the grid, the genre curves, the spectrum learner, reference files, the
// difference curve, bell fitting and the band response.
#include "engine/AnalysisGrid.h"
#include "engine/EqMatchCurves.h"
#include "engine/EqMatchFit.h"
#include "engine/EqMatchLearner.h"
