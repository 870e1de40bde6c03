#pragma once

// Everything needed to build and run actions.
#include "engine/actions/Action.h"
#include "engine/actions/ActionColor.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionProgress.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantAction.h"
#include "engine/actions/ProgressTarget.h"
#include "engine/actions/TimedAction.h"
