#pragma once
// Greying of the main window's commands during long operations. The main window installs its
// EnableMainControls; the communication and loading windows (lower layers) call it through here.

#include <functional>

void EnableMainControls(bool enable);
void SetMainControlsHandler(std::function<void(bool enable)> handler);
