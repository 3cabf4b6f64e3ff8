// The debug interface's shared window "Window": every component with debug controls puts its own
// checkbox there, and the checkbox opens the component's own window.
#pragma once

#include <functional>

// One frame of a component's debug controls: nothing outside a debug-interface frame; inside one,
// the component's checkbox in "Window" and, while it is ticked, the component's own window titled
// `name` (400 by 500 pixels on a first start) with `contents` drawn into it. With no saved layout
// (a first start) "Window" opens in the top-right corner of the display, where no screen draws
// text; a position saved in the layout file wins.
void ComponentDebugWindow(const char* name, bool* open, const std::function<void()>& contents = {});
