#pragma once

#include "frontend/engine_runner.h"
#include "window/search_runner.h"

namespace sorvanek::window {

using frontend::EngineRunner;
using frontend::engineRunnerFactory;

}  // namespace sorvanek::window
