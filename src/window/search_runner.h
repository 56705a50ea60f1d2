#pragma once

#include "frontend/search_runner.h"

namespace sorvanek::window {

using frontend::SearchRunner;
using frontend::SearchRunnerFactory;

}  // namespace sorvanek::window
