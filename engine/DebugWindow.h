// The debug interface's shared window "Window": every component with debug controls puts its own
// checkbox there, and the checkbox opens the component's own window.
#pragma once

// Adds a checkbox with the label, bound to open, to the window "Window". Call it inside a
// debug-interface frame. With no saved layout (a first start) the window opens in the top-right
// corner of the display, where no screen draws text; a position saved in the layout file wins.
void DebugWindowCheckbox(const char* label, bool* open);
