#pragma once
// Every action of the engine, for code that builds timelines from several kinds.
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/AppearanceActions.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MotionActions.h"
#include "engine/actions/SplineActions.h"
